/*
 * Checks the backup functions on real database files in a temporary program folder, without any
 * window. make and atClosing write a folder named after the given time; stage checks a backup and
 * prepares a copy, and swapIn, which takes the folder that stage returned, puts it in place of the
 * data and returns where the old data went. restoreTextFiles covers text files that are kept in a
 * table. The tests compare hashes of whole folders to prove what stayed untouched, and count
 * records to prove what was copied.
 */
#include "app/Backup.h"

#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace brelova {
namespace {

using store::Database;
using store::DbKind;
using store::RecordSet;

// Gives the folder name Zaloha-2026-12-22-143005. Names go down to the second, so tests that need
// several folders add seconds or days to it.
const QDateTime kNow(QDate(2026, 12, 22), QTime(14, 30, 5));

// Writes the loans numbered first to first + count - 1, so (51, 3000) ends at 3050. They share one
// transaction: another connection sees all of them or none, and they reach the file by the time
// the function returns.
void addLoans(const QString& file, int first, int count)
{
    Database db(file, DbKind::Loans);
    RecordSet loans(db, QStringLiteral("Vypozicky"));
    Database::WriteTransaction tx(db);
    for (int i = first; i < first + count; ++i) {
        loans.addNew();
        loans.setField(QStringLiteral("Titul"),
                       QStringLiteral("Titul %1 – dlhší názov knihy").arg(i));
        loans.setField(QStringLiteral("TitulID"), i);
        loans.setField(QStringLiteral("RC"), QStringLiteral("900101/%1").arg(i % 97));
        loans.setField(QStringLiteral("Pozicane"), QStringLiteral("5.9.2002"));
        loans.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
        loans.update();
    }
    tx.commit();
}

void addTitle(const QString& file, const QString& title)
{
    Database db(file, DbKind::Titles);
    RecordSet titles(db, QStringLiteral("Knihy"));
    titles.addNew();
    titles.setField(QStringLiteral("Titul"), title);
    titles.setField(QStringLiteral("Typ"), 0);
    titles.update();
}

int count(const QString& file, DbKind kind)
{
    // The connection lives only for the call, so a test can afterwards damage, move or replace the
    // file. The table name follows from the kind.
    Database db(file, kind);
    return RecordSet(db, store::tableDef(kind).name).recordCount();
}

QStringList titles(const QString& file)
{
    Database db(file, DbKind::Titles);
    RecordSet rs(db, QStringLiteral("Knihy"));
    // The ID index fixes the order, so a list of titles can be compared directly.
    rs.setIndex(QStringLiteral("ID"));
    QStringList t;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        t << rs.text(QStringLiteral("Titul"));
    return t;
}

// sha256 of every file under a folder, by relative name.
QMap<QString, QByteArray> fingerprint(const QString& folder)
{
    // Names are relative to the folder, so data that was moved whole gives the same map at its new
    // place. Hidden files count too, which catches leftovers.
    QMap<QString, QByteArray> m;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        m.insert(QDir(folder).relativeFilePath(path),
                 QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256));
    }
    return m;
}

