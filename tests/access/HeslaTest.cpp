/*
 * Checks the table that replaces each ASCII letter and digit of a password by a two-character
 * code. The shipped file is first examined as raw bytes and then through Hesla::load, and the copy
 * beside the built tool is compared with it. Hesla::parse gets damaged variants of the same lines
 * and must give a reason for each, while load must accept harmless spacing. Expected codes are
 * mostly taken from the table itself, with k3 for the letter a as the one fixed value.
 */
#include "AccessFixture.h"

#include "access/Hesla.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace brelova {
namespace {

// Splitting at CR LF with empty parts skipped drops the piece after the last line end, so an
// intact table gives 36 entries. The open check is an EXPECT because gtest's ASSERT macros cannot
// be used in a function that returns a value.
QStringList defaultLines()
{
    QFile f(test::defaultTablePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

TEST(Hesla, DefaultTableIsCompleteAsciiWithCrLf)
{
    QFile f(test::defaultTablePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (char c : bytes)
        EXPECT_TRUE(uchar(c) < 128) << "non-ASCII byte in the table";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // One line for each key: 26 letters and 10 digits. The equal count of plain LF below proves
    // that no line ends in LF alone.
    EXPECT_EQ(bytes.count("\r\n"), 36);
    EXPECT_EQ(bytes.count('\n'), 36) << "every line ends in CR LF";

    const HeslaFile loaded = Hesla::load(test::defaultTablePath());
    ASSERT_TRUE(loaded.table) << loaded.error.toStdString();
    const QRegularExpression shape(QStringLiteral("^[a-z][0-9]$"));
    QSet<QString> codes;
    const QString keys = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (QChar k : keys) {
        const QString code = loaded.table->code(k);
        EXPECT_TRUE(shape.match(code).hasMatch()) << QString(k).toStdString();
        codes.insert(code);
    }
    // A set drops repeats, so 36 entries mean that 36 different codes were found.
    EXPECT_EQ(codes.size(), 36) << "no two keys share a code";
    EXPECT_EQ(loaded.table->code(u'a'), QStringLiteral("k3"));
}

TEST(Hesla, BuildPutsTheDefaultTableIntoTheProgramFolder)
{
    // The tool is built into the program folder; the table lies next to it.
    const QString programDir = QFileInfo(QStringLiteral(BRELOVA_USERS_TOOL)).absolutePath();
    QFile shipped(programDir + QStringLiteral("/Hesla.inf"));
    QFile source(test::defaultTablePath());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), source.readAll());
}

TEST(Hesla, ScrambleSubstitutesLettersAndDigitsOnly)
{
    const Hesla& t = test::RightsFolder(false).table();
    const QString a = t.code(u'a'), b = t.code(u'b'), z = t.code(u'z'), d0 = t.code(u'0'),
                  d9 = t.code(u'9');
    struct Case
    {
        QString in, out;
    };
    // Capitals A to Z share the code of their small letter, while accented letters pass through
    // with their case kept. The Kelvin sign U+212A lower-cases to a plain k in Unicode, so folding
    // the whole text before the look-up would wrongly give it the code of k.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("ab"), a + b},
        {QStringLiteral("AB"), a + b},
        {QStringLiteral("aZ09"), a + z + d0 + d9},
        {QStringLiteral("á"), QStringLiteral("á")},
        {QStringLiteral("Á"), QStringLiteral("Á")},
        {QStringLiteral("a b-"), a + QStringLiteral(" ") + b + QStringLiteral("-")},
        {QStringLiteral("žAb"), QStringLiteral("ž") + a + b},
        // The Kelvin sign looks like K but is not the key k.
        {QStringLiteral("\u212A"), QStringLiteral("\u212A")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.scramble(c.in), c.out) << c.in.toStdString();
}

TEST(Hesla, MalformedTablesAreRefusedWithAReason)
{
    const QStringList good = defaultLines();
    ASSERT_EQ(good.size(), 36);
    struct Case
    {
        const char* what;
        QStringList lines;
        const char* reasonPart;
    };
    // Each variant below differs from the good table in one line, so the reason reported can only
    // come from that line.
    QStringList missingKey = good;
    missingKey.removeAt(2); // c
    QStringList duplicateCode = good;
    // mid(2) cuts off "a=", so with a=k3 in the first line the second becomes b=k3.
    duplicateCode[1] = QStringLiteral("b=") + good[0].mid(2);
    QStringList duplicateKey = good;
    // This also takes away the line of b, yet the expected reason is the repeated a: the duplicate
    // is reported ahead of the missing key.
    duplicateKey[1] = QStringLiteral("a=x9");
    QStringList upperKey = good;
    upperKey[0] = QStringLiteral("A=") + good[0].mid(2);
    QStringList badCode = good;
    badCode[0] = QStringLiteral("a=3k");
    QStringList longCode = good;
    longCode[0] = QStringLiteral("a=k33");
    QStringList noEquals = good;
    noEquals[4] = QStringLiteral("e l2");
    QStringList extraKey = good;
    extraKey << QStringLiteral("ä=x1");
    const Case cases[] = {
        {"empty", {}, "chýba kľúč „a“"},
        {"missing key", missingKey, "chýba kľúč „c“"},
        {"duplicate code", duplicateCode, "dvakrát"},
        {"duplicate key", duplicateKey, "kľúč „a“ je v tabuľke dvakrát"},
        {"upper-case key", upperKey, "riadku 1"},
        {"code digit first", badCode, "kód „3k“"},
        {"code too long", longCode, "kód „k33“"},
        {"no equals sign", noEquals, "riadok 5"},
        {"extra non-key", extraKey, "„ä“"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(Hesla::parse(c.lines, &error).has_value()) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reasonPart)))
            << c.what << ": " << error.toStdString();
    }
}

TEST(Hesla, LoadToleratesBlankLinesAndSpacesButReportsMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Hesla.inf"));
    EXPECT_TRUE(Hesla::load(path).missing);
    EXPECT_FALSE(Hesla::load(path).table);

    // A line such as a=k3 becomes " a = k3 " followed by a blank line, and the file starts with a
    // blank line too.
    QByteArray bytes = "\r\n";
    for (const QString& l : defaultLines())
        bytes += " " + l.toLatin1().replace('=', " = ") + " \r\n\r\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing writes out the buffered bytes; load opens the file by its path and would otherwise
    // not be sure to see them.
    f.close();
    const HeslaFile loaded = Hesla::load(path);
    ASSERT_TRUE(loaded.table) << loaded.error.toStdString();
    EXPECT_FALSE(loaded.missing);
    EXPECT_EQ(loaded.table->scramble(QStringLiteral("a")), QStringLiteral("k3"));
}

} // namespace
} // namespace brelova
