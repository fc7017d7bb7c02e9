#pragma once

#include <QFont>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace app {

// Gives a control its designed name, face and place (in twips, relative to
// its window or frame). Returns the control.
template <class Control>
Control* Designed(Control* control, const char* name, const QFont& font, int left, int top,
                  int width, int height);

// The controls the windows are built of, each at its designed place: frames,
// labels and text boxes in the text face, push buttons in the button face.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height);
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                  int width, int height);
QLineEdit* MakeTextBox(QWidget* parent, const char* name, int left, int top, int width, int height);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height);

void PlaceDesigned(QWidget* control, const char* name, const QFont& font, int left, int top,
                   int width, int height);

template <class Control>
Control* Designed(Control* control, const char* name, const QFont& font, int left, int top,
                  int width, int height) {
  PlaceDesigned(control, name, font, left, top, width, height);
  return control;
}

}  // namespace app