QStringList entries(const QString& folder)
{
    // Includes folders and hidden files. The sorting is case-sensitive, so capitals come first:
    // "Knihy.mdb" stands before "id.inf" in the expected lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class BackupTest : public ::testing::Test
{
protected:
    // One title, fifty loans and three text files with known contents; the tests count and compare
    // against exactly these.
    BackupTest()
    {
        addTitle(folder.dataFile(QStringLiteral("Knihy.mdb")), QStringLiteral("Dom v stráni"));
        addLoans(folder.dataFile(QStringLiteral("KnVyp.mdb")), 1, 50);
        test::writeBytes(folder.dataFile(QStringLiteral("id.inf")), "0-17\r\n");
        test::writeBytes(folder.dataFile(QStringLiteral("DelTit.txt")), "\"ID\", \"Titul\"\r\n");
        test::writeBytes(folder.dataFile(QStringLiteral("Admin.inf")), "PocetDni=14\r\n");
    }
    QString parent() const { return folder.path() + QStringLiteral("Zaloha"); }

    test::TempProgramFolder folder;
    // Must stay declared after folder, since members are initialised in the order of declaration
    // and this one uses its data path.
    store::FolderFiles files{folder.dataPath()};
};

TEST_F(BackupTest, HoldsTheDatabasesAndTheTextFilesUnderItsTime)
{
    const backup::Result r = backup::make(folder.dataPath(), files, parent(), kNow);
    ASSERT_TRUE(r) << r.message.toStdString();
    EXPECT_EQ(r.folder, parent() + QStringLiteral("/Zaloha-2026-12-22-143005"));
    EXPECT_EQ(entries(parent()), QStringList{QStringLiteral("Zaloha-2026-12-22-143005")});
    // The mark of a backup made on purpose, which the closing's pruning leaves.
    EXPECT_EQ(entries(r.folder), (QStringList{"Admin.inf", "DelTit.txt", "KnUziv.mdb", "KnVyp.mdb",
                                              "Knihy.mdb", "id.inf", "rucna-zaloha.txt"}));
    for (const char* name : {"id.inf", "DelTit.txt", "Admin.inf"})
        EXPECT_EQ(test::readBytes(r.folder + u'/' + QLatin1String(name)),
                  test::readBytes(folder.dataFile(QLatin1String(name))));
    EXPECT_EQ(count(r.folder + QStringLiteral("/KnVyp.mdb"), DbKind::Loans), 50);
    EXPECT_EQ(titles(r.folder + QStringLiteral("/Knihy.mdb")),
              QStringList{QStringLiteral("Dom v stráni")});
    EXPECT_EQ(backup::takenAt(r.folder), kNow);
    EXPECT_EQ(backup::folderTime(QStringLiteral("Zaloha-2026-12-22-143005")), kNow);
    // The pattern fits but month 13 is no date, so the name is refused just like one of another
    // shape.
    EXPECT_EQ(backup::folderTime(QStringLiteral("Zaloha-2026-13-22-143005")), std::nullopt);
    EXPECT_EQ(backup::folderTime(QStringLiteral("Kopia")), std::nullopt);
}

TEST_F(BackupTest, TakenWhileAnotherConnectionWritesItHoldsEveryCommittedRecord)
{
    const QString loansFile = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    // Raised only after addLoans has returned, so every loan up to this number is already
    // committed. It starts at the fifty loans of the fixture.
    std::atomic<int> committed{50};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 51; !stop; ++i) {
            addLoans(loansFile, i, 1);
            committed = i;
        }
    });
    for (int round = 0; round < 5; ++round) {
        const int before = committed;
        const backup::Result r =
            backup::make(folder.dataPath(), files, parent(), kNow.addSecs(round));
        const int after = committed;
        ASSERT_TRUE(r) << r.message.toStdString();
        // Opening checks it as start-up does (quick_check, kind, schema).
        const int inCopy = count(r.folder + QStringLiteral("/KnVyp.mdb"), DbKind::Loans);
        // With 60 committed before and 63 after, the copy may hold 60 to 64 loans. The one extra
        // is a loan that was committed while the writer had not yet raised the counter.
        EXPECT_GE(inCopy, before);
        EXPECT_LE(inCopy, after + 1);
        // A journal left beside the copy would mean that the database file is not complete by
        // itself.
        EXPECT_FALSE(QFile::exists(r.folder + QStringLiteral("/KnVyp.mdb-journal")));
    }
    // The writer loops until it sees this, so it must be set before join, which would otherwise
    // wait forever.
    stop = true;
    writer.join();
    // More than 55 means at least six loans were added while the backups ran; without them the
    // test would not have met concurrent writing.
    EXPECT_GT(committed, 55) << "the writer went on during the backups";
}

TEST_F(BackupTest, RestoreGivesTheBackedUpRecordsAndMovesTheOldDataAside)
{
    const backup::Result made = backup::make(folder.dataPath(), files, parent(), kNow);
    ASSERT_TRUE(made);
    const auto backedUp = fingerprint(made.folder);

    // Three kinds of change after the backup: a record added, a text file altered and a new file
    // created. The restore has to undo all three.
    addTitle(folder.dataFile(QStringLiteral("Knihy.mdb")), QStringLiteral("Po zálohe"));
    test::writeBytes(folder.dataFile(QStringLiteral("id.inf")), "0-18\r\n");
    test::writeBytes(folder.dataFile(QStringLiteral("DelUziv.txt")), "\"RC\"\r\n");
    const auto current = fingerprint(folder.dataPath());

    const backup::Result staged = backup::stage(made.folder, folder.dataPath());
    ASSERT_TRUE(staged) << staged.message.toStdString();
    EXPECT_EQ(fingerprint(folder.dataPath()), current) << "staging leaves the data alone";
    // The folder put aside is named after the time of the swap, three days later, not after that
    // of the backup.
    const QDateTime later = kNow.addDays(3);
    const backup::Result swapped = backup::swapIn(staged.folder, folder.dataPath(), later);
    ASSERT_TRUE(swapped) << swapped.message.toStdString();

    EXPECT_EQ(swapped.folder,
              folder.path() + QStringLiteral("Data-pred-obnovou-2026-12-25-143005"));
    EXPECT_EQ(fingerprint(swapped.folder), current) << "the old data moved aside whole";
    EXPECT_EQ(titles(folder.dataFile(QStringLiteral("Knihy.mdb"))),
              QStringList{QStringLiteral("Dom v stráni")});
    EXPECT_EQ(count(folder.dataFile(QStringLiteral("KnVyp.mdb")), DbKind::Loans), 50);
    EXPECT_EQ(test::readBytes(folder.dataFile(QStringLiteral("id.inf"))), "0-17\r\n");
    // The file was made after the backup and must be gone: the data folder is replaced, not merged
    // with the backup.
    EXPECT_FALSE(QFile::exists(folder.dataFile(QStringLiteral("DelUziv.txt"))));
    EXPECT_EQ(fingerprint(made.folder), backedUp) << "the backup itself stays as it was";
    // Nothing of the work is left next to the data.
    EXPECT_EQ(entries(folder.path()).filter(QStringLiteral("tmp")), QStringList{});
}

