/*
 * Checks how database files are opened, attached and shared. The first tests make missing, damaged
 * or wrong files, expect an OpenError with the right reason, and compare hashes and folder
 * listings from before and after to prove that the refusal left no trace. The later ones start
 * from a borrowers file and a loans file filled by their fixture. They change both in one
 * transaction, read through one connection what another saved, and write while a second process
 * holds its lock.
 */
#include "store/Database.h"
#include "StoreTestUtil.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace brelova;
using namespace brelova::store;
using test::addBorrower;
using test::addLoan;
using test::walkField;

namespace {

const QString kLoans = QStringLiteral("Vypozicky");

// Runs SQL on a file with a plain connection, as another SQLite tool would.
void rawExec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A loans file with enough records for many pages.
QByteArray filledLoansFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/filled.mdb");
    createDatabaseFile(DbKind::Loans, path);
    {
        // The block closes the database before the bytes are read, so the whole content is in the
        // file itself and no journal is left.
        Database db(path, DbKind::Loans);
        RecordSet rs(db, kLoans);
        Database::WriteTransaction tx(db);
        // The 200-letter titles alone make 80,000 bytes; the other fields bring the file over the
        // 20 pages of 4096 (81,920 bytes) that the test asks for.
        for (int i = 0; i < 400; ++i)
            addLoan(rs, QStringLiteral("850101/%1").arg(i), QString(200, QChar(u'a' + i % 26)),
                    QStringLiteral("0"), i);
        tx.commit();
    }
    QByteArray bytes = test::readBytes(path);
    QFile::remove(path);
    return bytes;
}

// One row of the test below. The filled file is built once and only its bytes are handed round, so
// a case damages a copy.
struct DamagedCase
{
    const char* name;
    DbKind kind;
    Database::Mode mode;
    OpenError::Reason reason;
    // Makes the file at path; the filled loans file's bytes are given.
    std::function<void(const QString& path, const QByteArray& filled)> make;
};

} // namespace

TEST(DatabaseOpen, DamagedOrForeignFilesAreRefusedAndLeftAsTheyWere)
{
    QTemporaryDir dir;
    const QByteArray filled = filledLoansFile(dir.path());
    ASSERT_GT(filled.size(), 20 * 4096);
    using R = OpenError::Reason;
    using M = Database::Mode;
    const DamagedCase cases[] = {
        {"garbage", DbKind::Loans, M::Library, R::NotADatabase,
         [](const QString& p, const QByteArray&) { test::writeBytes(p, QByteArray(5000, 'x')); }},
        {"empty", DbKind::Loans, M::Library, R::NotADatabase,
         [](const QString& p, const QByteArray&) { test::writeBytes(p, QByteArray()); }},
        {"header then garbage", DbKind::Loans, M::Library, R::NotADatabase,
         [](const QString& p, const QByteArray& f) {
             // The first 16 bytes are SQLite's own header text, so the file looks like a database
             // until the rest is read.
             test::writeBytes(p, f.left(16) + QByteArray(8192, '\xA5'));
         }},
        {"truncated", DbKind::Loans, M::Library, R::Damaged,
         [](const QString& p, const QByteArray& f) { test::writeBytes(p, f.left(f.size() / 2)); }},
        {"page overwritten", DbKind::Loans, M::Library, R::Damaged,
         [](const QString& p, const QByteArray& f) {
             QByteArray b = f;
             // The integer divisions round down to the start of a page: a file of 101 pages gives
             // 50 * 4096 = 204,800. One page is replaced by as many bytes, so the size stays right
             // and only a check of the content can find the damage.
             const qsizetype page = (b.size() / 4096 / 2) * 4096;
             b.replace(page, 4096, QByteArray(4096, '\x5A'));
             test::writeBytes(p, b);
         }},
        {"table lacks a field", DbKind::Loans, M::Library, R::WrongSchema,
         [](const QString& p, const QByteArray&) {
             test::writeBytes(p, QByteArray());
             // The application id and the schema version are the right ones, so the refusal has to
             // come from looking at the table itself.
             rawExec(p, QStringLiteral("CREATE TABLE Vypozicky (ID INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT, Titul TEXT, TitulID INTEGER, TitulKod TEXT, "
                                       "Typ INTEGER, Kod1 TEXT, Kod2 TEXT, RC TEXT, Pozicane TEXT, "
                                       "Vratene TEXT, KtoPozical TEXT);"
                                       "PRAGMA application_id=%1; PRAGMA user_version=%2")
                            .arg(databaseDef(DbKind::Loans).applicationId)
                            .arg(kSchemaVersion));
         }},
        {"birth number not unique", DbKind::Borrowers, M::Library, R::WrongSchema,
         [](const QString& p, const QByteArray&) {
             createDatabaseFile(DbKind::Borrowers, p);
             // The index comes back under its old name, only no longer unique. A check that looked
             // for the name alone would let it pass.
             rawExec(p, QStringLiteral("DROP INDEX RC; CREATE INDEX RC ON Uzivatelia (RC)"));
         }},
        {"another kind (application id)", DbKind::Loans, M::Library, R::WrongSchema,
         [](const QString& p, const QByteArray&) { createDatabaseFile(DbKind::Borrowers, p); }},
        {"another kind in WAL mode", DbKind::Loans, M::Library, R::WrongSchema,
         [](const QString& p, const QByteArray&) {
             createDatabaseFile(DbKind::Borrowers, p);
             // A library open turns a WAL file back to the delete journal, which writes to the
             // file. The hash below therefore also proves that the kind is checked before that is
             // done.
             rawExec(p, QStringLiteral("PRAGMA journal_mode=WAL"));
         }},
        {"newer schema version", DbKind::Loans, M::Library, R::WrongSchema,
         [](const QString& p, const QByteArray&) {
             createDatabaseFile(DbKind::Loans, p);
             rawExec(p, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion + 1));
         }},
        {"server file: garbage", DbKind::Pupils, M::ForeignReadOnly, R::NotADatabase,
         [](const QString& p, const QByteArray&) { test::writeBytes(p, QByteArray(5000, 'x')); }},
        {"server file: no table ziaci", DbKind::Pupils, M::ForeignReadOnly, R::WrongSchema,
         [](const QString& p, const QByteArray&) { createDatabaseFile(DbKind::Teachers, p); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own per case, so a journal or other new file next to the database shows
        // up in the listing.
        QTemporaryDir caseDir;
        const QString path = caseDir.path() + QStringLiteral("/KnVyp.mdb");
        c.make(path, filled);
        const QByteArray sha = test::sha256Of(path);
        const QStringList entries = test::folderEntries(caseDir.path());
        try {
            Database db(path, c.kind, c.mode);
            ADD_FAILURE() << "opened";
        } catch (const OpenError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(path)) << e.what();
            EXPECT_EQ(int(e.reason()), int(c.reason)) << e.what();
        }
        EXPECT_EQ(test::sha256Of(path), sha) << "the file changed";
        EXPECT_EQ(test::folderEntries(caseDir.path()), entries) << "a file appeared";
    }
}

