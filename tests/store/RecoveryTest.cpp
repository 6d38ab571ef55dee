#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"
#include "support/TempProgramFolder.h"
#include "support/WriteProtect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace brelova;
using namespace brelova::store;

namespace {

const QString kLoans = QStringLiteral("Vypozicky");

qint64 loanCount(Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Vypozicky")).toLongLong();
}

// Leaves the file as a writer killed in the middle of a large transaction leaves it: changed
// pages in the file and the journal that takes them back. `committed` loans were saved before.
void crashInTheMiddle(const QString& path, int committed)
{
    test::WriterProcess writer({QStringLiteral("spill"), path, QString::number(committed)});
    ASSERT_TRUE(writer.waitForLine(QStringLiteral("spilled"), 30000));
    writer.kill();
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

QStringList keptCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pred-obnovou*")}, QDir::Files);
}

} // namespace

// A crash's own journal still brings back the committed state, and the copy made before the
// recovery goes once the file has proved sound.
TEST(HotJournal, AGenuineCrashJournalRecoversTheCommittedState)
{
    test::TempProgramFolder folder;
    const QString path = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    crashInTheMiddle(path, 7);
    const QByteArray crashed = test::sha256Of(path);

    Database db(path, DbKind::Loans);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(loanCount(db), 7);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM Vypozicky WHERE Titul = 'zmenene'")).toInt(),
        0);
    EXPECT_NE(test::sha256Of(path), crashed) << "the journal was not rolled back";
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_TRUE(keptCopies(folder.dataPath()).isEmpty())
        << keptCopies(folder.dataPath()).join(u' ').toStdString();
}

// A database put back from a copy while the journal of another state lay beside it: the
// rollback would write that state's pages into it. It is refused, left byte for byte as it
// was with its journal, and a copy of both is kept and named.
TEST(HotJournal, AJournalOfAnotherFileLeavesTheFileAsItWas)
{
    test::TempProgramFolder folder;
    const QString path = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    crashInTheMiddle(path, 3);
    const QByteArray foreignJournal = test::readBytes(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path);

    // The restored copy: another state of the file, with many more pages.
    createDatabaseFile(DbKind::Loans, path);
    {
        Database db(path, DbKind::Loans);
        RecordSet rs(db, kLoans);
        Database::WriteTransaction tx(db);
        for (int i = 0; i < 300; ++i)
            test::addLoan(rs, QStringLiteral("900101/%1").arg(i), QString(300, u'q'),
                          QStringLiteral("0"), i);
        tx.commit();
    }
    test::writeBytes(path + QStringLiteral("-journal"), foreignJournal);
    const QByteArray fileBefore = test::readBytes(path);

    std::optional<OpenError> refused;
    try {
        Database db(path, DbKind::Loans);
    } catch (const OpenError& e) {
        refused = e;
    }
    ASSERT_TRUE(refused.has_value()) << "the mixed file was taken as sound";
    EXPECT_EQ(test::readBytes(path), fileBefore);
    EXPECT_EQ(test::readBytes(path + QStringLiteral("-journal")), foreignJournal);
    const QString copy = path + Database::keptCopySuffix();
    EXPECT_EQ(refused->keptCopy(), copy);
    EXPECT_EQ(test::readBytes(copy), fileBefore);
    EXPECT_EQ(test::readBytes(copy + QStringLiteral("-journal")), foreignJournal);

    // A second attempt refuses the same way and keeps no second copy of the same pair.
    EXPECT_THROW(Database(path, DbKind::Loans), OpenError);
    EXPECT_EQ(test::readBytes(path), fileBefore);
    EXPECT_EQ(keptCopies(folder.dataPath()),
              QStringList({QStringLiteral("KnVyp.mdb.pred-obnovou"),
                           QStringLiteral("KnVyp.mdb.pred-obnovou-journal")}));
}

TEST(ReadOnly, ALibraryFileOrItsFolderThatTakesNoWritingIsRefused)
{
    for (const bool protectFolder : {false, true}) {
        SCOPED_TRACE(protectFolder ? "folder" : "file");
        test::TempProgramFolder folder;
        const QString path = folder.dataFile(QStringLiteral("Knihy.mdb"));
        const QByteArray before = test::sha256Of(path);
        test::WriteProtect guard(protectFolder ? QDir(folder.dataPath()).absolutePath() : path);
        if (!guard.ok())
            GTEST_SKIP() << "this file system cannot refuse writing";
        try {
            Database db(path, DbKind::Titles);
            ADD_FAILURE() << "opened for writing";
        } catch (const OpenError& e) {
            EXPECT_EQ(e.reason(), OpenError::Reason::ReadOnly) << e.what();
            EXPECT_TRUE(storeErrorText(e).contains(QStringLiteral("len na čítanie")));
        }
        // The server's and the rights' files are read as before.
        EXPECT_NO_THROW(Database(path, DbKind::Titles, Database::Mode::ForeignReadOnly));
        EXPECT_EQ(test::sha256Of(path), before);
    }
}

