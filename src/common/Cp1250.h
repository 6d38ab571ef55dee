#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace brelova::cp1250 {

// Windows-1250 from our own table, the same on every platform.
// Encodes text; when a character has no Windows-1250 byte, returns nullopt and names the
// first such character in *bad (as the character itself).
std::optional<QByteArray> tryEncode(const QString& text, QString* bad = nullptr);
// Bytes without a character (0x81, 0x83, 0x88, 0x90, 0x98) decode to U+FFFD.
QString decode(const QByteArray& bytes);
bool canEncode(QChar c);

} // namespace brelova::cp1250
