#pragma once
// Between the program's UTF-8 texts and Qt's strings.

#include <QString>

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

}  // namespace qv
