#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

namespace program {

// The file `--json FILE` names, opened (and emptied) before the command does
// anything, so that a file that cannot be written is a usage error and not
// a lost summary; the summary is written at the end.
class JsonOutput {
 public:
  // Nothing is opened for an empty `path`. False, with `error`, when the
  // file cannot be written.
  bool Open(const QString& path, QString& error);
  // Writes `summary` when a file was opened; false when writing failed.
  bool Write(const QJsonObject& summary);

 private:
  QFile file_;
};

}  // namespace program
