#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/RecordSet.h"
#include "store/ServerConnection.h"
#include "store/ServerSchema.h"
#include "store/Slovak.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"
#include "support/TestServer.h"

#include <QThread>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::store;
using namespace Qt::StringLiterals;

namespace {

using Fault = StoreError::ServerFault;

int count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

} // namespace

TEST(ServerSql, PlaceholdersAreNumberedAndTheSchemasNamesQuoted)
{
    struct Case
    {
        QString sql;
        QByteArray translated;
        int params;
    };
    for (const Case& c : {
             Case{"SELECT ID, Titul FROM Knihy WHERE RC = ? AND Typ > ?",
                  "SELECT \"ID\", \"Titul\" FROM \"Knihy\" WHERE \"RC\" = $1 AND \"Typ\" > $2", 2},
             Case{"SELECT * FROM main.\"Knihy\" WHERE rowid > ?1 LIMIT ?2",
                  "SELECT * FROM \"Knihy\" WHERE rowid > $1 LIMIT $2", 2},
             // Literals and quoted names stay as written, '?' and names inside them too.
             Case{"SELECT 'Knihy?', \"U-Z-I\", 'it''s ?' FROM Uzivatelia WHERE Meno = ?",
                  "SELECT 'Knihy?', \"U-Z-I\", 'it''s ?' FROM \"Uzivatelia\" WHERE \"Meno\" = $1",
                  1},
             // Only exact names: other words and longer ones are the server's.
             Case{"SELECT count(*) FROM Vypozicky WHERE RCX = 1 AND titul = ?3",
                  "SELECT count(*) FROM \"Vypozicky\" WHERE RCX = 1 AND titul = $3", 3},
         }) {
        int n = -1;
        EXPECT_EQ(ServerConnection::translate(c.sql, &n), c.translated) << qPrintable(c.sql);
        EXPECT_EQ(n, c.params) << qPrintable(c.sql);
    }
}

TEST(ServerSql, AConnectionStringWithAPasswordIsRefused)
{
    for (const QString& s : {QStringLiteral("host=db dbname=kniznica password=tajne"),
                             QStringLiteral("postgresql://knihovnik:tajne@db/kniznica")}) {
        EXPECT_TRUE(ServerConnection::refusal(s).contains(QStringLiteral("heslo")))
            << qPrintable(s);
        try {
            ServerConnection::open(s);
            ADD_FAILURE() << "opened " << qPrintable(s);
        } catch (const OpenError& e) {
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("tajne")));
        }
    }
    EXPECT_TRUE(ServerConnection::refusal(QStringLiteral("host=db dbname=kniznica")).isEmpty());
    EXPECT_FALSE(ServerConnection::refusal(QStringLiteral("host='db")).isEmpty());
}

TEST(ServerOpen, AnUnreachableServerIsAnOpenErrorWithItsSentence)
{
    const QString folder =
        QStringLiteral("/tmp/brelova-nikto-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    try {
        ServerConnection::open(
            QStringLiteral("host=%1 dbname=brelova connect_timeout=2").arg(folder));
        FAIL() << "connected to nothing";
    } catch (const OpenError& e) {
        EXPECT_EQ(e.serverFault(), Fault::Unreachable);
        EXPECT_TRUE(storeErrorText(e).startsWith(
            QStringLiteral("Server s databázou knižnice nie je dostupný.")));
    }
}

TEST(ServerOpen, ASchemaMissingOrOfAnotherVersionIsRefusedAndNeverCreated)
{
    BRELOVA_REQUIRE_SERVER(server);
    auto c = server->connect();
    // A database without the library's tables: refused, and nothing is made there.
    c->command("DROP TABLE \"Verzia\"", QString());
    try {
        Library::openServer(c);
        FAIL() << "opened without the schema";
    } catch (const OpenError& e) {
        EXPECT_EQ(e.reason(), OpenError::Reason::WrongSchema);
        EXPECT_TRUE(storeErrorText(e).contains(QStringLiteral("brelova-migrate --init")));
    }
    EXPECT_EQ(
        Row(c->run(QStringLiteral("SELECT to_regclass('\"Verzia\"') IS NULL"), {}, {}).get(), 0)
            .integer(0),
        1);
    c->command("CREATE TABLE \"Verzia\" (\"Verzia\" integer NOT NULL)", QString());
    c->command("INSERT INTO \"Verzia\" VALUES (99)", QString());
    EXPECT_THROW(Library::openServer(c), OpenError);
    c->command("UPDATE \"Verzia\" SET \"Verzia\" = 1", QString());
    EXPECT_NO_THROW(Library::openServer(c));
    // And the schema is made once only.
    EXPECT_THROW(createServerSchema(*c), StoreError);
}

