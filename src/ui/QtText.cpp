#include "ui/QtText.h"

#include <QFile>

namespace tavik::ui {

QString qtText(std::string_view utf8) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace tavik::ui
