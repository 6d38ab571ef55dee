// The administration page's backup and restore of a library kept on a server: the records go
// through the store into the files a folder's backup holds, and back in one transaction.

#include "app/Backup.h"

#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/RecordCopy.h"
#include "store/RecordSet.h"
#include "support/TableRecords.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <QDir>
#include <gtest/gtest.h>

namespace brelova {
namespace {

using store::Database;
using store::DbKind;
using store::RecordSet;

// Every backup and restore here gets this fixed moment instead of the clock, so a run depends on
// no time of day.
const QDateTime kNow(QDate(2026, 12, 22), QTime(14, 30, 5));
// The order is shared: SetUp fills from[0] to from[2] by it, and it matches the titles, borrowers,
// loans order of tables(). Change one and the records of one kind go into the table of another.
constexpr DbKind kKinds[] = {DbKind::Titles, DbKind::Borrowers, DbKind::Loans};

// The ID is left to the store. The last check of the restore test reads it straight after this
// call, so it relies on the record set still standing on the new record after update().
void addTitle(RecordSet& titles, const QString& title)
{
    titles.addNew();
    titles.setField(QStringLiteral("Titul"), title);
    titles.setField(QStringLiteral("Typ"), 0);
    titles.update();
}

// A small library in a folder, copied onto the test server, and the server's library open.
class ServerBackupTest : public ::testing::Test
{
protected:
    // Builds the library in local files first and then copies it to the server. Without a server
    // the test is skipped, unless the run declares one required; then it fails, so a missing
    // server cannot pass for a success.
    void SetUp() override
    {
        server = test::TestServer::make();
        if (!server) {
            if (test::TestServer::required())
                FAIL() << "BRELOVA_TEST_PG is not set; ./test.sh starts a test server";
            GTEST_SKIP() << "no test server (BRELOVA_TEST_PG)";
        }
        {
            // The inner block closes these databases before the same files are opened again below
            // as the source of the copy. The four titles get the IDs 1 to 4 in this order, which
            // is why the loan of "Ábel" carries TitulID 4.
            Database titlesDb(folder.dataFile(QStringLiteral("Knihy.mdb")), DbKind::Titles);
            RecordSet titles(titlesDb, QStringLiteral("Knihy"));
            for (const char* t : {"Čierny hrad", "Dom v stráni", "chata", "Ábel"})
                addTitle(titles, QString::fromUtf8(t));
            Database loansDb(folder.dataFile(QStringLiteral("KnVyp.mdb")), DbKind::Loans);
            RecordSet loans(loansDb, QStringLiteral("Vypozicky"));
            loans.addNew();
            loans.setField(QStringLiteral("Titul"), QStringLiteral("Ábel"));
            loans.setField(QStringLiteral("TitulID"), 4);
            loans.setField(QStringLiteral("RC"), QStringLiteral("900101/1234"));
            loans.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
            loans.update();
        }
        // These texts are handed to the server only and never written to the local folder. The
        // bytes 8E and E1 are not valid UTF-8 where they stand, so a conversion on the way would
        // show in the byte comparison of the backup.
        const store::TextFiles texts{
            {QStringLiteral("id.inf"), QByteArray("ID0 = 17\r\n")},
            {QStringLiteral("DelTit.txt"), QByteArray("\"ID\", \"\x8Eiv\xE1\"\r\n")}};
        std::vector<std::unique_ptr<Database>> from;
        for (DbKind k : kKinds)
            from.push_back(
                std::make_unique<Database>(folder.dataFile(store::databaseDef(k).fileName), k));
        // The library has to be open before the next line, because tables() hands out its
        // databases.
        library = store::Library::openServer(server->connect());
        store::replaceServerRecords(tables(), {from[0].get(), from[1].get(), from[2].get()}, texts);
    }
    store::LibraryTables tables()
    {
        return backup::serverTables(library->titlesDb(), library->borrowersDb(),
                                    library->loansDb());
    }
    // Reads through a Database of its own rather than the library's open record sets, so the tests
    // compare what the server has stored.
    QStringList serverRecords(DbKind kind)
    {
        Database db(server->connect(), kind);
        return test::tableRecords(db, kind);
    }
    // No separator is added here, so Zaloha lies inside the program folder only if path() ends
    // with one. A backup::Result's folder has none at its end, hence the '/' the tests append.
    QString parent() const { return folder.path() + QStringLiteral("Zaloha"); }

