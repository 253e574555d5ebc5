// Conversions between the window's texts and the engine's UTF-8 texts, and the texts that
// more than one command shows.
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

// Takes the source path as typed or given; gives the message of a source that cannot be
// split: missing, not a file, unreadable.
inline QString source_failure_message(const QString& sourcepath) {
    return "File '" + sourcepath + "' not found or some unexpected error.";
}