TEST(ServerOpen, ThePasswordTheServerAsksForIsNeededAndUsed)
{
    BRELOVA_REQUIRE_SERVER(server);
    // The throwaway cluster asks this one role for its password.
    const QString role = QStringLiteral("brelova_heslo");
    try {
        server->run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Kniha-2003'").arg(role));
    } catch (const StoreError&) {
        server->run(QStringLiteral("ALTER ROLE %1 PASSWORD 'Kniha-2003'").arg(role));
    }
    const QString conn = server->connection() + QStringLiteral(" user=") + role +
                         QStringLiteral(" passfile=/nonexistent");
    for (const QString& given : {QString(), QStringLiteral("zle")}) {
        try {
            ServerConnection::open(conn, given);
            ADD_FAILURE() << "in without the right password";
        } catch (const OpenError& e) {
            EXPECT_EQ(e.serverFault(), Fault::PasswordNeeded) << e.what();
        }
    }
    EXPECT_NO_THROW(ServerConnection::open(conn, QStringLiteral("Kniha-2003")));
}

// Another workstation changed or removed the record between the walk and the edit, or between
// edit() and update(): refused, never written over.
TEST(ServerRecords, ARecordChangedByAnotherWorkstationIsRefused)
{
    BRELOVA_REQUIRE_SERVER(server);
    Database mine(server->connect(), DbKind::Borrowers);
    Database theirs(server->connect(), DbKind::Borrowers);
    RecordSet a(mine, QStringLiteral("Uzivatelia"));
    RecordSet b(theirs, QStringLiteral("Uzivatelia"));
    test::addBorrower(a, QStringLiteral("1/1"), QStringLiteral("Ján"), QStringLiteral("A"));
    a.setIndex(QStringLiteral("RC"));
    b.setIndex(QStringLiteral("RC"));
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        a.seek(QStringLiteral("1/1"));
        ASSERT_FALSE(a.noMatch());
        if (way == 1)
            a.edit();
        b.seek(QStringLiteral("1/1"));
        b.edit();
        b.setField(QStringLiteral("Meno"), QStringLiteral("Zmenený %1").arg(way));
        b.update();
        if (way == 0) {
            EXPECT_THROW(a.edit(), ConflictError);
        } else if (way == 1) {
            a.setField(QStringLiteral("Meno"), QStringLiteral("Prepísaný"));
            EXPECT_THROW(a.update(), ConflictError);
        } else {
            EXPECT_THROW(a.remove(), ConflictError);
        }
        EXPECT_FALSE(a.editing());
        b.seek(QStringLiteral("1/1"));
        EXPECT_EQ(b.text(QStringLiteral("Meno")), QStringLiteral("Zmenený %1").arg(way));
    }
    // Removed by the other one: refused as well.
    a.seek(QStringLiteral("1/1"));
    b.seek(QStringLiteral("1/1"));
    b.remove();
    EXPECT_THROW(a.edit(), ConflictError);
    EXPECT_EQ(count(theirs, QStringLiteral("Uzivatelia")), 0);
}

// The change stamp moves when another workstation commits, not while it has not committed.
TEST(ServerRecords, TheChangeStampFollowsOtherWorkstationsCommits)
{
    BRELOVA_REQUIRE_SERVER(server);
    Database mine(server->connect(), DbKind::Titles);
    Database theirs(server->connect(), DbKind::Titles);
    RecordSet other(theirs, QStringLiteral("Knihy"));
    const quint64 s0 = mine.changeStamp();
    EXPECT_EQ(mine.changeStamp(), s0);
    {
        Database::WriteTransaction tx(theirs);
        other.addNew();
        other.setField(QStringLiteral("Titul"), QStringLiteral("Les"));
        other.update();
        EXPECT_EQ(mine.changeStamp(), s0) << "not committed yet";
        tx.commit();
    }
    const quint64 s1 = mine.changeStamp();
    EXPECT_NE(s1, s0);
    EXPECT_EQ(mine.changeStamp(), s1);
    // A change of another table leaves this one's stamp.
    Database loans(server->connect(), DbKind::Loans);
    RecordSet l(loans, QStringLiteral("Vypozicky"));
    test::addLoan(l, QStringLiteral("1"), QStringLiteral("Les"), QStringLiteral("0"));
    EXPECT_EQ(mine.changeStamp(), s1);
}

