/*
 * Runs the library copy between a program folder and a database server in both directions, and
 * checks exit codes, messages and the records at both ends. fillFolder makes a library from a
 * seed, toServer and fromServer build the argument lists, and migrate runs them in this process
 * and catches what is printed. serverRecords and folderRecords then give string lists that can be
 * compared directly. The order matters: the server needs its tables before a copy, and a target
 * that already holds records needs --force.
 */
#include "demo/DemoData.h"
#include "migrate/Migration.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/TableRecords.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <QDir>
#include <gtest/gtest.h>

namespace brelova::migrate {
namespace {

using store::Database;
using store::DbKind;
using test::folderRecords;

// AFailedCopyChangesNothingOnTheServer walks this array by index with a fixed count of three, so a
// kind added here needs that count and its array changed too.
constexpr DbKind kKinds[] = {DbKind::Titles, DbKind::Borrowers, DbKind::Loans};

struct RunResult
{
    // The runs below are expected to end with 0, 1 or 2, so -1 cannot pass for a result.
    int code = -1;
    QString out, err;
};

RunResult migrate(const QStringList& args)
{
    RunResult r;
    QTextStream out(&r.out), err(&r.err);
    r.code = Migration(out, err).run(args, QStringLiteral("/nonexistent"));
    return r;
}

// Opens its own Database on each call, so the list shows what the server has stored, not what a
// run reported.
QStringList serverRecords(const test::TestServer& server, DbKind kind)
{
    Database db(server.connect(), kind);
    return test::tableRecords(db, kind);
}

// A small library as the demo makes it, plus the text files a folder may hold, with bytes of
// Windows-1250 and a line without its break at the end.
void fillFolder(const test::TempProgramFolder& folder, quint64 seed)
{
    // The fixed date and the seed make a library repeatable. Tests rely on the counts: 900 loans
    // and 50 borrowers are checked as numbers further down.
    demo::Options o;
    o.folder = folder.path();
    o.titles = 240;
    o.borrowers = 50;
    o.loans = 900;
    o.seed = seed;
    o.today = QDate(2024, 3, 15);
    o.force = true;
    demo::fill(o);
    // The bytes 8E and E1 are Ž and á in Windows-1250 but not valid UTF-8 here, so a copy that
    // decoded the text or completed the last line would not be byte-equal. Each hex escape ends at
    // the next character that is no hex digit, here "i" and the space.
    test::writeBytes(folder.dataFile(QStringLiteral("DelTit.txt")),
                     QByteArray("\"ID\", \"Titul\"\r\n\"7\", \"\x8Eiv\xE1 voda\"\r\n\"8\", \"x\""));
    test::writeBytes(folder.dataFile(QStringLiteral("Admin.inf")), QByteArray("dni=14\r\n"));
}

QStringList toServer(const test::TestServer& server, const QString& folder, bool force = false)
{
    // The direction must stay first, because fromServer takes this list and overwrites element 0.
    QStringList a{QStringLiteral("--to-server"), QStringLiteral("--connection"),
                  server.connection(), QStringLiteral("--folder"), folder};
    if (force)
        a << QStringLiteral("--force");
    return a;
}

QStringList fromServer(const test::TestServer& server, const QString& folder, bool force = false)
{
    QStringList a = toServer(server, folder, force);
    a[0] = QStringLiteral("--from-server");
    return a;
}

// Two made-up libraries in folders, the first one copied onto the server.
struct TwoLibraries
{
    // The seeds differ by one so that the two libraries differ; otherwise a refused copy and a
    // forced one would leave the same records.
    test::TempProgramFolder first, second;
    TwoLibraries(const test::TestServer& server, quint64 seed)
    {
        fillFolder(first, seed);
        fillFolder(second, seed + 1);
        // A constructor cannot use the ASSERT macros, which return from the function, so after a
        // failed copy the test still goes on.
        const RunResult r = migrate(toServer(server, first.path()));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
};

TEST(ServerMigration, RoundTripGivesEqualRecordsAndByteEqualFiles)
{
    BRELOVA_REQUIRE_SERVER(server);
    test::TempProgramFolder source;
    fillFolder(source, 3);
    const RunResult up = migrate(toServer(*server, source.path()));
    ASSERT_EQ(up.code, 0) << up.err.toStdString();
    EXPECT_TRUE(up.out.contains(QStringLiteral("Kontrola: počty súhlasia")))
        << up.out.toStdString();
    for (DbKind kind : kKinds)
        EXPECT_EQ(serverRecords(*server, kind), folderRecords(source.dataPath(), kind));

    // The copy back runs without --force, so this folder must not hold records at the start.
    test::TempProgramFolder back(false);
    const RunResult down = migrate(fromServer(*server, back.path()));
    ASSERT_EQ(down.code, 0) << down.err.toStdString();
    for (DbKind kind : kKinds) {
        const QStringList original = folderRecords(source.dataPath(), kind);
        // Two empty lists would be equal as well, so the comparison needs records to prove
        // anything.
        EXPECT_FALSE(original.isEmpty());
        EXPECT_EQ(folderRecords(back.dataPath(), kind), original);
    }
    const QStringList names = Migration::serverTextFiles();
    int files = 0;
    for (const QString& name : names) {
        const QString from = source.dataFile(name);
        // Checked both ways: a text file the source lacks must not appear in the copy either.
        EXPECT_EQ(QFileInfo::exists(back.dataFile(name)), QFileInfo::exists(from))
            << name.toStdString();
        if (QFileInfo::exists(from)) {
            EXPECT_EQ(test::readBytes(back.dataFile(name)), test::readBytes(from))
                << name.toStdString();
            ++files;
        }
    }
    EXPECT_EQ(files, 5); // DelUziv.txt was never written
    // Nothing of the copy's temporary files stays behind.
    EXPECT_EQ(QDir(back.dataPath()).entryList(QDir::Files).size(), 3 + files);
}

TEST(ServerMigration, NewRecordsOnTheServerContinueAfterTheCopiedIds)
{
    BRELOVA_REQUIRE_SERVER(server);
    test::TempProgramFolder source;
    fillFolder(source, 4);
    ASSERT_EQ(migrate(toServer(*server, source.path())).code, 0);
    Database db(server->connect(), DbKind::Titles);
    // Read before the new record is added. The copy brings its own IDs, so the server's counter
    // has to be moved past them: with a highest ID of 240, the next record must get 241, not one
    // already taken.
    const qlonglong highest = db.scalar(QStringLiteral("SELECT max(ID) FROM Knihy")).toLongLong();
    store::RecordSet titles(db, QStringLiteral("Knihy"));
    titles.addNew();
    titles.setField(QStringLiteral("Titul"), QStringLiteral("Nový"));
    titles.setField(QStringLiteral("Typ"), 1);
    titles.update();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(ID) FROM Knihy")).toLongLong(), highest + 1);
}

TEST(ServerMigration, ATargetWithRecordsIsRefusedUnlessForced)
{
    BRELOVA_REQUIRE_SERVER(server);
    const TwoLibraries libraries(*server, 5);
    const test::TempProgramFolder& first = libraries.first;
    const test::TempProgramFolder& second = libraries.second;

    const RunResult refused = migrate(toServer(*server, second.path()));
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--force; nič sa nezmenilo")))
        << refused.err.toStdString();
    // The exit code alone would not show that the first library is still there.
    EXPECT_EQ(serverRecords(*server, DbKind::Titles),
              folderRecords(first.dataPath(), DbKind::Titles));

    // Equality with the second library also shows that the forced copy replaces the records and
    // does not add to them.
    const RunResult forced = migrate(toServer(*server, second.path(), true));
    ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
    for (DbKind kind : kKinds)
        EXPECT_EQ(serverRecords(*server, kind), folderRecords(second.dataPath(), kind));

    // Back into a folder that holds the first library: refused, then replaced.
    const RunResult intoFull = migrate(fromServer(*server, first.path()));
    EXPECT_EQ(intoFull.code, 1);
    EXPECT_EQ(folderRecords(first.dataPath(), DbKind::Loans).size(), 900);
    // Both libraries have 900 loans, so the count cannot tell them apart; this shows that the
    // contents differ before the forced copy makes them equal.
    EXPECT_NE(folderRecords(first.dataPath(), DbKind::Loans),
              folderRecords(second.dataPath(), DbKind::Loans));
    ASSERT_EQ(migrate(fromServer(*server, first.path(), true)).code, 0);
    for (DbKind kind : kKinds)
        EXPECT_EQ(folderRecords(first.dataPath(), kind), folderRecords(second.dataPath(), kind));
}

TEST(ServerMigration, AFailedCopyChangesNothingOnTheServer)
{
    BRELOVA_REQUIRE_SERVER(server);
    const TwoLibraries libraries(*server, 7);
    QStringList before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = serverRecords(*server, kKinds[i]);
    // The loans, copied last, cannot be stored: the titles and borrowers written before them
    // must go too.
    server->run(QStringLiteral(
        "ALTER TABLE \"Vypozicky\" ADD CONSTRAINT nie CHECK (\"Typ\" < 0) NOT VALID"));
    // NOT VALID lets PostgreSQL add the constraint without checking the loans already stored,
    // while new rows are still checked. The forced copy therefore gets as far as the loans and
    // fails there.
    const RunResult failed = migrate(toServer(*server, libraries.second.path(), true));
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("Nič sa nezmenilo")))
        << failed.err.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(serverRecords(*server, kKinds[i]), before[i]);
    // The counters follow the records kept, whatever the failed copy set them to.
    Database db(server->connect(), DbKind::Titles);
    // PostgreSQL does not roll sequence values back with a transaction, so unchanged records alone
    // do not prove that the next ID is right.
    const qlonglong highest = db.scalar(QStringLiteral("SELECT max(ID) FROM Knihy")).toLongLong();
    store::RecordSet titles(db, QStringLiteral("Knihy"));
    titles.addNew();
    // The ID is already set after addNew, so the check needs no update, and cancelUpdate drops the
    // record.
    EXPECT_EQ(titles.field(QStringLiteral("ID")).toLongLong(), highest + 1);
    titles.cancelUpdate();
}

TEST(ServerMigration, ArgumentsAndServerStateGiveSlovakReasons)
{
    BRELOVA_REQUIRE_SERVER(server);
    test::TempProgramFolder folder;
    // Code 2 goes with arguments that are missing or do not fit together, code 1 with a connection
    // or server state that stops the run.
    const struct
    {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"--to-server", "--folder", folder.path()}, 2, "Zadaj spojenie so serverom"},
        {{"--to-server", "--from-server", "--connection", "host=x"}, 2, "sa nedajú spojiť"},
        {{"--to-server", "--connection", "host=/tmp password=tajne", "--folder", folder.path()},
         1,
         "obsahuje heslo"},
        {{"--connection", "host=x", folder.path()}, 2, "patrí k --init"},
        {{"--init", "--connection", server->connection()}, 1, "už tabuľky knižnice má"},
        {{"--from-server", "--connection", "host=/nonexistent/socket dbname=x", "--folder",
          folder.path()},
         1,
         "nie je dostupný"},
    };
    for (const auto& c : cases) {
        const RunResult r = migrate(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        // Checked for each case, though only the connection with a password contains this word:
        // the message must name the problem without repeating the password.
        EXPECT_FALSE(r.err.contains(QStringLiteral("tajne")));
    }
}

TEST(ServerMigration, InitCreatesTheTablesThatTheCopyNeeds)
{
    BRELOVA_REQUIRE_SERVER(server, false);
    test::TempProgramFolder folder;
    fillFolder(folder, 9);
    // The same command is run again after --init and must then succeed, which shows that the
    // missing tables were what stopped it.
    const RunResult bare = migrate(toServer(*server, folder.path()));
    EXPECT_EQ(bare.code, 1);
    EXPECT_TRUE(bare.err.contains(QStringLiteral("--init"))) << bare.err.toStdString();
    const RunResult init = migrate({"--init", "--connection", server->connection()});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    ASSERT_EQ(migrate(toServer(*server, folder.path())).code, 0);
    EXPECT_EQ(serverRecords(*server, DbKind::Borrowers).size(), 50);
}

} // namespace
} // namespace brelova::migrate
