#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace program {

// The value of the option `name` when arguments[i] is that option, given as
// "NAME VALUE" (i then moves past VALUE) or as "NAME=VALUE"; nothing when
// arguments[i] is another word. A NAME with nothing after it sets `error` to
// `missing` and gives nothing.
std::optional<QString> OptionValue(const QStringList& arguments, int& i, const QString& name,
                                   const QString& missing, QString& error);

}  // namespace program
