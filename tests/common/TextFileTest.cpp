/*
 * Checks reading and writing of Windows-1250 text files. Writing is tested down to the bytes,
 * reading against a table of line endings, and the failure tests demand that a write which cannot
 * finish reports why, leaves the old file as it was and adds nothing to the folder. The tests work
 * in a temporary folder made anew for each of them, and compare its listing with the expected
 * names to catch leftovers.
 */
#include "common/TextFile.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brelova;
using test::readBytes;
using test::writeBytes;

namespace {

class TextFileTest : public ::testing::Test
{
protected:
    QString file(const QString& name = QStringLiteral("subor.txt")) const
    {
        return m_dir.filePath(name);
    }
    // Hidden files are listed too, so a temporary file with a leading dot does not escape the
    // check.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

// Tells whether a line feed stands without a carriage return right before it, also at the very
// start: "a\r\nb\n" is caught at index 4.
bool hasBareLf(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n' && (i == 0 || bytes.at(i - 1) != '\r'))
            return true;
    }
    return false;
}

} // namespace

TEST_F(TextFileTest, WriteLinesEndsEveryLineWithCrLfInWindows1250)
{
    const QStringList lines = {QStringLiteral("Žltý kôň"), QString(), QStringLiteral("ďaľší")};
    ASSERT_TRUE(textfile::writeLines(file(), lines).ok);
    const QByteArray bytes = readBytes(file());
    // The letter a is written as \x61 because a plain a after \xEF would be read as one more hex
    // digit.
    EXPECT_EQ(bytes, QByteArray("\x8Elt\xFD k\xF4\xF2\r\n\r\n\xEF\x61\xBE\x9A\xED\r\n"));
    EXPECT_FALSE(hasBareLf(bytes));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("subor.txt")});

    // Empty lines are kept here, or the second line would be lost and the round trip would not
    // match.
    const auto back = textfile::read(file(), true);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.lines, lines);
}

TEST_F(TextFileTest, WriteLinesReplacesAnOldFileWhole)
{
    // The old content is longer than the new, so any bytes left behind would show.
    writeBytes(file(), QByteArray("stary dlhy obsah\r\ndruhy riadok\r\n"));
    ASSERT_TRUE(textfile::writeLines(file(), {QStringLiteral("nový")}).ok);
    EXPECT_EQ(readBytes(file()), QByteArray("nov\xFD\r\n"));
    // No lines still means a write: the file stays and becomes empty.
    ASSERT_TRUE(textfile::writeLines(file(), {}).ok);
    EXPECT_TRUE(QFileInfo::exists(file()));
    EXPECT_EQ(readBytes(file()), QByteArray());
}

TEST_F(TextFileTest, WriteTextKeepsTheLineBreaksAsGiven)
{
    ASSERT_TRUE(textfile::writeText(file(), QStringLiteral("a\r\nč\nbez konca")).ok);
    // Only the encoding changes, č to E8. The lone line feed stays as it is and no break is added
    // at the end.
    EXPECT_EQ(readBytes(file()), QByteArray("a\r\n\xE8\nbez konca"));
}

TEST_F(TextFileTest, ReadSplitsLinesAsTold)
{
    using E = textfile::LineEnds;
    // A final line break ends a line and opens no new one, so "\r\n" with empty lines kept gives
    // one line and not two. With CrLf, a carriage return inside the text stays, but one at the
    // very end is dropped as half of a cut line break.
    const struct
    {
        const char* bytes;
        bool keepEmpty;
        E ends;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", false, E::CrLf, {"a", "b"}},
        {"a\nb\n", false, E::CrLf, {"a", "b"}},               // LF only
        {"a\r\nb", false, E::CrLf, {"a", "b"}},               // no final line break
        {"a\r\nb\r", false, E::CrLf, {"a", "b"}},             // cut between CR and LF
        {"a\r\n\r\n\nb\r\n\r\n", false, E::CrLf, {"a", "b"}}, // empty lines dropped
        {"a\r\n\r\n\nb\r\n\r\n", true, E::CrLf, {"a", "", "", "b", ""}},
        {"\r\n", true, E::CrLf, {""}},
        {"", true, E::CrLf, {}},
        {"a\rb\r\n", false, E::CrLf, {"a\rb"}}, // a lone CR is text here
        {"a\rb\r\nc\nd\r", false, E::CrLfOrLoneCr, {"a", "b", "c", "d"}},
        {"a\r\rb\r\n\r", true, E::CrLfOrLoneCr, {"a", "", "b", ""}},
        {"a\r\rb", false, E::CrLfOrLoneCr, {"a", "b"}},
        {"  \r\n\t\r\n", false, E::CrLf, {"  ", "\t"}}, // blanks are not empty
        {"\x8Elt\xFD\r\n\x8A\x8D\x8E\x9A\x9D\x9E", false, E::CrLf, {"Žltý", "ŠŤŽšťž"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Shown in hex, since the inputs differ mostly in control characters that a message would
        // not show.
        SCOPED_TRACE(QByteArray(c.bytes).toHex().toStdString());
        const QString path = file(QStringLiteral("case%1.txt").arg(n++));
        // The length is found from the terminating zero, so a case cannot contain a zero byte.
        writeBytes(path, QByteArray(c.bytes));
        const auto r = textfile::read(path, c.keepEmpty, c.ends);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(textfile::splitLines(QByteArray(c.bytes), c.keepEmpty, c.ends).size(),
                  c.lines.size());
    }
}

TEST_F(TextFileTest, ReadFailsForAMissingFileOrAFolder)
{
    // The ok flag is what separates a file that cannot be read from an empty one, as both may come
    // without lines.
    EXPECT_FALSE(textfile::read(file(QStringLiteral("nie.txt"))).ok);
    EXPECT_FALSE(textfile::readRawLines(file(QStringLiteral("nie.txt"))).has_value());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("priecinok")));
    EXPECT_FALSE(textfile::read(file(QStringLiteral("priecinok"))).ok);
    // An empty file exists and is read as no lines.
    writeBytes(file(), QByteArray());
    const auto r = textfile::read(file());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.lines.isEmpty());
}