TEST(DatabaseOpen, MissingPathsAndFoldersCreateNothing)
{
    QTemporaryDir dir;
    struct Case
    {
        QString path;
        OpenError::Reason reason;
    };
    // A directory with a database's name: the path exists, so the reason is Other and not Missing.
    QDir().mkpath(dir.path() + QStringLiteral("/folder.mdb"));
    for (const Case& c :
         {Case{dir.path() + QStringLiteral("/KnVyp.mdb"), OpenError::Reason::Missing},
          Case{dir.path() + QStringLiteral("/Data/KnVyp.mdb"), OpenError::Reason::Missing},
          Case{dir.path() + QStringLiteral("/folder.mdb"), OpenError::Reason::Other}}) {
        const QStringList entries = test::folderEntries(dir.path());
        // Both modes have to refuse: SQLite's plain open would create a missing file, and the
        // unchanged listing proves that neither mode does.
        for (Database::Mode mode : {Database::Mode::Library, Database::Mode::ForeignReadOnly}) {
            try {
                Database db(c.path, DbKind::Loans, mode);
                ADD_FAILURE() << "opened " << qPrintable(c.path);
            } catch (const OpenError& e) {
                EXPECT_EQ(e.file(), c.path);
                EXPECT_EQ(int(e.reason()), int(c.reason)) << e.what();
            }
        }
        EXPECT_EQ(test::folderEntries(dir.path()), entries);
        EXPECT_TRUE(test::folderEntries(dir.path() + QStringLiteral("/folder.mdb")).isEmpty());
    }
}

TEST(DatabaseOpen, AReadOnlyLibraryFileIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/KnVyp.mdb");
    createDatabaseFile(DbKind::Loans, path);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_THROW(Database(path, DbKind::Loans), OpenError);
    // The same file opens for reading. Library mode refuses it already at opening, before a first
    // write could fail.
    EXPECT_NO_THROW(Database(path, DbKind::Loans, Database::Mode::ForeignReadOnly));
}

