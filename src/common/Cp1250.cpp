/*
 * Converts between QString and Windows-1250 bytes. One table serves both directions: decoding
 * indexes it by byte, encoding looks a character up in a hash built from it, so the two cannot
 * drift apart. Encoding stops at the first character without a byte, whereas decoding turns an
 * unassigned byte into U+FFFD, which cannot be encoded again.
 */
#include "common/Cp1250.h"

#include <QHash>
#include <array>

namespace brelova::cp1250 {

namespace {

constexpr char16_t kNone = 0xFFFD;

// The upper half of Windows-1250 (bytes 0x80 to 0xFF); the lower half is ASCII.
constexpr std::array<char16_t, 128> kUpper = {
    // 0x80
    0x20AC, kNone, 0x201A, kNone, 0x201E, 0x2026, 0x2020, 0x2021,  //
    kNone, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    // 0x90
    kNone, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    kNone, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// The inverse of kUpper, built once on the first call: U+0160 stands at index 10, so it maps to
// 0x8A.
const QHash<char16_t, char>& upperBytes()
{
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        m.reserve(int(kUpper.size()));
        for (size_t i = 0; i < kUpper.size(); ++i) {
            // Without this test U+FFFD would get the byte of the last gap, 0x98, and pass as
            // encodable.
            if (kUpper[i] != kNone)
                m.insert(kUpper[i], char(0x80 + i));
        }
        return m;
    }();
    return map;
}

std::optional<char> byteOf(char16_t c)
{
    if (c < 0x80)
        return char(c);
    const auto& map = upperBytes();
    if (auto it = map.constFind(c); it != map.constEnd())
        return *it;
    return std::nullopt;
}

} // namespace

bool canEncode(QChar c)
{
    return byteOf(c.unicode()).has_value();
}

// On failure bad receives the first character that has no byte, on success it is emptied; it may
// be null.
std::optional<QByteArray> tryEncode(const QString& text, QString* bad)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (auto b = byteOf(c.unicode())) {
            out.append(*b);
            continue;
        }
        if (bad) {
            // A character beyond the BMP is named whole, not by half of its surrogate pair.
            const bool pair =
                c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            *bad = text.mid(i, pair ? 2 : 1);
        }
        return std::nullopt;
    }
    if (bad)
        bad->clear();
    return out;
}

QString decode(const QByteArray& bytes)
{
    // Each byte gives exactly one UTF-16 unit, so the loop fills the uninitialized buffer
    // completely.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char ch : bytes) {
        // Where char is signed, 0x8A is -118 and would pass the test for ASCII; the cast makes it
        // 138, index 10 of the table.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = QChar(b < 0x80 ? char16_t(b) : kUpper[b - 0x80]);
    }
    return out;
}

} // namespace brelova::cp1250
