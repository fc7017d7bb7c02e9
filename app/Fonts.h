#pragma once

#include <QFont>

namespace app {

// The two faces of the windows: Arial bold at 9 points for labels, text boxes,
// frames and lists, and at 11.25 points for push buttons. Where Arial is not
// installed, the desktop's metric-compatible face (Liberation Sans) stands in.
QFont TextFont();
QFont ButtonFont();

}  // namespace app
