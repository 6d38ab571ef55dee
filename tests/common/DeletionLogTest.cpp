/*
 * Checks the text log of removed records: how a line is quoted, how the file is created, how lines
 * are appended, and how a line is taken back when the removal itself fails. Most tests put exact
 * bytes in a temporary folder, call the log through FolderFiles and compare the bytes afterwards,
 * since old content must survive unchanged. A small CSV reader in the test parses the lines
 * independently of the code that writes them. The folder listing shows whether stray files were
 * left behind.
 */
#include "common/DeletionLog.h"

#include "store/DataFiles.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brelova;
using test::readBytes;
using test::writeBytes;

namespace {

const QStringList kHeader = {"RC",    "Meno",  "Priezvisko", "Skola",   "Trieda",
                             "U-Z-I", "Popis", "DatPrihlas", "DatVyrad"};
// Spelled out by hand instead of built with formatLine, so that a mistake in the formatting cannot
// hide in the expected value.
const QByteArray kHeaderLine = "\"RC\", \"Meno\", \"Priezvisko\", \"Skola\", \"Trieda\", "
                               "\"U-Z-I\", \"Popis\", \"DatPrihlas\", \"DatVyrad\"";

// Splits a line as a CSV reader does: quoted columns, a doubled quote is one quote.
QStringList splitColumns(const QString& line)
{
    QStringList columns;
    qsizetype i = 0;
    while (i < line.size()) {
        // Malformed input comes back as a single marker column, which makes the comparison in the
        // calling test fail and shows the reason in its output.
        if (line.at(i) != u'"')
            return {QStringLiteral("<no opening quote>")};
        QString value;
        // Starts behind the opening quote and has no end condition: it leaves through the closing
        // quote, or returns when the line runs out first.
        for (++i;; ++i) {
            if (i >= line.size())
                return {QStringLiteral("<no closing quote>")};
            if (line.at(i) == u'"') {
                // Of a doubled quote one is kept and both are skipped, one here and one by the
                // loop. The six characters \"a\"\"b\" thus give the single column a\"b.
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    value += u'"';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            value += line.at(i);
        }
        columns.append(value);
        if (i < line.size()) {
            // The separator is exactly a comma and one space, so anything else after a closing
            // quote counts as damage.
            if (line.mid(i, 2) != QStringLiteral(", "))
                return {QStringLiteral("<bad separator>")};
            i += 2;
        }
    }
    return columns;
}

class DeletionLogTest : public ::testing::Test
{
protected:
    QString log() const { return m_dir.filePath(kLog); }
    static inline const QString kLog = QStringLiteral("DelUziv.txt");
    QStringList entries() const
    {
        // Hidden entries are included so that a leftover temporary file would show up as well.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
    // Built from the path of m_dir, so it must stay declared after it.
    store::FolderFiles m_files{m_dir.path() + u'/'};
};

} // namespace

TEST(DeletionLogFormat, QuotesEveryColumnAndDoublesQuotesInside)
{
    EXPECT_EQ(deletionlog::formatLine({"a", "", "Žltý kôň"}),
              QStringLiteral("\"a\", \"\", \"Žltý kôň\""));
    EXPECT_EQ(deletionlog::formatLine({QStringLiteral("Kniha \"Prvá\""), "x"}),
              QStringLiteral("\"Kniha \"\"Prvá\"\"\", \"x\""));
    EXPECT_EQ(deletionlog::formatLine({}), QString());

    // Values that could pass for syntax: a lone quote, the very text that separates two columns,
    // an inner pair of quotes, a space and an empty column. Reading the line back must give the
    // same five columns.
    const QStringList awkward = {QStringLiteral("\""), QStringLiteral("\", \""),
                                 QStringLiteral("a\"\"b"), QStringLiteral(" "), QString()};
    EXPECT_EQ(splitColumns(deletionlog::formatLine(awkward)), awkward);
    // A line break in a value must not split the record.
    const QString broken = deletionlog::formatLine({QStringLiteral("prvý\r\ndruhý\ntretí\r")});
    // Each kind of line break, CR LF, LF or CR, turns into one space, so the value with three
    // breaks ends in a space.
    EXPECT_FALSE(broken.contains(u'\n') || broken.contains(u'\r'));
    EXPECT_EQ(splitColumns(broken), QStringList{QStringLiteral("prvý druhý tretí ")});
}

TEST_F(DeletionLogTest, EnsureWritesTheHeaderOnlyWhenTheFileIsMissing)
{
    ASSERT_TRUE(deletionlog::ensure(m_files, kLog, kHeader));
    EXPECT_EQ(readBytes(log()), QByteArray(kHeaderLine + "\r\n"));

    // The short record and the empty line at the end are there to show that ensure does not tidy a
    // file that exists.
    const QByteArray existing = kHeaderLine + "\r\n\"1\"\r\n\r\n";
    writeBytes(log(), existing);
    ASSERT_TRUE(deletionlog::ensure(m_files, kLog, kHeader));
    EXPECT_EQ(readBytes(log()), existing);

    // The parent folder does not exist, and ensure has to report that.
    EXPECT_FALSE(deletionlog::ensure(m_files, QStringLiteral("nie/DelTit.txt"), kHeader));
    // A folder bearing the name of the log must not be mistaken for a log that is already there.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("DelTit.txt")));
    EXPECT_FALSE(deletionlog::ensure(m_files, QStringLiteral("DelTit.txt"), kHeader));
}

TEST_F(DeletionLogTest, AppendKeepsTheHeaderFirstAndDropsEmptyLines)
{
    // An old line from another program keeps its bytes, even one without a character.
    const QByteArray oldEntry = "\"760101/1234\", \"J\xE1n\", \"\x81\"";
    // Empty lines stand before the header, after it and at the end, and the old entry ends in a
    // bare LF. Append is expected to drop the empty lines and end each line with CR LF, while the
    // bytes inside the old entry stay as they are, including the one that would not survive
    // decoding and encoding.
    writeBytes(log(), "\r\n" + kHeaderLine + "\r\n\r\n" + oldEntry + "\n\r\n");
    const QStringList removed = {"851224/5678",
                                 QStringLiteral("Ľubica"),
                                 QStringLiteral("Štúrová \"Ľuba\""),
                                 "ZS",
                                 "5.A",
                                 "Z",
                                 " ",
                                 "1.9.2002",
                                 "5.9.2003"};
    const auto r = deletionlog::append(m_files, kLog, kHeader, removed);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const QByteArray bytes = readBytes(log());
    EXPECT_EQ(bytes,
              QByteArray(kHeaderLine + "\r\n" + oldEntry + "\r\n" +
                         "\"851224/5678\", \"\xBCubica\", \"\x8At\xFArov\xE1 \"\"\xBCuba\"\"\", "
                         "\"ZS\", \"5.A\", \"Z\", \" \", \"1.9.2002\", \"5.9.2003\"\r\n"));
    const auto lines = textfile::read(log(), true);
    // Header, old entry and new entry. Asserted because the next checks read the lines by index.
    ASSERT_EQ(lines.lines.size(), 3);
    EXPECT_EQ(splitColumns(lines.lines.at(0)), kHeader);
    EXPECT_EQ(splitColumns(lines.lines.at(2)), removed);
    // The log is the only entry left, so the rewrite leaves no helper file in the folder.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("DelUziv.txt")});
}

TEST_F(DeletionLogTest, AVanishedLogIsWrittenAgainWithItsHeader)
{
    const QStringList removed = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    ASSERT_TRUE(deletionlog::append(m_files, kLog, kHeader, removed).ok);
    EXPECT_EQ(readBytes(log()), QByteArray(kHeaderLine + "\r\n\"1\", \"2\", \"3\", \"4\", \"5\", "
                                                         "\"6\", \"7\", \"8\", \"9\"\r\n"));
    // An emptied log gets its header back too.
    writeBytes(log(), "\r\n\r\n");
    // A file that holds only empty lines is treated like a missing one. The entry from the first
    // append is gone with the old content, so two lines are expected.
    ASSERT_TRUE(deletionlog::append(m_files, kLog, kHeader, removed).ok);
    EXPECT_EQ(textfile::read(log(), true).lines,
              (QStringList{QString::fromLatin1(kHeaderLine), deletionlog::formatLine(removed)}));
}

TEST_F(DeletionLogTest, FailuresAreReportedAndTheLogStaysAsItWas)
{
    const QByteArray old = kHeaderLine + "\r\n\"stary\"\r\n";
    writeBytes(log(), old);
    // Windows-1250 has no byte for ñ. The append must fail before the file is touched, naming the
    // character.
    const auto bad = deletionlog::append(m_files, kLog, kHeader, {QStringLiteral("Muñoz")});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.badCharacter, QStringLiteral("ñ"));
    EXPECT_EQ(readBytes(log()), old);

    // Something that cannot be read as the log must not be replaced by a fresh one.
    const QString folder = m_dir.filePath(QStringLiteral("DelTit.txt"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("DelTit.txt")));
    const auto unreadable =
        deletionlog::append(m_files, QStringLiteral("DelTit.txt"), kHeader, {"x"});
    EXPECT_FALSE(unreadable.ok);
    EXPECT_FALSE(unreadable.error.isEmpty());
    // The folder must still be there, neither removed nor replaced by a file.
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const auto missingFolder =
        deletionlog::append(m_files, QStringLiteral("nie/DelTit.txt"), kHeader, {"x"});
    EXPECT_FALSE(missingFolder.ok);
    EXPECT_FALSE(missingFolder.error.isEmpty());
}

// The store refused the removal: the log takes back only its own line, also when another
// workstation logged a removal of its own meanwhile; alone, it gets its old bytes back.
TEST_F(DeletionLogTest, ARefusedRemovalTakesBackOnlyItsOwnLine)
{
    const QByteArray old = "\r\n" + kHeaderLine + "\r\n\"stary\"\r\n";
    writeBytes(log(), old);
    // A second store object on the same folder plays the other workstation.
    store::FolderFiles other(m_dir.path() + u'/');
    const QStringList mine = {"1", "moj"};
    const QStringList theirs = {"2", "ich"};
    // Runs a removal that fails after the log line has been written. The meanwhile step comes
    // between the append and the exception, which is the moment when another workstation could add
    // a line. The exception must also reach the caller, who needs to know that nothing was
    // removed.
    auto refused = [&](const std::function<void()>& meanwhile) {
        EXPECT_THROW(deletionlog::appendThenRemove(m_files, kLog, kHeader, mine,
                                                   [&] {
                                                       meanwhile();
                                                       throw std::runtime_error("refused");
                                                   }),
                     std::runtime_error);
    };
    // Nobody else wrote, so even the empty first line, which append drops, has to come back.
    refused([] {});
    EXPECT_EQ(readBytes(log()), old) << "byte for byte as before";

    // Here the old bytes cannot simply be put back, as that would lose the other line. The file
    // goes from header and stary to those plus mine, then plus theirs, and finally loses only
    // mine. The empty first line stays dropped.
    refused([&] { ASSERT_TRUE(deletionlog::append(other, kLog, kHeader, theirs)); });
    EXPECT_EQ(readBytes(log()), kHeaderLine + "\r\n\"stary\"\r\n" +
                                    deletionlog::formatLine(theirs).toLatin1() + "\r\n");

    // With no log at the start, append creates one with a header. Taking back the line must then
    // remove the whole file, not leave a header behind.
    ASSERT_TRUE(QFile::remove(log()));
    refused([] {});
    EXPECT_FALSE(QFileInfo::exists(log())) << "a log that was not there goes again";
    EXPECT_EQ(entries(), QStringList());
}
