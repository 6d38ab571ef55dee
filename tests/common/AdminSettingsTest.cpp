/*
 * Checks the admin settings end to end: the parsing of typed loan days, the defaults, the settings
 * file itself and the values pages see. Each file test works in its own temporary program folder
 * and puts raw bytes at the settings path or calls write, then reads back through a fresh call.
 * Ten loan days and an empty library name are the fallback values.
 */
#include "common/AdminSettings.h"
#include "store/DataFiles.h"
#include "support/FakeMainWindow.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace brelova {
namespace {

TEST(AdminSettings, LoanDaysAreWholeNumbersFromOneTo365)
{
    struct Case
    {
        const char* typed;
        std::optional<int> days;
    };
    // Both ends of the range are paired with their first refused neighbour: 1 with 0, and 365 with
    // 366. Outer spaces are trimmed, a sign is refused even when the number fits, and the last
    // entry is too large for a 32-bit int.
    const Case cases[] = {
        {"1", 1},
        {"10", 10},
        {" 21 ", 21},
        {"365", 365},
        {"0", std::nullopt},
        {"366", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"", std::nullopt},
        {"7,5", std::nullopt},
        {"1e2", std::nullopt},
        {"desať", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdminSettings::parseLoanDays(QString::fromUtf8(c.typed)), c.days) << c.typed;
}

TEST(AdminSettings, AMissingOrBadFileGivesTheDefaults)
{
    test::TempProgramFolder folder;
    const QString dataPath = folder.dataPath();
    store::FolderFiles data(dataPath);
    EXPECT_EQ(loanDays(data), 10);
    EXPECT_TRUE(AdminSettings::read(data).libraryName.isEmpty());

    // The binary sample passes its length of 3 because it starts with a zero byte, which would
    // otherwise end the literal at once. The sample before it has a line without an equals sign
    // and a value without a key.
    for (const QByteArray& bytes :
         {QByteArray("PocetDni=0\r\n"), QByteArray("PocetDni=366\r\n"), QByteArray("PocetDni=\r\n"),
          QByteArray("nonsense\r\n=5\r\n"), QByteArray("\x00\x01\x02", 3)}) {
        test::writeBytes(AdminSettings::path(dataPath), bytes);
        EXPECT_EQ(loanDays(data), 10) << bytes.toStdString();
    }
}

TEST(AdminSettings, WrittenAsWindows1250LinesAndReadBack)
{
    test::TempProgramFolder folder;
    const QString dataPath = folder.dataPath();
    store::FolderFiles data(dataPath);
    AdminSettings s;
    s.loanDays = 21;
    s.libraryName = QStringLiteral("Knižnica Gymnázia Ľ. Štúra");
    s.backupFolder = QStringLiteral("/media/usb/zálohy");
    ASSERT_TRUE(s.write(data));
    EXPECT_EQ(
        test::readBytes(AdminSettings::path(dataPath)),
        QByteArray("PocetDni=21\r\nNazovKniznice=Kni\x9enica Gymn\xe1zia \xbc. \x8at\xfara\r\n"
                   "PriecinokZalohy=/media/usb/z\xe1lohy\r\n"));
    const AdminSettings back = AdminSettings::read(data);
    EXPECT_EQ(back.loanDays, 21);
    EXPECT_EQ(back.libraryName, s.libraryName);
    EXPECT_EQ(back.backupFolder, s.backupFolder);
    EXPECT_EQ(loanDays(data), 21);

    // A name that Windows-1250 cannot hold leaves the file as it was.
    const QByteArray before = test::readBytes(AdminSettings::path(dataPath));
    AdminSettings bad = s;
    bad.libraryName = QStringLiteral("Knižnica ☃");
    // The failed write has to name the offending character, so that the user can be told which one
    // to change.
    const textfile::WriteResult w = bad.write(data);
    EXPECT_FALSE(w);
    EXPECT_EQ(w.badCharacter, QStringLiteral("☃"));
    EXPECT_EQ(test::readBytes(AdminSettings::path(dataPath)), before);
}

TEST(AdminSettings, PagesReadThemThroughTheMainWindowState)
{
    test::FakeMainWindow state;
    EXPECT_EQ(state.loanDays(), 10);
    EXPECT_EQ(state.libraryName(), QString());
    test::writeBytes(AdminSettings::path(state.LabDataPath()),
                     "NazovKniznice=Kni\x9enica\r\nPocetDni=14\r\n");
    // The same object answered 10 before the file existed, so 14 shows that an earlier answer is
    // not kept. The keys also stand in the opposite order to the one write uses.
    EXPECT_EQ(state.loanDays(), 14);
    EXPECT_EQ(state.libraryName(), QStringLiteral("Knižnica"));
}

} // namespace
} // namespace brelova