TEST(DatabaseOpen, SettingsAreSetAndAWalFileIsTurnedBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Knihy.mdb");
    createDatabaseFile(DbKind::Titles, path);
    rawExec(path, QStringLiteral("PRAGMA journal_mode=WAL"));
    Database db(path, DbKind::Titles);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
              QStringLiteral("delete"));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA locking_mode")).toString(),
              QStringLiteral("normal"));
    // The wait is the store's own busy handler (in slices): SQLite's timeout stays unset.
    EXPECT_EQ(db.busyTimeout(), Database::kBusyTimeoutMs);
    EXPECT_GE(Database::kBusyTimeoutMs, 5000);
    db.setBusyTimeout(250);
    EXPECT_EQ(db.busyTimeout(), 250);

    Database server(path, DbKind::Titles, Database::Mode::ForeignReadOnly);
    RecordSet rs(server, QStringLiteral("Knihy"));
    EXPECT_TRUE(server.readOnly());
    EXPECT_THROW(rs.addNew(), StoreError);
    EXPECT_THROW(server.exec(QStringLiteral("INSERT INTO Knihy (Titul) VALUES ('x')")), StoreError);
}

namespace {

// Gives each test a fresh borrowers file and loans file, closed again when SetUp ends. folder has
// to come first, because the two paths are taken from it. The tests count on the records: one
// borrower, and loans with the IDs 1 to 4 and the titles T0, T1, T2 and iný.
struct TwoFiles : ::testing::Test
{
    test::TempProgramFolder folder;
    QString borrowersPath = folder.dataFile(QStringLiteral("KnUziv.mdb"));
    QString loansPath = folder.dataFile(QStringLiteral("KnVyp.mdb"));

    void SetUp() override
    {
        Database b(borrowersPath, DbKind::Borrowers);
        RecordSet rb(b, QStringLiteral("Uzivatelia"));
        addBorrower(rb, QStringLiteral("850101/1234"), QStringLiteral("Ján"),
                    QStringLiteral("Hraško"));
        Database l(loansPath, DbKind::Loans);
        RecordSet rl(l, kLoans);
        for (int i = 0; i < 3; ++i)
            addLoan(rl, QStringLiteral("850101/1234"), QStringLiteral("T%1").arg(i),
                    QStringLiteral("0"));
        addLoan(rl, QStringLiteral("900202/0001"), QStringLiteral("iný"), QStringLiteral("0"));
    }

    QStringList borrowerRcs()
    {
        // A connection of its own, so the answer is what has been committed and not what the
        // test's connection still holds open.
        Database b(borrowersPath, DbKind::Borrowers);
        RecordSet rs(b, QStringLiteral("Uzivatelia"));
        return walkField(rs, QStringLiteral("RC"));
    }
    QStringList loanRcs()
    {
        Database l(loansPath, DbKind::Loans);
        RecordSet rs(l, kLoans);
        return walkField(rs, QStringLiteral("RC"));
    }

    // The borrower editor's change of a birth number: the borrower and the loans together.
    void changeRc(Database& db, RecordSet& rs, const QString& from, const QString& to, bool commit)
    {
        // Needs the loans file attached as vyp on the connection that rs belongs to.
        rs.setIndex(QStringLiteral("RC"));
        rs.seek(from);
        ASSERT_FALSE(rs.noMatch());
        rs.edit();
        rs.setField(QStringLiteral("RC"), to);
        // Opened before the first write, so the loans and the borrower's record change under one
        // commit. Leaving the function without commit() undoes both: the destructor of tx rolls
        // back.
        Database::WriteTransaction tx(db);
        db.exec(QStringLiteral("UPDATE vyp.Vypozicky SET RC = ? WHERE RC = ?"), {to, from});
        rs.update();
        if (commit)
            tx.commit();
    }
};

} // namespace

TEST_F(TwoFiles, OneTransactionChangesBothAttachedFilesOrNeither)
{
    Database db(borrowersPath, DbKind::Borrowers);
    RecordSet rs(db, QStringLiteral("Uzivatelia"));
    db.attach(loansPath, QStringLiteral("vyp"));
    // The rollback journal matters here: in WAL mode SQLite makes a commit over several attached
    // files atomic for each file alone, not for them together, if the machine stops half-way.
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA vyp.journal_mode")).toString(),
              QStringLiteral("delete"));

    changeRc(db, rs, QStringLiteral("850101/1234"), QStringLiteral("850101/9999"), false);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(borrowerRcs(), QStringList{"850101/1234"});
    EXPECT_EQ(loanRcs(), (QStringList{"850101/1234", "850101/1234", "850101/1234", "900202/0001"}));

    // The same change again: it can find the old number only because the rollback brought it back,
    // for the open record set too.
    changeRc(db, rs, QStringLiteral("850101/1234"), QStringLiteral("850101/9999"), true);
    EXPECT_EQ(borrowerRcs(), QStringList{"850101/9999"});
    EXPECT_EQ(loanRcs(), (QStringList{"850101/9999", "850101/9999", "850101/9999", "900202/0001"}));
    // The walk of this connection follows its own change too.
    rs.setIndex(QStringLiteral("RC"));
    EXPECT_EQ(walkField(rs, QStringLiteral("RC")), QStringList{"850101/9999"});
    db.detach(QStringLiteral("vyp"));
}