TEST_F(BackupTest, ADamagedBackupIsRefusedAndTheDataStaysAsItWas)
{
    const backup::Result made = backup::make(folder.dataPath(), files, parent(), kNow);
    ASSERT_TRUE(made);
    const QString good = made.folder + QStringLiteral("/KnVyp.mdb");
    const QByteArray goodBytes = test::readBytes(good);
    // More than three blocks of 4096 bytes are needed, so that the third, bytes 8192 to 12287,
    // lies inside the file and overwriting it keeps the size and the beginning intact.
    ASSERT_GT(goodBytes.size(), 3 * 4096);
    QByteArray pageOverwritten = goodBytes;
    pageOverwritten.replace(2 * 4096, 4096, QByteArray(4096, '\x55'));

    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };
    // Each case damages just the loans database. The last one is a sound database of the wrong
    // kind, which only a check of the kind can tell; the old file is removed first because
    // QFile::copy does not overwrite.
    const Case cases[] = {
        {"garbage", [&] { test::writeBytes(good, QByteArray(goodBytes.size(), 'x')); }},
        {"truncated", [&] { test::writeBytes(good, goodBytes.left(goodBytes.size() / 2)); }},
        {"page overwritten", [&] { test::writeBytes(good, pageOverwritten); }},
        {"empty", [&] { test::writeBytes(good, {}); }},
        {"missing", [&] { QFile::remove(good); }},
        {"another kind",
         [&] {
             QFile::remove(good);
             QFile::copy(made.folder + QStringLiteral("/Knihy.mdb"), good);
         }},
    };
    const auto data = fingerprint(folder.dataPath());
    for (const Case& c : cases) {
        c.damage();
        const backup::Result staged = backup::stage(made.folder, folder.dataPath());
        EXPECT_FALSE(staged) << c.what;
        // The refusal must name the damaged file, and the next check wants it to say that the
        // current data is unchanged.
        EXPECT_TRUE(staged.message.contains(QStringLiteral("KnVyp.mdb"))) << c.what;
        EXPECT_TRUE(staged.message.contains(QStringLiteral("Súčasné údaje zostali nezmenené.")));
        EXPECT_EQ(fingerprint(folder.dataPath()), data) << c.what;
        EXPECT_EQ(entries(folder.path()).filter(QStringLiteral("tmp")), QStringList{}) << c.what;
        // Puts the good bytes back, creating the file again where a case removed it, so each case
        // starts from a whole backup.
        test::writeBytes(good, goodBytes);
    }
    // A folder that does not exist and the data folder itself are both refused as a backup.
    EXPECT_FALSE(backup::stage(folder.path() + QStringLiteral("nie-je"), folder.dataPath()));
    EXPECT_FALSE(backup::stage(folder.dataPath(), folder.dataPath()));
    EXPECT_EQ(fingerprint(folder.dataPath()), data);
}