TEST_F(TextFileTest, AnUnencodableCharacterLeavesTheOldFileAlone)
{
    const QByteArray old("p\xF4vodn\xFD\r\nobsah\r\n");
    // The ñ exists in Latin-1 but not in Windows-1250. The emoji takes two UTF-16 units, and
    // badCharacter must return both, not half a pair.
    const QString cases[] = {QStringLiteral("☃"), QStringLiteral("ñ"), QStringLiteral("😀")};
    for (const QString& bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        writeBytes(file(), old);
        // The bad character comes in the second line, so a first line already written over the old
        // file would be noticed.
        const auto lines =
            textfile::writeLines(file(), {QStringLiteral("žltý"),
                                          QStringLiteral("pred ") + bad + QStringLiteral(" za")});
        EXPECT_FALSE(lines.ok);
        EXPECT_FALSE(bool(lines));
        EXPECT_EQ(lines.badCharacter, bad);
        EXPECT_TRUE(lines.error.contains(bad));
        EXPECT_EQ(readBytes(file()), old);

        const auto text = textfile::writeText(file(), QStringLiteral("nové ") + bad);
        EXPECT_FALSE(text.ok);
        EXPECT_EQ(text.badCharacter, bad);
        EXPECT_EQ(readBytes(file()), old);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("subor.txt")});
    }
}

TEST_F(TextFileTest, WritingIntoAMissingFolderFails)
{
    const auto r = textfile::writeLines(file(QStringLiteral("nie/subor.txt")), {"a"});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // An empty badCharacter tells a file error from an encoding error.
    EXPECT_TRUE(r.badCharacter.isEmpty());
    // The missing folder is not created on the way.
    EXPECT_TRUE(entries().isEmpty());
}

// A full disk as the file-size limit gives it: write() writes only part of the bytes and
// sets no error. The old file must survive and no temporary file may stay behind.
TEST_F(TextFileTest, AShortWriteFailsAndKeepsTheOldFile)
{
    const QByteArray old("star\xFD obsah, ktor\xFD mus\xED zosta\x9D\r\n");
    QStringList big;
    // Each line takes 50 to 53 bytes with its line break, so the whole is about 100 KB, far above
    // the highest limit, and the first four lines make 200 bytes, still above 100.
    for (int i = 0; i < 2000; ++i)
        big.append(QStringLiteral("Riadok %1 s textom, ktorý sa už nezmestí na disk.").arg(i));
    // Small enough to sit in a write buffer until the file is closed.
    const QStringList small = big.mid(0, 4);

    const struct
    {
        rlim_t limit;
        const QStringList* lines;
    } cases[] = {{0, &big}, {100, &big}, {16 * 1024, &big}, {100, &small}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", lines " << c.lines->size());
        writeBytes(file(), old);
        // The limit holds for a whole process, and a lowered hard limit cannot normally be raised
        // again, so it is set in a child while the parent stays free to write and check.
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            // By default this signal ends the process; ignored, it lets write() return and the
            // code under test see the failure.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(3);
            const auto r = textfile::writeLines(file(), *c.lines);
            // _exit skips the exit handlers and stream buffers inherited from the parent, which
            // would otherwise run or be flushed twice.
            _exit(r.ok ? 0 : (r.error.isEmpty() ? 2 : 1));
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no exit code to judge.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "0: reported success, 2: failure without a reason";
        EXPECT_EQ(readBytes(file()), old);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("subor.txt")});
    }
    // Without the limit the same writes go through.
    ASSERT_TRUE(textfile::writeLines(file(), big).ok);
    EXPECT_EQ(textfile::read(file()).lines, big);
    ASSERT_TRUE(textfile::writeLines(file(), small).ok);
    EXPECT_EQ(textfile::read(file()).lines, small);
}