TEST_F(TwoFiles, AttachRefusesWhatItMustNotTouch)
{
    Database db(borrowersPath, DbKind::Borrowers);
    auto attachedCount = [&] {
        int n = 0;
        db.query(QStringLiteral("PRAGMA database_list"), {}, [&](const store::Row&) { ++n; });
        return n;
    };
    const int alone = attachedCount();
    const QString missing = folder.dataFile(QStringLiteral("Chyba.mdb"));
    const QString garbage = folder.dataFile(QStringLiteral("Garbage.mdb"));
    test::writeBytes(garbage, QByteArray(5000, 'x'));
    const QString pupils = folder.createDatabase(DbKind::Pupils, QStringLiteral("server/all.mdb"));
    struct Case
    {
        QString path;
        std::optional<DbKind> kind;
        OpenError::Reason reason;
    };
    const QStringList before = test::folderEntries(folder.dataPath());
    const QByteArray garbageSha = test::sha256Of(garbage);
    // The third case is refused without a kind being named. The fourth and fifth are valid library
    // files but not of the kind asked for, and the fifth is the very file db has open as its main
    // one.
    for (const Case& c : {Case{missing, std::nullopt, OpenError::Reason::Missing},
                          Case{garbage, std::nullopt, OpenError::Reason::NotADatabase},
                          Case{pupils, std::nullopt, OpenError::Reason::WrongSchema},
                          Case{loansPath, DbKind::Titles, OpenError::Reason::WrongSchema},
                          Case{borrowersPath, DbKind::Loans, OpenError::Reason::WrongSchema}}) {
        try {
            db.attach(c.path, QStringLiteral("vyp"), c.kind);
            ADD_FAILURE() << "attached " << qPrintable(c.path);
        } catch (const OpenError& e) {
            EXPECT_EQ(e.file(), c.path);
            EXPECT_EQ(int(e.reason()), int(c.reason)) << e.what();
        }
        // A file refused after SQLite has attached it must be detached again. Otherwise it would
        // keep the name vyp, and the next attach under that name would fail.
        EXPECT_EQ(attachedCount(), alone) << "left attached: " << qPrintable(c.path);
    }
    EXPECT_EQ(test::folderEntries(folder.dataPath()), before);
    EXPECT_EQ(test::sha256Of(garbage), garbageSha);
    db.attach(loansPath, QStringLiteral("vyp"), DbKind::Loans);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vyp.Vypozicky")).toInt(), 4);
}

TEST_F(TwoFiles, ARecordSavedByOneInstanceIsSeenByTheOthersWalk)
{
    Database first(loansPath, DbKind::Loans);
    Database second(loansPath, DbKind::Loans);
    RecordSet a(first, kLoans), b(second, kLoans);
    for (QString ix : {"RC", "ID", "TitulID", ""}) {
        b.setIndex(ix);
        a.setIndex(ix);
        const int n = b.recordCount();
        // b walks the table before a writes, so anything it kept from that walk is out of date
        // afterwards. The second walk must still show the new record, whichever index of the list
        // is set.
        walkField(b, QStringLiteral("Titul"));
        const qint64 id = addLoan(a, QStringLiteral("000000/0000"), QStringLiteral("nový ") + ix,
                                  QStringLiteral("0"), 0);
        EXPECT_EQ(b.recordCount(), n + 1);
        EXPECT_TRUE(walkField(b, QStringLiteral("Titul")).contains(QStringLiteral("nový ") + ix))
            << qPrintable(ix);
        // seek() looks in the current index, so that has to be ID for a search by number; the next
        // round sets its own.
        b.setIndex(QStringLiteral("ID"));
        b.seek(QString::number(id));
        EXPECT_EQ(b.text(QStringLiteral("RC")), QStringLiteral("000000/0000"));
    }
}

