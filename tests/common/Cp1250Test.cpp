/*
 * Compares the program's own Windows-1250 conversion with ICU's, reached through Qt's string
 * decoder and encoder. Decoding is checked byte by byte over the full range, then encoding is
 * checked as its inverse. Further tests cover Slovak letters, characters that have no byte, and
 * the five bytes that have no character. Without an ICU converter in the Qt build the comparison
 * tests cannot pass.
 */
#include "common/Cp1250.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace brelova;

namespace {

const QString kSlovak = QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");

bool undefinedByte(int b)
{
    // Windows-1250 assigns no character to these five bytes. The tests leave them out of the ICU
    // comparison and the round trip, and expect U+FFFD for them instead.
    return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

} // namespace

TEST(Cp1250, EveryByteDecodesAsIcuDoes)
{
    QStringDecoder icu("windows-1250");
    ASSERT_TRUE(icu.isValid()) << "this Qt has no ICU windows-1250 decoder to compare with";
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString ours = cp1250::decode(byte);
        // Asserted, not just expected, because the lines below read the character at index 0.
        ASSERT_EQ(ours.size(), 1) << "byte " << b;
        if (undefinedByte(b)) {
            EXPECT_EQ(int(ours.at(0).unicode()), 0xFFFD) << "byte " << b;
            continue;
        }
        const QString theirs = icu.decode(byte);
        EXPECT_EQ(ours, theirs) << "byte 0x" << std::hex << b << ": ours U+"
                                << int(ours.at(0).unicode()) << ", ICU U+"
                                << (theirs.isEmpty() ? -1 : int(theirs.at(0).unicode()));
        ++compared;
    }
    // 256 byte values less the 5 undefined ones. The count shows that the loop did compare each of
    // the others.
    EXPECT_EQ(compared, 251);
}

TEST(Cp1250, EveryDefinedByteEncodesBackToItself)
{
    for (int b = 0; b < 256; ++b) {
        if (undefinedByte(b))
            continue;
        const QByteArray byte(1, char(b));
        const QString text = cp1250::decode(byte);
        // canEncode and tryEncode are checked on the same character, so the two cannot drift
        // apart.
        EXPECT_TRUE(cp1250::canEncode(text.at(0))) << "byte " << b;
        const auto back = cp1250::tryEncode(text);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, byte) << "byte " << b;
    }
}

TEST(Cp1250, SlovakLettersRoundTripWithTheBytesIcuWrites)
{
    QStringEncoder icu("windows-1250");
    ASSERT_TRUE(icu.isValid());
    const QByteArray expected = icu.encode(kSlovak);
    ASSERT_FALSE(icu.hasError());

    // Starts out non-empty to prove that a successful call clears the name left by an earlier
    // failure.
    QString bad = QStringLiteral("stale");
    const auto bytes = cp1250::tryEncode(kSlovak, &bad);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(bytes->size(), kSlovak.size()); // one byte a letter
    EXPECT_EQ(*bytes, expected);
    EXPECT_EQ(cp1250::decode(*bytes), kSlovak);
    // Spot checks of letters that differ from Latin-1.
    EXPECT_EQ(cp1250::tryEncode(QStringLiteral("ľščťž"))->toHex(), QByteArray("be9ae89d9e"));
}

TEST(Cp1250, CharactersWithoutAByteAreNamedAndNothingIsReturned)
{
    QStringEncoder icu("windows-1250");
    // Only the first character without a byte is named: the text with both ☃ and ñ reports ☃. The
    // emoji takes two UTF-16 units and must be reported as the whole pair, not as half of it.
    const struct
    {
        QString text;
        QString bad;
    } cases[] = {
        {QStringLiteral("Snehuliak ☃"), QStringLiteral("☃")},
        {QStringLiteral("España"), QStringLiteral("ñ")}, // ń is in the table, ñ is not
        {QStringLiteral("úsmev 😀 a ☃"), QStringLiteral("😀")},
        {QStringLiteral("žltý☃ñ"), QStringLiteral("☃")},
        {QStringLiteral("chybný \uFFFD"), QStringLiteral("\uFFFD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The premise holds for ICU too: it has no byte for the character either.
        icu.resetState();
        const QByteArray icuBytes = icu.encode(c.bad);
        EXPECT_FALSE(icuBytes.isEmpty());
        EXPECT_TRUE(icu.hasError() || c.bad == QStringLiteral("\uFFFD"));

        QString bad;
        EXPECT_FALSE(cp1250::tryEncode(c.text, &bad).has_value());
        EXPECT_EQ(bad, c.bad);
        // For the emoji this passes the first half of its surrogate pair, which has no byte of its
        // own either.
        EXPECT_FALSE(cp1250::canEncode(c.bad.at(0)));
    }
    EXPECT_TRUE(cp1250::canEncode(QChar(0x0144)));                    // ń
    EXPECT_FALSE(cp1250::tryEncode(QStringLiteral("ñ")).has_value()); // no name wanted
}

TEST(Cp1250, UndefinedBytesDecodeToTheReplacementCharacter)
{
    // The two plain letters at the ends show that an undefined byte takes up exactly one character
    // and does not swallow its neighbour.
    const QString text = cp1250::decode(QByteArray("a\x81\x83\x88\x90\x98z"));
    EXPECT_EQ(text, QStringLiteral("a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz"));
}
