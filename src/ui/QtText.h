// Conversions between the engine's UTF-8 texts and Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavik::ui {

// A message text for a Qt control: UTF-8 decoded, CR LF line breaks as Qt's LF.
QString qtText(std::string_view utf8);

// Paths keep the bytes the file system has, whatever their encoding.
std::string pathBytes(const QString& path);
QString pathText(const std::string& path);

}  // namespace tavik::ui
