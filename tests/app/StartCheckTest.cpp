/*
 * Checks when a start reads the three library databases page by page: at the first login, once the
 * recorded check is more than a week old, after a run that left its mark behind, and after a start
 * refused over a bad file. The tests run whole logins one after another in the same data folder,
 * so what one login leaves there decides what the next one does. Dates come from the fixture's
 * clock, and the expected result is kAll or kNone.
 */
#include "AppFixture.h"

#include "app/StartUp.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace brelova::test {
namespace {

// Whether each library file was read page by page when it was opened.
std::vector<bool> fullyChecked(frm_MDI& main)
{
    return {main.Data1().database().fullyChecked(), main.Data4().database().fullyChecked(),
            main.Data5().database().fullyChecked()};
}

const std::vector<bool> kAll{true, true, true};
const std::vector<bool> kNone{false, false, false};

class StartCheckTest : public AppTest
{
protected:
    QStringList marks() const
    {
        return QDir(folder.dataPath()).entryList({startup::OpenMark::markPattern()}, QDir::Files);
    }

    // A login that starts and closes cleanly; what it checked.
    std::vector<bool> login()
    {
        // The flags are read while the window lives; leaving the function destroys it, which takes
        // its mark out of the data folder.
        auto main = makeMain();
        EXPECT_TRUE(main->startUp()) << dialogs.texts().join(u'|').toStdString();
        return fullyChecked(*main);
    }

    // The mark a run killed on this computer leaves: its lock file with a process that is gone.
    void leaveMarkOfACrashedRun(const QString& ownMark)
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        ASSERT_TRUE(shell.waitForFinished(10000));
        // $$ is the shell's own process number, and waitForFinished() has seen that shell end, so
        // the number is a real one.
        const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
        ASSERT_FALSE(deadPid.isEmpty());
        QFile own(ownMark);
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = own.readAll().split('\n');
        // The rest of the live mark is copied unchanged, so the process number alone tells the two
        // marks apart.
        lines[0] = deadPid;
        QFile left(folder.dataFile(QStringLiteral("otvorene-pad.lck")));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(lines.join('\n'));
    }
};

TEST_F(StartCheckTest, OnlyTheFirstLoginChecksEveryPageAndACleanSecondDoesNot)
{
    EXPECT_EQ(login(), kAll);
    EXPECT_TRUE(marks().isEmpty()) << marks().join(u' ').toStdString();
    QFile record(startup::OpenMark::lastCheckFile(folder.dataPath()));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll().trimmed(), QByteArray("2003-10-15"));
    record.close();

    EXPECT_EQ(login(), kNone);
    // A week later still nothing; a day more and the check is due again.
    clock.set(QDate(2003, 10, 22));
    EXPECT_EQ(login(), kNone);
    clock.set(QDate(2003, 10, 23));
    EXPECT_EQ(login(), kAll);
    EXPECT_EQ(login(), kNone);
}

TEST_F(StartCheckTest, ARunThatDidNotCloseMakesTheNextCheckEveryPage)
{
    EXPECT_EQ(login(), kAll);
    {
        auto main = makeMain();
        ASSERT_TRUE(main->startUp());
        EXPECT_EQ(fullyChecked(*main), kNone);
        ASSERT_EQ(marks().size(), 1);
        // The live window's mark serves as the pattern, so this has to happen before the scope
        // ends and removes it.
        leaveMarkOfACrashedRun(folder.dataFile(marks().front()));
    }
    ASSERT_EQ(marks(), QStringList{QStringLiteral("otvorene-pad.lck")});
    EXPECT_EQ(login(), kAll);
    // The check cleared the crashed run's mark.
    EXPECT_TRUE(marks().isEmpty()) << marks().join(u' ').toStdString();
    EXPECT_EQ(login(), kNone);
}

TEST_F(StartCheckTest, AnotherRunningInstanceIsNoReasonForACheck)
{
    EXPECT_EQ(login(), kAll);
    auto first = makeMain();
    ASSERT_TRUE(first->startUp());
    EXPECT_EQ(login(), kNone);
    EXPECT_EQ(marks().size(), 1);
}

TEST_F(StartCheckTest, AfterARefusedFileTheNextStartChecksEveryPageAgain)
{
    EXPECT_EQ(login(), kAll);
    const QString knihy = folder.dataFile(QStringLiteral("Knihy.mdb"));
    const QByteArray good = readBytes(knihy);
    writeBytes(knihy, QByteArray("not a database at all"));
    {
        auto main = makeMain();
        EXPECT_FALSE(main->startUp());
    }
    // The refusal has to take the record away; with it in place the next login on the same day
    // would count as recently checked.
    EXPECT_FALSE(QFile::exists(startup::OpenMark::lastCheckFile(folder.dataPath())));
    writeBytes(knihy, good);
    EXPECT_EQ(login(), kAll);
}

} // namespace
} // namespace brelova::test