    // Members are destroyed in reverse order: the library goes first, then the folder, and the
    // server last, when the library no longer uses it.
    std::unique_ptr<test::TestServer> server;
    test::TempProgramFolder folder;
    std::unique_ptr<store::Library> library;
};

TEST_F(ServerBackupTest, AServersBackupHoldsItsRecordsInTheFilesAFolderBackupHolds)
{
    const backup::Result r =
        backup::make(folder.dataPath(), library->files(), parent(), kNow, false, tables());
    ASSERT_TRUE(r) << r.message.toStdString();
    const QString backupData = r.folder + u'/';
    for (DbKind kind : kKinds)
        EXPECT_EQ(test::folderRecords(backupData, kind), serverRecords(kind));
    EXPECT_EQ(test::readBytes(backupData + QStringLiteral("DelTit.txt")),
              QByteArray("\"ID\", \"\x8Eiv\xE1\"\r\n"));
    EXPECT_FALSE(QFileInfo::exists(backupData + QStringLiteral("Admin.inf")));

    // The same backup restores into a folder as any other.
    test::TempProgramFolder elsewhere;
    // Restoring takes two steps: stage() prepares the backup in a folder of its own, and swapIn()
    // puts that folder in the place of the data. The first result is asserted because its folder
    // is the input of the second.
    const backup::Result staged = backup::stage(r.folder, elsewhere.dataPath());
    ASSERT_TRUE(staged) << staged.message.toStdString();
    ASSERT_TRUE(backup::swapIn(staged.folder, elsewhere.dataPath(), kNow));
    EXPECT_EQ(test::folderRecords(elsewhere.dataPath(), DbKind::Titles),
              serverRecords(DbKind::Titles));
}

TEST_F(ServerBackupTest, ARestoreOntoTheServerPutsTheOldRecordsAsideAndTheBackupsBack)
{
    const backup::Result made =
        backup::make(folder.dataPath(), library->files(), parent(), kNow, false, tables());
    ASSERT_TRUE(made) << made.message.toStdString();
    // Taken before the work below, so it is the state the restore has to bring back.
    QStringList backedUp[3];
    for (int i = 0; i < 3; ++i)
        backedUp[i] = serverRecords(kKinds[i]);

    // Work after the backup: a new title, a changed list, a new log.
    addTitle(library->titles(), QStringLiteral("Po zálohe"));
    // Two different cases: id.inf exists in the backup and must get its old content back, while
    // DelUziv.txt does not and must disappear.
    ASSERT_TRUE(library->files().write(QStringLiteral("id.inf"), "ID0 = 18\r\n"));
    ASSERT_TRUE(library->files().write(QStringLiteral("DelUziv.txt"), "\"RC\"\r\n"));
    // Five titles now, the four backed up and the new one; the folder put aside must hold exactly
    // these.
    const QStringList afterWork = serverRecords(DbKind::Titles);

    const backup::Result staged = backup::stage(made.folder, folder.dataPath());
    ASSERT_TRUE(staged) << staged.message.toStdString();
    const backup::Result r =
        backup::restoreOnServer(staged.folder, folder.dataPath(), library->files(), tables(), kNow);
    ASSERT_TRUE(r) << r.message.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(serverRecords(kKinds[i]), backedUp[i]);
    EXPECT_EQ(library->files().read(QStringLiteral("id.inf")).bytes, QByteArray("ID0 = 17\r\n"));
    EXPECT_FALSE(library->files().read(QStringLiteral("DelUziv.txt")).exists);
    EXPECT_FALSE(QFileInfo::exists(staged.folder));
    // Nothing of the work is lost: it waits in the folder put aside.
    EXPECT_TRUE(QFileInfo(r.folder).fileName().startsWith(QStringLiteral("Data-pred-obnovou-")));
    EXPECT_EQ(test::folderRecords(r.folder + u'/', DbKind::Titles), afterWork);
    EXPECT_EQ(test::readBytes(r.folder + QStringLiteral("/DelUziv.txt")), QByteArray("\"RC\"\r\n"));
    // New titles continue after the restored ones.
    addTitle(library->titles(), QStringLiteral("Nový"));
    // The restored titles end at ID 4, so the next one is 5. A counter left where "Po zálohe" had
    // moved it would give a higher number.
    EXPECT_EQ(library->titles().field(QStringLiteral("ID")).toLongLong(), 5);
}

// The constraint is added as NOT VALID, so PostgreSQL accepts it although the stored loan already
// breaks it, but checks each row written later. The backup's loan has a filled RC and is refused
// after the titles and borrowers were written, so only a rollback of the whole transaction can
// pass.
TEST_F(ServerBackupTest, ARestoreTheServerRefusesLeavesItAsItWas)
{
    const backup::Result made =
        backup::make(folder.dataPath(), library->files(), parent(), kNow, false, tables());
    ASSERT_TRUE(made) << made.message.toStdString();
    addTitle(library->titles(), QStringLiteral("Po zálohe"));
    QStringList before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = serverRecords(kKinds[i]);
    // The loans, written last, cannot be stored.
    server->run(QStringLiteral(
        "ALTER TABLE \"Vypozicky\" ADD CONSTRAINT nie CHECK (\"RC\" = '') NOT VALID"));

    const backup::Result staged = backup::stage(made.folder, folder.dataPath());
    ASSERT_TRUE(staged) << staged.message.toStdString();
    const backup::Result r =
        backup::restoreOnServer(staged.folder, folder.dataPath(), library->files(), tables(), kNow);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Súčasné údaje zostali nezmenené.")))
        << r.message.toStdString();
    // The titles compared here include "Po zálohe", which the backup lacks; a restore that kept
    // its first tables would lose it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(serverRecords(kKinds[i]), before[i]);
    // A failed restore also clears up after itself: neither the staged copy nor a folder of
    // records put aside may remain.
    EXPECT_FALSE(QFileInfo::exists(staged.folder));
    for (const QString& name : QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(QStringLiteral("Data-pred-obnovou-"))) << name.toStdString();
}

} // namespace
} // namespace brelova
