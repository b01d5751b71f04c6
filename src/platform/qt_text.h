#pragma once
/// Conversions between the system's 8-bit texts and Qt's strings (the local 8-bit encoding).

#include <QString>
#include <string>
#include <string_view>

namespace qv {

inline QString ToQString(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace qv
