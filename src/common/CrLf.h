#pragma once

#include <QString>

namespace brelova {

// The line break of every message text and text file: carriage return + line feed.
inline const QString kCrLf = QStringLiteral("\r\n");

} // namespace brelova