// The connection breaks in the middle of a transaction (the server ends it, as when it stops):
// a StoreError saying so, nothing of the transaction stored, and the next action outside a
// transaction connects again.
TEST(ServerRecords, ABrokenConnectionWritesNothingHalfAndIsReopenedAfter)
{
    BRELOVA_REQUIRE_SERVER(server);
    std::shared_ptr<ServerConnection> c = server->connect();
    auto lib = Library::openServer(c);
    const qint64 pid =
        lib->loansDb().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    auto admin = server->connect();
    try {
        Database::WriteTransaction tx(lib->loansDb());
        test::addLoan(lib->loans(), QStringLiteral("1/1"), QStringLiteral("Les"),
                      QStringLiteral("0"));
        admin->run(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}, {});
        test::addLoan(lib->loans(), QStringLiteral("1/1"), QStringLiteral("Hora"),
                      QStringLiteral("0"));
        tx.commit();
        FAIL() << "wrote on a connection the server ended";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.serverFault(), Fault::Lost) << e.what();
        EXPECT_TRUE(storeErrorText(e).startsWith(
            QStringLiteral("Spojenie so serverom databázy knižnice sa prerušilo")));
    }
    Database check(server->connect(), DbKind::Loans);
    EXPECT_EQ(count(check, QStringLiteral("Vypozicky")), 0);
    // Back at work: the walk and a save go through again.
    lib->loans().moveFirst();
    EXPECT_TRUE(lib->loans().eof());
    test::addLoan(lib->loans(), QStringLiteral("1/1"), QStringLiteral("Les"), QStringLiteral("0"));
    EXPECT_EQ(count(check, QStringLiteral("Vypozicky")), 1);
}

// The server ended an idle connection (it restarted while the librarian was away): the next
// read connects again instead of failing.
TEST(ServerRecords, AnIdleConnectionTheServerEndedIsReopenedForTheNextRead)
{
    BRELOVA_REQUIRE_SERVER(server);
    std::shared_ptr<ServerConnection> c = server->connect();
    auto lib = Library::openServer(c);
    test::addLoan(lib->loans(), QStringLiteral("1/1"), QStringLiteral("Les"), QStringLiteral("0"));
    const qint64 pid =
        lib->loansDb().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    auto admin = server->connect();
    admin->run(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}, {});
    for (int i = 0; i < 500; ++i) {
        ServerConnection::Result r = admin->run(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}, {});
        if (Row(r.get(), 0).integer(0) == 0)
            break;
        QThread::msleep(10);
    }
    EXPECT_EQ(count(lib->loansDb(), QStringLiteral("Vypozicky")), 1);
    EXPECT_NE(lib->loansDb().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(), pid);
}

// The walk of a text index reads the server's index on the Slovak key page by page.
TEST(ServerRecords, TextWalksUseTheCollatedIndex)
{
    BRELOVA_REQUIRE_SERVER(server);
    Database db(server->connect(), DbKind::Titles);
    db.exec(QStringLiteral("INSERT INTO Knihy (Titul) SELECT 'Titul ' || g FROM "
                           "generate_series(1, 5000) AS g"));
    db.exec(QStringLiteral("ANALYZE Knihy"));
    QString plan;
    db.query(QStringLiteral("EXPLAIN SELECT rowid, Titul FROM Knihy WHERE "
                            "((COALESCE(Titul, '') COLLATE sk_ci), rowid) > (?, ?) ORDER BY "
                            "(COALESCE(Titul, '') COLLATE sk_ci), rowid LIMIT 256"),
             {QStringLiteral("Titul 2"), 10}, [&](const Row& r) { plan += r.text(0) + u'\n'; });
    EXPECT_TRUE(plan.contains(QStringLiteral("Index Scan using \"Knihy_Titul\"")))
        << qPrintable(plan);
    EXPECT_FALSE(plan.contains(QStringLiteral("Sort"))) << qPrintable(plan);
}

