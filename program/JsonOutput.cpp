/*
 * Holds the optional `--json` summary file: Open truncates it before the command starts, so a bad
 * path fails early, and Write emits the indented JSON once, then closes it.
 */
#include "program/JsonOutput.h"

#include <QJsonDocument>

namespace program {

bool JsonOutput::Open(const QString& path, QString& error) {
  if (path.isEmpty()) {
    return true;
  }
  file_.setFileName(path);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = QStringLiteral("cannot write %1: %2").arg(path, file_.errorString());
    return false;
  }
  return true;
}

bool JsonOutput::Write(const QJsonObject& summary) {
  if (!file_.isOpen()) {
    return true;
  }
  const QByteArray bytes = QJsonDocument(summary).toJson(QJsonDocument::Indented);
  const bool written = file_.write(bytes) == bytes.size() && file_.flush();
  file_.close();
  return written;
}

}  // namespace program
