#pragma once
// Between the program's UTF-8 texts and file paths and Qt's strings.

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

inline QString QText(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A caption on a button, a check box or a menu: an "&" is shown as written,
// never taken as the mark of a keyboard shortcut.
inline QString QCaptionText(std::string_view s) {
  return QText(s).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

inline std::string StdText(const QString& s) {
  const QByteArray bytes = s.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A file name as a window shows it or a chooser gives it, and the path the
// system knows it by: the name in the system's encoding of file names.
inline std::filesystem::path FilePath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}
inline QString PathText(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace qv