// The server's sk_ci orders the hard cases of Slovak exactly as the program's collator does:
// ch after h, the letters with a caron of their own, ä and ô, letter case, blanks, digits,
// empty and absent text; equal keys by rowid.
TEST(ServerRecords, TheServersSlovakOrderIsTheProgramsOrder)
{
    BRELOVA_REQUIRE_SERVER(server);
    const QStringList words{
        u"chata"_s,  u"Hora"_s,  u"hora"_s,  u"HORA"_s,  u"cesta"_s, u"Čaj"_s,  u"čaj"_s,
        u"Cibula"_s, u"dom"_s,   u"Ďateľ"_s, u"dzbán"_s, u"džús"_s,  u"Dž"_s,   u"ďaleko"_s,
        u"ihla"_s,   u"Ihla"_s,  u"ja"_s,    u"jä"_s,    u"ján"_s,   u"Ján"_s,  u"kôň"_s,
        u"kon"_s,    u"koň"_s,   u"Lúka"_s,  u"ľan"_s,   u"Lan"_s,   u"ĺ"_s,    u"mäso"_s,
        u"maso"_s,   u"Ňuňo"_s,  u"nos"_s,   u"ó"_s,     u"ô"_s,     u"o"_s,    u"Rak"_s,
        u"Ŕ"_s,      u"ruža"_s,  u"šál"_s,   u"sál"_s,   u"Sal"_s,   u"ťava"_s, u"tava"_s,
        u"Ťava"_s,   u"úžina"_s, u"uzol"_s,  u"vlak"_s,  u"ý"_s,     u"y"_s,    u"žaba"_s,
        u"zajac"_s,  u"Žaba"_s,  u"a b"_s,   u"ab"_s,    u"a  b"_s,  u"1"_s,    u"10"_s,
        u"2"_s,      u"A1"_s,    u"a10"_s,   u"a2"_s,    u""_s,      u" "_s,    u"CH"_s,
        u"Ch"_s,     u"cH"_s,    u"h"_s,     u"i"_s,     u"C"_s,     u"Č"_s,    u"D"_s};
    Database db(server->connect(), DbKind::Loans);
    RecordSet rs(db, QStringLiteral("Vypozicky"));
    for (const QString& w : words)
        test::addLoan(rs, QStringLiteral("1"), w, QStringLiteral("0"));
    test::addLoan(rs, QStringLiteral("1"), QString(), QStringLiteral("0")); // absent: as ""
    QStringList expected = words;
    expected << QString();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return slovakCompare(a, b) < 0; });
    rs.setIndex(QStringLiteral("Titul"));
    EXPECT_EQ(test::walkField(rs, QStringLiteral("Titul")), expected);
    // And a seek finds what the collator calls equal, the first of them.
    for (const QString& key : {u"HORA"_s, u"cH"_s, u"TAVA"_s, u"ťAVA"_s, u"kÔň"_s}) {
        rs.seek(key);
        const auto first = std::find_if(expected.begin(), expected.end(), [&](const QString& w) {
            return slovakCompare(w, key) == 0;
        });
        ASSERT_NE(first, expected.end()) << qPrintable(key);
        EXPECT_FALSE(rs.noMatch()) << qPrintable(key);
        EXPECT_EQ(rs.text(QStringLiteral("Titul")), *first) << qPrintable(key);
    }
}

// Parameters bind as SQLite binds them: a missing value is null, a value too many is not used.
TEST(ServerRecords, ParametersBindAsOnSqlite)
{
    BRELOVA_REQUIRE_SERVER(server);
    Database db(server->connect(), DbKind::Titles);
    db.exec(QStringLiteral("INSERT INTO Knihy (Titul, Typ) VALUES (?, ?)"), {u"Les"_s});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Knihy WHERE Typ IS NULL")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Knihy WHERE Titul = ?"),
                        {u"Les"_s, u"navyše"_s})
                  .toInt(),
              1);
    // Bytes go as they are, numbers and texts as the column takes them.
    db.exec(QStringLiteral("INSERT INTO Subory (Nazov, Obsah) VALUES (?, ?)"),
            {u"id.inf"_s, QByteArray("\x00\x9d\r\n", 4)});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Obsah FROM Subory")).toByteArray(),
              QByteArray("\x00\x9d\r\n", 4));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT ID FROM Knihy WHERE Typ IS NULL AND rowid = ID")).typeId(),
        QMetaType::LongLong);
}