TEST_F(BackupTest, AtClosingOneADayTheLatestOfTheDayAndTheNewestFourteen)
{
    // A backup the librarian keeps under another name is never touched, nor one made on
    // purpose (say before a risky step) on the first day, in the folder of the closing's ones.
    QDir().mkpath(parent() + QStringLiteral("/Moja kópia"));
    // Lies on the first of the twenty days, which pruning clears. Its name has the same form as
    // those of the closing backups, so the name alone cannot be what spares it.
    const QDateTime onPurpose(QDate(2026, 11, 1), QTime(10, 0, 0));
    ASSERT_TRUE(backup::make(folder.dataPath(), files, parent(), onPurpose));
    for (int day = 0; day < 20; ++day) {
        // Of the three closings of a day, just the one at 15:45:59 may remain.
        for (const QTime t : {QTime(8, 0, 0), QTime(12, 15, 30), QTime(15, 45, 59)}) {
            const backup::Result r = backup::atClosing(
                folder.dataPath(), files, parent(), QDateTime(QDate(2026, 11, 1).addDays(day), t));
            ASSERT_TRUE(r) << r.message.toStdString();
        }
        // The same moment twice (a fixed clock): the newer replaces the older.
        ASSERT_TRUE(
            backup::atClosing(folder.dataPath(), files, parent(),
                              QDateTime(QDate(2026, 11, 1).addDays(day), QTime(15, 45, 59))));
    }
    QStringList want{QStringLiteral("Moja kópia"), backup::folderName(onPurpose)};
    // Twenty days less the newest fourteen drops days 0 to 5, so 7 to 20 November remain.
    for (int day = 6; day < 20; ++day)
        want << backup::folderName(QDateTime(QDate(2026, 11, 1).addDays(day), QTime(15, 45, 59)));
    EXPECT_EQ(entries(parent()), want);
    EXPECT_EQ(count(parent() + u'/' + want.last() + QStringLiteral("/KnVyp.mdb"), DbKind::Loans),
              50);
}

TEST_F(BackupTest, AFullDiskLeavesNoHalfBackupUnderTheFinalName)
{
    // The loans file has to be well over the limit set below, or the copy would succeed and the
    // failure would never be met.
    addLoans(folder.dataFile(QStringLiteral("KnVyp.mdb")), 51, 3000);
    ASSERT_GT(QFileInfo(folder.dataFile(QStringLiteral("KnVyp.mdb"))).size(), 256 * 1024);
    QDir().mkpath(parent());
    // Writes past 128 KiB fail the way they do on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 128 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const backup::Result r = backup::make(folder.dataPath(), files, parent(), kNow);
    // Restored before any check, as the limit holds for the whole process and would also hit the
    // files written later.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QStringLiteral("KnVyp.mdb"))) << r.message.toStdString();
    // Neither the final folder nor a partly written one under another name may remain.
    EXPECT_EQ(entries(parent()), QStringList{});
    // The fixture's 50 loans and the 3000 added here are all still in the source.
    EXPECT_EQ(count(folder.dataFile(QStringLiteral("KnVyp.mdb")), DbKind::Loans), 3050);
}

} // namespace
} // namespace brelova

namespace brelova {
namespace {

// A library whose text files are kept in a table (a server): the backup holds them as the
// files a folder would hold, and a restore puts exactly the backup's files back in the table.
TEST_F(BackupTest, TextFilesKeptInATableAreBackedUpAsFilesAndPutBack)
{
    Database titles(folder.dataFile(QStringLiteral("Knihy.mdb")), DbKind::Titles);
    titles.exec(store::TableFiles::createStatement(QStringLiteral("BLOB")));
    store::TableFiles table(titles, store::TableFiles::RowLock::Transaction);
    // The byte A0 standing alone is not valid UTF-8, so any text conversion on the way to the file
    // or back would change the content and be noticed.
    const QByteArray lists = "Hlas\xA0ľudu\r\n";
    ASSERT_TRUE(table.write(QStringLiteral("periodika.inf"), lists));
    ASSERT_TRUE(table.write(QStringLiteral("id.inf"), "ID0 = 9\r\nID1 = 0\r\nID2 = 0\r\n\r\n"));

    const backup::Result r = backup::make(folder.dataPath(), table, parent(), kNow);
    ASSERT_TRUE(r) << r.message.toStdString();
    // Admin.inf and DelTit.txt lie in the data folder but not in the table, so they must not
    // appear in the backup.
    EXPECT_EQ(entries(r.folder), (QStringList{"KnUziv.mdb", "KnVyp.mdb", "Knihy.mdb", "id.inf",
                                              "periodika.inf", "rucna-zaloha.txt"}))
        << "the table's files, not the folder's";
    EXPECT_EQ(test::readBytes(r.folder + QStringLiteral("/periodika.inf")), lists);

    // One file is altered and one added after the backup; restoring must bring back the first and
    // remove the second.
    ASSERT_TRUE(table.write(QStringLiteral("periodika.inf"), "iné\r\n"));
    ASSERT_TRUE(table.write(QStringLiteral("DelUziv.txt"), "\"RC\"\r\n"));
    const backup::Result back = backup::restoreTextFiles(r.folder, table);
    ASSERT_TRUE(back) << back.message.toStdString();
    EXPECT_EQ(table.read(QStringLiteral("periodika.inf")).bytes, lists);
    EXPECT_EQ(table.read(QStringLiteral("id.inf")).bytes,
              test::readBytes(r.folder + QStringLiteral("/id.inf")));
    EXPECT_FALSE(table.read(QStringLiteral("DelUziv.txt")).exists) << "not in the backup";
}

} // namespace
} // namespace brelova