// Waiting for another connection's lock runs in slices through the hook: here the other
// connection lets go from the hook itself, as a timer of the window's event loop would.
TEST(BusyWait, WaitsInSlicesThroughTheHookAndThenWrites)
{
    test::TempProgramFolder folder;
    const QString path = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    Database other(path, DbKind::Loans);
    Database db(path, DbKind::Loans);
    std::optional<Database::WriteTransaction> held(std::in_place, other);
    other.exec(QStringLiteral("INSERT INTO Vypozicky (Titul) VALUES ('druhy')"));

    int slices = 0;
    int longest = 0;
    db.setWaitHook([&](int ms) {
        ++slices;
        longest = std::max(longest, ms);
        sqlite3_sleep(ms);
        if (slices == 10) {
            held->commit();
            held.reset();
        }
    });
    RecordSet rs(db, kLoans);
    test::addLoan(rs, QStringLiteral("800101/1"), QStringLiteral("moja"), QStringLiteral("0"));
    EXPECT_EQ(slices, 10);
    EXPECT_LE(longest, Database::kWaitSliceMs);
    EXPECT_EQ(loanCount(db), 2);
}

TEST(BusyWait, GivesUpAfterTheTimeoutAsBusy)
{
    test::TempProgramFolder folder;
    const QString path = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    Database other(path, DbKind::Loans);
    Database db(path, DbKind::Loans);
    Database::WriteTransaction held(other);
    db.setBusyTimeout(200);
    int slices = 0;
    db.setWaitHook([&](int ms) {
        ++slices;
        sqlite3_sleep(ms);
    });
    RecordSet rs(db, kLoans);
    try {
        rs.addNew();
        ADD_FAILURE() << "wrote past another writer";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.isBusy());
        EXPECT_EQ(storeErrorText(e),
                  QStringLiteral("Databázu KnVyp.mdb práve používa iný počítač. Skús to znova o "
                                 "chvíľu."));
    }
    EXPECT_GE(slices, 200 / Database::kWaitSliceMs);
    EXPECT_LE(slices, 200 / Database::kWaitSliceMs + 2);
}

// Every failure is told by the database's name and what to do; the developer's text stays out.
TEST(StoreMessage, NamesTheDatabaseAndSaysWhatToDo)
{
    const QString file = QStringLiteral("/skola/Kniha/Data/Knihy.mdb");
    const QString raw = QStringLiteral("database is locked");
    using E = std::shared_ptr<StoreError>;
    const std::vector<std::pair<E, const char*>> cases = {
        {std::make_shared<StoreError>(file, raw, SQLITE_BUSY), "práve používa iný počítač"},
        {std::make_shared<StoreError>(file, raw, SQLITE_BUSY_SNAPSHOT),
         "práve používa iný počítač"},
        {std::make_shared<StoreError>(file, raw, SQLITE_FULL), "nie je voľné miesto"},
        {std::make_shared<StoreError>(file, raw, SQLITE_READONLY), "len na čítanie"},
        {std::make_shared<StoreError>(file, raw, SQLITE_READONLY_DIRECTORY), "len na čítanie"},
        {std::make_shared<StoreError>(file, raw, SQLITE_CORRUPT), "je poškodená"},
        {std::make_shared<StoreError>(file, raw, SQLITE_NOTADB), "je poškodená"},
        {std::make_shared<StoreError>(file, raw, SQLITE_IOERR_WRITE), "chyba disku alebo siete"},
        {std::make_shared<ConflictError>(file, raw), "medzitým zmenil alebo odstránil iný počítač"},
        {std::make_shared<OpenError>(file, OpenError::Reason::ReadOnly, raw), "len na čítanie"},
        {std::make_shared<OpenError>(file, OpenError::Reason::WrongSchema, raw),
         "nie je databáza tohto programu"},
        {std::make_shared<StoreError>(file, raw, SQLITE_MISMATCH), "sa nepodarilo pracovať"},
    };
    for (const auto& [error, says] : cases) {
        const QString text = storeErrorText(*error);
        EXPECT_TRUE(text.contains(QStringLiteral("Knihy.mdb"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(says))) << text.toStdString();
        EXPECT_FALSE(text.contains(raw)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("/skola"))) << text.toStdString();
    }
}
