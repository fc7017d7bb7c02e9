/*
 * Matches one argument against an option in either the spaced form or the `=` form. For example,
 * `--mysql-port=3307` yields `mid(12 + 1)`, which is `3307`.
 */
#include "program/OptionValue.h"

namespace program {

std::optional<QString> OptionValue(const QStringList& arguments, int& i, const QString& name,
                                   const QString& missing, QString& error) {
  const QString& a = arguments[i];
  if (a == name) {
    if (i + 1 >= arguments.size()) {
      error = missing;
      return std::nullopt;
    }
    return arguments[++i];
  }
  if (a.startsWith(name + QLatin1Char('='))) {
    return a.mid(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace program
