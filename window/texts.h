// Conversions between the window's texts and the engine's UTF-8 texts.
#pragma once

#include <QString>
#include <string>

inline std::string toutf8(const QString& text) {
    return text.toStdString();
}

inline QString fromutf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes lines; gives them joined by CR LF, with no line break after the last.
inline QString messagelines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}