// The other instance is a real second process holding a write transaction.
TEST_F(TwoFiles, AWriteWaitsForTheOtherInstancesTransaction)
{
    Database db(loansPath, DbKind::Loans);
    RecordSet rs(db, kLoans);
    rs.setIndex(QStringLiteral("ID"));
    rs.seek(QStringLiteral("1"));
    {
        test::WriterProcess holder({QStringLiteral("hold"), loansPath, QStringLiteral("1000")});
        // Without this wait the write could get in before the holder has its lock, and the test
        // would pass without any waiting.
        ASSERT_TRUE(holder.waitForLine(QStringLiteral("locked"), 20000));
        // Runs into the holder's lock and returns only once it is released; the busy timeout, at
        // least 5000, has to last that long.
        const qint64 id =
            addLoan(rs, QStringLiteral("1"), QStringLiteral("po čakaní"), QStringLiteral("0"));
        EXPECT_EQ(holder.wait(), 0);
        EXPECT_TRUE(holder.lines().contains(QStringLiteral("released")));
        // It was saved after the holder's commit: the holder's record got the lower ID.
        const qint64 holderId =
            db.scalar(QStringLiteral("SELECT ID FROM Vypozicky WHERE Titul = 'holder'"))
                .toLongLong();
        EXPECT_GT(holderId, 0);
        EXPECT_GT(id, holderId);
    }
    {
        test::WriterProcess holder({QStringLiteral("hold"), loansPath, QStringLiteral("1000")});
        ASSERT_TRUE(holder.waitForLine(QStringLiteral("locked"), 20000));
        rs.seek(QStringLiteral("1"));
        rs.edit();
        rs.setField(QStringLiteral("Vratene"), QStringLiteral("5.9.2002"));
        EXPECT_NO_THROW(rs.update());
        EXPECT_EQ(holder.wait(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Vypozicky WHERE Titul = 'holder'"))
                      .toInt(),
                  2);
    }
    rs.seek(QStringLiteral("1"));
    EXPECT_EQ(rs.text(QStringLiteral("Vratene")), QStringLiteral("5.9.2002"));
}

TEST_F(TwoFiles, AWriteFailsAsBusyWhenTheOtherInstanceNeverLetsGo)
{
    Database db(loansPath, DbKind::Loans);
    db.setBusyTimeout(300);
    RecordSet rs(db, kLoans);
    rs.setIndex(QStringLiteral("ID"));
    const QByteArray before = test::sha256Of(loansPath);
    {
        test::WriterProcess holder({QStringLiteral("hold"), loansPath, QStringLiteral("-1")});
        ASSERT_TRUE(holder.waitForLine(QStringLiteral("locked"), 20000));
        // Passes only for a StoreError that says it is busy. No error at all and a StoreError for
        // another reason both count as failures.
        auto expectBusy = [](const std::function<void()>& f, const char* what) {
            try {
                f();
                ADD_FAILURE() << what << " did not fail";
            } catch (const StoreError& e) {
                EXPECT_TRUE(e.isBusy()) << what << ": " << e.what();
            }
        };
        // addNew() itself fails, so the write lock is asked for there and not first at update().
        expectBusy([&] { rs.addNew(); }, "addNew");
        EXPECT_FALSE(rs.editing());
        rs.seek(QStringLiteral("2"));
        rs.edit();
        rs.setField(QStringLiteral("Titul"), QStringLiteral("zmena"));
        // edit() and setField() get by without the lock; update() is what needs it. After the
        // failure the edit is over, so a caller who tries again has to begin with edit().
        expectBusy([&] { rs.update(); }, "update");
        EXPECT_FALSE(rs.editing());
        rs.seek(QStringLiteral("3"));
        expectBusy([&] { rs.remove(); }, "remove");
        // Reading still works while the other holds its transaction.
        EXPECT_EQ(rs.recordCount(), 4);
        // Killed, not asked to finish: the process ends without a commit, and the next reader must
        // find the file as it was.
        holder.kill();
    }
    // The killed holder's insert is rolled back; nothing of ours was written.
    EXPECT_EQ(rs.recordCount(), 4);
    rs.seek(QStringLiteral("2"));
    EXPECT_EQ(rs.text(QStringLiteral("Titul")), QStringLiteral("T1"));
    rs.seek(QStringLiteral("3"));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Has to come before the write below. Equal bytes show that the whole file, not only its
    // records, is back to what it was before the holder started.
    EXPECT_EQ(test::sha256Of(loansPath), before);
    // With the holder gone the same record set can write again, so the three busy failures have
    // left no transaction or edit behind.
    EXPECT_NO_THROW(addLoan(rs, QStringLiteral("1"), QStringLiteral("teraz"), QStringLiteral("0")));
}
