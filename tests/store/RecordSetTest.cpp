/*
 * Tests RecordSet, the cursor over one table with an index, against SQLite files and a test server
 * with the same cases. StoreFixture opens loans, borrowers and titles; most cases add records,
 * choose an index and compare a walk, a seek or a set-based read with an order worked out here. A
 * further connection from elsewhere() shows what was really committed and whether a lock is still
 * held. Writes go through addNew() or edit(), then setField(), then update().
 */
#include "store/RecordSet.h"
#include "StoreTestUtil.h"
#include "store/Slovak.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sqlite3.h>

using namespace brelova;
using namespace brelova::store;
using namespace Qt::StringLiterals;
using test::addBorrower;
using test::addLoan;
using test::walkField;
using test::walkRowids;

namespace {

const QString kLoans = QStringLiteral("Vypozicky");

// Every case runs on the SQLite files and on the test server (skipped without one).
struct StoreFixture : ::testing::TestWithParam<test::Engine>
{
    // The members are set up from top to bottom and each uses those above it: folder, paths,
    // server, connection, databases, record sets. They are destroyed the other way round, so a
    // record set goes before its database and the folder goes last. Keep this order when adding
    // one.
    test::TempProgramFolder folder;
    QString titlesPath = folder.dataFile(QStringLiteral("Knihy.mdb"));
    QString borrowersPath = folder.dataFile(QStringLiteral("KnUziv.mdb"));
    QString loansPath = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    // Stays null for the SQLite run and also when make() finds no server; SetUp() tells the two
    // apart.
    std::unique_ptr<test::TestServer> server =
        GetParam() == test::Engine::Server ? test::TestServer::make() : nullptr;
    // The library's three tables share one connection on the server, as a Library's do.
    std::shared_ptr<ServerConnection> connection = server ? server->connect() : nullptr;
    // A null connection makes open() take the SQLite file. The owner stands before the reference
    // to it, which is bound when the fixture is built.
    std::unique_ptr<Database> loansOwn = open(DbKind::Loans, connection);
    Database& loansDb = *loansOwn;
    RecordSet loans{loansDb, kLoans};
    std::unique_ptr<Database> borrowersOwn = open(DbKind::Borrowers, connection);
    Database& borrowersDb = *borrowersOwn;
    RecordSet borrowers{borrowersDb, QStringLiteral("Uzivatelia")};
    std::unique_ptr<Database> titlesOwn = open(DbKind::Titles, connection);
    Database& titlesDb = *titlesOwn;
    RecordSet titles{titlesDb, QStringLiteral("Knihy")};

    void SetUp() override
    {
        // In a server run without a server the members above have opened the SQLite files instead.
        // Stopping here keeps the case from passing as a server run it was not; where a server is
        // required it fails instead of being skipped.
        if (GetParam() == test::Engine::Server && !server) {
            if (test::TestServer::required())
                FAIL() << "BRELOVA_TEST_PG is not set";
            GTEST_SKIP() << "no test server (BRELOVA_TEST_PG)";
        }
    }

    bool onServer() const { return server != nullptr; }

    // With a connection the Database works on the server and shares it with the others given the
    // same one; without, it opens the kind's own file in the temporary folder.
    std::unique_ptr<Database> open(DbKind kind, const std::shared_ptr<ServerConnection>& c)
    {
        if (c)
            return std::make_unique<Database>(c, kind);
        return std::make_unique<Database>(folder.dataFile(databaseDef(kind).fileName), kind);
    }

    // Another program instance, or another workstation: a connection of its own.
    std::unique_ptr<Database> elsewhere(DbKind kind)
    {
        // Asks for a new connection on each call. Using the fixture's own would make uncommitted
        // changes visible and hide locks.
        return open(kind, server ? server->connect() : nullptr);
    }

    qint64 addTitle(const QString& titul, const QVariant& typ = 0)
    {
        titles.addNew();
        // The counter is read between addNew() and update(), as the code under test promises that
        // it is known before the save.
        const qint64 id = titles.field(QStringLiteral("ID")).toLongLong();
        titles.setField(QStringLiteral("Titul"), titul);
        titles.setField(QStringLiteral("Typ"), typ);
        titles.update();
        return id;
    }

    // What another program instance sees: a connection of its own.
    QStringList walkElsewhere(const QString&, DbKind kind, const QString& table,
                              const QString& index, const QString& field)
    {
        // Opened only now, after the caller's writes, so it has no order or count kept from
        // earlier.
        const auto other = elsewhere(kind);
        RecordSet rs(*other, table);
        rs.setIndex(index);
        return walkField(rs, field);
    }
};

} // namespace

// Checks that addNew() already fixes the ID: it is larger than the one before, stays the same on a
// second reading and after the save, and is the one another connection finds.
TEST_P(StoreFixture, CounterIsReadableBeforeSaveIncreasesAndIsKept)
{
    qint64 last = 0;
    for (int i = 0; i < 5; ++i) {
        loans.addNew();
        const qint64 before = loans.field(QStringLiteral("ID")).toLongLong();
        EXPECT_GT(before, last);
        EXPECT_TRUE(loans.isNull(QStringLiteral("Titul"))) << "fields not set stay absent";
        loans.setField(QStringLiteral("Titul"), QStringLiteral("Kniha %1").arg(i));
        loans.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
        // Reading the field again must not draw a new number.
        EXPECT_EQ(loans.field(QStringLiteral("ID")).toLongLong(), before);
        loans.update();
        EXPECT_EQ(loans.field(QStringLiteral("ID")).toLongLong(), before);
        EXPECT_EQ(loans.text(QStringLiteral("Titul")), QStringLiteral("Kniha %1").arg(i));
        last = before;
    }
    // Another instance sees every saved loan under the ID read before its save, last in "ID".
    const QStringList ids =
        walkElsewhere(loansPath, DbKind::Loans, kLoans, QStringLiteral("ID"), QStringLiteral("ID"));
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(ids.last().toLongLong(), last);

    const qint64 t1 = addTitle(QStringLiteral("Prvá"));
    const qint64 t2 = addTitle(QStringLiteral("Druhá"));
    EXPECT_GT(t2, t1);
    // With the index "ID" the title added last has to be last in the walk, although "Druhá" comes
    // before "Prvá" by title.
    titles.setIndex(QStringLiteral("ID"));
    EXPECT_EQ(walkField(titles, QStringLiteral("Titul")).last(), QStringLiteral("Druhá"));
}

// Expected are c before č, "ch" after h, and equal texts in the order they were added: "hora",
// "HORA" and "Hora" differ only in case and so keep their places 2, 6 and 8 of the list.
TEST_P(StoreFixture, TextIndexWalksInSlovakOrderCaseIgnoredTiesByRowid)
{
    const QStringList added{"ihla", "hora", "chata", "Cibula", "Dobrý",
                            "HORA", "Čech", "Hora",  "cibula"};
    for (const QString& t : added)
        addLoan(loans, QStringLiteral("1"), t, QStringLiteral("0"));
    loans.setIndex(QStringLiteral("Titul"));
    const QStringList expected{"Cibula", "cibula", "Čech",  "Dobrý", "hora",
                               "HORA",   "Hora",   "chata", "ihla"};
    EXPECT_EQ(walkField(loans, QStringLiteral("Titul")), expected);
    EXPECT_EQ(walkElsewhere(loansPath, DbKind::Loans, kLoans, QStringLiteral("Titul"),
                            QStringLiteral("Titul")),
              expected);

    struct Case
    {
        QString key;
        QString found; // empty: no match
    };
    for (const Case& c : {Case{"HORA", "hora"}, Case{"čech", "Čech"}, Case{"CHATA", "chata"},
                          Case{"Cech", ""}, Case{"hor", ""}, Case{"ch", ""}}) {
        // A seek ignores case but neither accents nor length: "HORA" stops at "hora", the first of
        // the three equals, while "Cech" does not find "Čech" and "hor" finds no longer word.
        // After a miss the fields read as empty.
        loans.seek(c.key);
        EXPECT_EQ(loans.noMatch(), c.found.isEmpty()) << qPrintable(c.key);
        EXPECT_EQ(loans.text(QStringLiteral("Titul")), c.found) << qPrintable(c.key);
    }
}

TEST_P(StoreFixture, NumberIndexesOrderNumerically)
{
    // The codes run 0, 2, 4, 1, 3 and round again, so they are not in order when added, and they
    // are given as text to test the conversion.
    for (int i = 0; i < 12; ++i)
        addTitle(QStringLiteral("T%1").arg(i), QVariant(QString::number((i * 7) % 5)));
    titles.setIndex(QStringLiteral("ID"));
    QStringList ids = walkField(titles, QStringLiteral("ID"));
    QStringList expectedIds;
    for (int i = 1; i <= 12; ++i)
        expectedIds << QString::number(i);
    // Sorted as text the IDs would go 1, 10, 11, 12, 2.
    EXPECT_EQ(ids, expectedIds) << "2 before 10";
    titles.setIndex(QStringLiteral("Typ"));
    const QStringList typ = walkField(titles, QStringLiteral("Typ"));
    QStringList sorted = typ;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(typ, sorted);
    // The walk has just run past the last record, so there is no current one and the field gives
    // an invalid variant; after moveFirst() the stored type can be seen.
    EXPECT_EQ(titles.field(QStringLiteral("Typ")).typeId(), QMetaType::UnknownType);
    titles.moveFirst();
    EXPECT_EQ(titles.field(QStringLiteral("Typ")).typeId(), QMetaType::LongLong)
        << "a code given as text is stored as a number";

    // An absent value, a repeated one and a number given as text, in mixed order. The walk puts
    // the absent one first and then 2, 2, 10, 33, 100.
    for (const QVariant& v : {QVariant(10), QVariant(2), QVariant(), QVariant(100), QVariant(2),
                              QVariant(QStringLiteral("33"))})
        addLoan(loans, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0"),
                v.isValid() ? v : QVariant());
    loans.setIndex(QStringLiteral("TitulID"));
    EXPECT_EQ(walkField(loans, QStringLiteral("TitulID")),
              (QStringList{"", "2", "2", "10", "33", "100"}));
    loans.seek(QStringLiteral("10"));
    EXPECT_FALSE(loans.noMatch());
    EXPECT_EQ(loans.field(QStringLiteral("TitulID")).toLongLong(), 10);
    // A seek sets the position for going on: the record after 10 is 33 by number, where text order
    // would give 100.
    loans.moveNext();
    EXPECT_EQ(loans.field(QStringLiteral("TitulID")).toLongLong(), 33);
}

// The way the program lists one borrower's loans: seek to the first, then move on while the RC is
// the same. The seek has to land on the first of the equals, or loans would be missing.
TEST_P(StoreFixture, SeekRcThenWalkOnVisitsExactlyThatBorrowersLoans)
{
    const QStringList rcs{"850101/1234", "850101/1235", "900202/0001"};
    std::map<QString, QList<qint64>> expected;
    // One borrower with enough loans to cross every batch boundary of a walk.
    Database::WriteTransaction tx(loansDb);
    // Two borrowers get 70 loans each and the third 280, with their records interleaved in the
    // table. Every fourth loan is a returned one, which must not drop out of the list.
    for (int i = 0; i < 420; ++i) {
        const QString rc = i % 3 == 0 ? rcs[i % 2] : rcs[2];
        const QString vratene = i % 4 == 0 ? QStringLiteral("5.9.2002") : QStringLiteral("0");
        // The expected list grows in the order of adding, which is also the order by rowid that
        // ties in the index follow.
        expected[rc] << addLoan(loans, rc, QStringLiteral("Titul %1").arg(i), vratene);
    }
    tx.commit();
    loans.setIndex(QStringLiteral("RC"));
    for (const QString& rc : rcs) {
        loans.seek(rc);
        ASSERT_FALSE(loans.noMatch()) << qPrintable(rc);
        QList<qint64> seen;
        while (!loans.eof() && loans.text(QStringLiteral("RC")) == rc) {
            seen << loans.field(QStringLiteral("ID")).toLongLong();
            loans.moveNext();
        }
        EXPECT_EQ(seen, expected[rc]) << qPrintable(rc) << ": returned ones included, in order";
    }
    loans.seek(QStringLiteral("111111/1111"));
    EXPECT_TRUE(loans.noMatch());
    EXPECT_TRUE(loans.eof());
    EXPECT_TRUE(loans.isNull(QStringLiteral("RC")));
    // Moving on after a miss must not start from some earlier place.
    loans.moveNext();
    EXPECT_TRUE(loans.eof()) << "after a failed seek nothing follows";
}

// The same seek and walk on a number index. The 100 records with 7 lie between those with 6 and 8,
// so starting too early or stopping too late would both show.
TEST_P(StoreFixture, SeekOnANumberKeyThenWalkOnWhileEqual)
{
    QList<qint64> sevens;
    Database::WriteTransaction tx(loansDb);
    for (int i = 0; i < 300; ++i) {
        const int titulId = i % 3 == 0 ? 7 : (i % 3 == 1 ? 6 : 8);
        const qint64 id =
            addLoan(loans, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0"), titulId);
        if (titulId == 7)
            sevens << id;
    }
    tx.commit();
    loans.setIndex(QStringLiteral("TitulID"));
    loans.seek(QStringLiteral("7"));
    QList<qint64> seen;
    while (!loans.eof() && loans.field(QStringLiteral("TitulID")).toLongLong() == 7) {
        seen << loans.field(QStringLiteral("ID")).toLongLong();
        loans.moveNext();
    }
    EXPECT_EQ(seen, sevens);
    // The loop ends on the first record that no longer fits, and that one is still the current
    // record.
    EXPECT_EQ(loans.field(QStringLiteral("TitulID")).toLongLong(), 8);
}

// "0" marks a loan that is still open; the other values are dates kept as text. The dates begin
// with a digit from 1 to 9, so "0" sorts before them.
TEST_P(StoreFixture, OpenLoansComeFirstInIndexVratene)
{
    const QStringList values{"5.9.2002",  "0", "12.10.2002", "0", "1.1.2003",
                             "10.9.2002", "0", "30.6.2003",  "0"};
    for (const QString& v : values)
        addLoan(loans, QStringLiteral("1"), QStringLiteral("x"), v);
    loans.setIndex(QStringLiteral("Vratene"));
    const QStringList walk = walkField(loans, QStringLiteral("Vratene"));
    // Asserted first, as the loop compares by position and the number of open loans, 4 here, must
    // be the whole front part.
    ASSERT_EQ(walk.size(), values.size());
    const qsizetype open = values.count(QStringLiteral("0"));
    // Checks both directions at once: the first 4 places hold "0" and no later place does. The
    // order among the dates is left open.
    for (qsizetype i = 0; i < walk.size(); ++i)
        EXPECT_EQ(walk[i] == QLatin1String("0"), i < open) << i << ": " << qPrintable(walk[i]);
}

// Runs through stored order, written as an empty name, and the five indexes of the table; none may
// report a record or fail on an empty one.
TEST_P(StoreFixture, EmptyTableWalkVisitsNothingInEveryIndex)
{
    for (QString ix : {"", "ID", "RC", "TitulID", "Vratene", "Titul"}) {
        loans.setIndex(ix);
        EXPECT_EQ(loans.recordCount(), 0);
        loans.moveFirst();
        EXPECT_TRUE(loans.eof()) << qPrintable(ix);
        EXPECT_TRUE(walkField(loans, QStringLiteral("ID")).isEmpty());
        // Stored order has no key, and seek() without an index throws, so it is left out here.
        if (!ix.isEmpty()) {
            loans.seek(QStringLiteral("1"));
            EXPECT_TRUE(loans.noMatch()) << qPrintable(ix);
        }
    }
}

// One record is enough to tell a hit from a miss. It is the first in a new table, so its ID is 1.
TEST_P(StoreFixture, SeekThatFindsNothingSetsNoMatch)
{
    addLoan(loans, QStringLiteral("850101/1234"), QStringLiteral("Kniha"), QStringLiteral("0"), 5);
    struct Case
    {
        QString index;
        QString key;
        bool found;
    };
    // On number indexes the key is read as a number: "05" finds 5, while "abc" or an empty key is
    // a miss and not an error. On text the whole value has to match, so "850101/123" does not find
    // "850101/1234".
    const Case cases[] = {
        {"ID", "1", true},           {"ID", "2", false},      {"ID", "abc", false},
        {"ID", "", false},           {"TitulID", "5", true},  {"TitulID", "05", true},
        {"TitulID", "6", false},     {"TitulID", "x", false}, {"RC", "850101/1234", true},
        {"RC", "850101/123", false}, {"Vratene", "0", true},  {"Vratene", "1", false}};
    for (const Case& c : cases) {
        loans.setIndex(c.index);
        loans.seek(c.key);
        EXPECT_EQ(loans.noMatch(), !c.found) << qPrintable(c.index) << " " << qPrintable(c.key);
        // A miss also means the end: a loop that tests only eof() then does nothing instead of
        // working on a wrong record.
        EXPECT_EQ(loans.eof(), !c.found);
        EXPECT_EQ(loans.text(QStringLiteral("Titul")),
                  c.found ? QStringLiteral("Kniha") : QString());
    }
}

// Four records with a field absent, blank or filled. In "RC" the absent and the blank value come
// before "1" and "2"; in "TitulID" two records have no number and follow each other by rowid.
TEST_P(StoreFixture, AbsentValuesStandFirstInTextAndNumberIndexes)
{
    const qint64 a =
        addLoan(loans, QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("0"), 3);
    loans.addNew(); // nothing set: every field but the ID absent
    const qint64 empty = loans.field(QStringLiteral("ID")).toLongLong();
    loans.update();
    const qint64 b =
        addLoan(loans, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0"), 1);
    // RC is an empty text here, not absent, but no TitulID is given.
    const qint64 blank = addLoan(loans, QString(""), QStringLiteral("x"), QStringLiteral("0"));
    loans.setIndex(QStringLiteral("RC"));
    EXPECT_EQ(walkRowids(loans), (QList<qint64>{empty, blank, b, a}));
    loans.setIndex(QStringLiteral("TitulID"));
    EXPECT_EQ(walkRowids(loans), (QList<qint64>{empty, blank, b, a}));
    loans.setIndex(QString());
    // Without an index the records come in the order they were stored, whatever they hold.
    EXPECT_EQ(walkRowids(loans), (QList<qint64>{a, empty, b, blank}));
    loans.setIndex(QStringLiteral("ID"));
    loans.seek(QString::number(empty));
    EXPECT_TRUE(loans.isNull(QStringLiteral("RC")));
    EXPECT_TRUE(loans.isNull(QStringLiteral("KomuVratil")));
    // Reading a field the table does not have gives null, whereas writing to one throws, as
    // MisuseIsRefusedWithoutHarm shows.
    EXPECT_TRUE(loans.isNull(QStringLiteral("NoSuchField")));
}

// Every index kind against an order computed here, over enough records for several batches.
TEST_P(StoreFixture, WalksAreCompleteAndOrderedAcrossBatches)
{
    // The fixed seed gives the same records each run. The words mix accents, "Ch", an empty text
    // and pairs differing only in case or accent.
    std::mt19937 rng(7);
    const QStringList words{"Čaj",  "čaj",  "Cesta", "Hrad", "Chlieb", "ihla",
                            "Ústa", "Žaba", "",      "ábel", "Abel",   "zub"};
    struct Rec
    {
        qint64 id;
        QString titul;
        QVariant titulId;
    };
    std::vector<Rec> recs;
    Database::WriteTransaction tx(loansDb);
    for (int i = 0; i < 700; ++i) {
        // Twelve words, a third of them with a number from 0 to 4 behind, give at most 72
        // different titles for 700 records, so there are many ties to settle.
        const QString t = words[rng() % words.size()] +
                          (rng() % 3 ? QString() : QStringLiteral(" %1").arg(rng() % 5));
        const QVariant tid = rng() % 10 == 0 ? QVariant() : QVariant(int(rng() % 40));
        recs.push_back({addLoan(loans, QStringLiteral("1"), t, QStringLiteral("0"), tid), t, tid});
    }
    tx.commit();
    auto ids = [&](std::vector<Rec> v) {
        QList<qint64> out;
        for (const Rec& r : v)
            out << r.id;
        return out;
    };
    std::vector<Rec> byTitle = recs;
    // A stable sort leaves equal titles in the order they were added, which matches ties by rowid
    // in the index. A plain sort could swap them and fail a correct walk.
    std::stable_sort(byTitle.begin(), byTitle.end(), [](const Rec& a, const Rec& b) {
        return slovakCompare(a.titul, b.titul) < 0;
    });
    std::vector<Rec> byTitulId = recs;
    std::stable_sort(byTitulId.begin(), byTitulId.end(), [](const Rec& a, const Rec& b) {
        // Absent counts as -1, below the real values 0 to 39, to match absent values standing
        // first.
        const qint64 x = a.titulId.isValid() ? a.titulId.toLongLong() : -1;
        const qint64 y = b.titulId.isValid() ? b.titulId.toLongLong() : -1;
        return x < y;
    });
    loans.setIndex(QStringLiteral("Titul"));
    EXPECT_EQ(walkRowids(loans), ids(byTitle));
    loans.setIndex(QStringLiteral("TitulID"));
    EXPECT_EQ(walkRowids(loans), ids(byTitulId));
    loans.setIndex(QStringLiteral("ID"));
    // The counter rises with each add, so the index "ID" and stored order both give the list as it
    // was built.
    EXPECT_EQ(walkRowids(loans), ids(recs));
    loans.setIndex(QString());
    EXPECT_EQ(walkRowids(loans), ids(recs));
}

// After update() the current record stays the one edited, but its place in the index may be new,
// and moveNext() goes on from that new place.
TEST_P(StoreFixture, AfterUpdateTheWalkGoesOnFromTheSavedRecordsPlace)
{
    // TitulID is the code of the letter, 65 for "A" to 68 for "D", so both indexes start in the
    // same order.
    for (QString t : {"A", "B", "C", "D"})
        addLoan(loans, QStringLiteral("1"), t, QStringLiteral("0"), int(t[0].unicode()));
    struct Case
    {
        QString index;
        QString field;
        QVariant value;   // given to the second record of the walk
        QString nextText; // Titul of the record moveNext() gives then
    };
    // The edited record is "B". As "Zz" it becomes the last, so nothing follows; as "Ba" it stays
    // before "C". With TitulID 1 it moves to the front, and "A" is visited again. A change to a
    // field outside the index leaves the place as it was.
    const Case cases[] = {{"Titul", "KtoPozical", "x", "C"}, {"Titul", "Titul", "Zz", ""},
                          {"Titul", "Titul", "Ba", "C"},     {"TitulID", "Titul", "Bb", "C"},
                          {"TitulID", "TitulID", 1000, ""},  {"TitulID", "TitulID", 1, "A"},
                          {"ID", "Titul", "B2", "C"},        {"", "Titul", "B3", "C"}};
    for (const Case& c : cases) {
        const QString& field = c.field;
        loans.setIndex(c.index);
        loans.moveFirst();
        loans.moveNext();
        const qint64 edited = loans.currentRowId();
        loans.edit();
        loans.setField(field, c.value);
        loans.update();
        EXPECT_EQ(loans.currentRowId(), edited) << qPrintable(c.index);
        // An int comes back as a 64-bit number, so it is turned into one before the comparison.
        EXPECT_EQ(loans.field(field),
                  c.value.typeId() == QMetaType::Int ? QVariant(c.value.toLongLong()) : c.value);
        loans.moveNext();
        EXPECT_EQ(loans.text(QStringLiteral("Titul")), c.nextText)
            << qPrintable(c.index) << " " << qPrintable(field);
        // back to A, B, C, D with TitulID in step
        int k = 0;
        // The repair walks by ID, which these edits do not change. Walking by Titul or TitulID
        // would move records while they are being rewritten.
        loans.setIndex(QStringLiteral("ID"));
        loans.moveFirst();
        while (!loans.eof()) {
            loans.edit();
            loans.setField(QStringLiteral("Titul"), QString(QChar(u'A' + k)));
            loans.setField(QStringLiteral("TitulID"), int(u'A' + k));
            loans.update();
            ++k;
            loans.moveNext();
        }
    }
}

// Removes records while walking, with the count taken beforehand as the limit. After remove() the
// next moveNext() has to give the follower of the removed record, without skipping or repeating
// one.
TEST_P(StoreFixture, RemovingDuringACountedWalkVisitsEveryRecordOnce)
{
    for (QString ix : {"Titul", "TitulID", "ID", "", "Vratene"}) {
        std::mt19937 rng(11);
        QSet<qint64> keep, all;
        Database::WriteTransaction tx(loansDb);
        for (int i = 0; i < 200; ++i) {
            const bool returned = rng() % 2;
            const qint64 id = addLoan(
                loans, QStringLiteral("1"), QStringLiteral("T%1").arg(rng() % 50),
                returned ? QStringLiteral("5.9.2002") : QStringLiteral("0"), int(rng() % 20));
            all << id;
            if (!returned)
                keep << id;
        }
        tx.commit();
        loans.setIndex(ix);
        QSet<qint64> visited;
        // Taken before the loop, since recordCount() falls with each removal and the loop would
        // end too soon.
        const int n = loans.recordCount();
        loans.moveFirst();
        for (int i = 0; i < n; ++i) {
            // Asserted, because reaching the end early would mean that removals shifted the
            // position.
            ASSERT_FALSE(loans.eof()) << qPrintable(ix) << " at " << i;
            visited << loans.currentRowId();
            if (loans.text(QStringLiteral("Vratene")) != QLatin1String("0"))
                loans.remove();
            loans.moveNext();
        }
        EXPECT_TRUE(loans.eof());
        // A set alone would not show a record visited twice; together with exactly n steps it
        // does, as n visits to n different records leave no room for a repeat.
        EXPECT_EQ(visited, all) << qPrintable(ix);
        EXPECT_EQ(loans.recordCount(), keep.size());
        loans.setIndex(QStringLiteral("ID"));
        const QList<qint64> left = walkRowids(loans);
        EXPECT_EQ(QSet<qint64>(left.begin(), left.end()), keep);
        // Empties the table for the next index, whose records would otherwise mix with those kept.
        loansDb.exec(QStringLiteral("DELETE FROM Vypozicky"));
    }
}

// Tries both ways to a second record with the same RC, a new record and an edit, and checks that
// neither leaves a trace in the data or a lock.
TEST_P(StoreFixture, SecondBorrowerWithTheSameRcIsRefusedAndNothingChanges)
{
    addBorrower(borrowers, QStringLiteral("850101/1234"), QStringLiteral("Ján"),
                QStringLiteral("Hraško"));
    addBorrower(borrowers, QStringLiteral("900202/0001"), QStringLiteral("Eva"),
                QStringLiteral("Malá"));
    // On SQLite the whole file is compared by hash, so not even an unrelated byte may change. On
    // the server there is no file, and the walk below has to do.
    const QByteArray before = onServer() ? QByteArray() : test::sha256Of(borrowersPath);

    borrowers.addNew();
    borrowers.setField(QStringLiteral("RC"), QStringLiteral("850101/1234"));
    borrowers.setField(QStringLiteral("Meno"), QStringLiteral("Druhý"));
    EXPECT_THROW(borrowers.update(), DuplicateKeyError);
    // The failed save also ends the adding: the values set are dropped and the record set can be
    // used again without cancelUpdate().
    EXPECT_FALSE(borrowers.editing());
    EXPECT_EQ(borrowers.recordCount(), 2);

    borrowers.setIndex(QStringLiteral("RC"));
    borrowers.seek(QStringLiteral("900202/0001"));
    borrowers.edit();
    borrowers.setField(QStringLiteral("RC"), QStringLiteral("850101/1234"));
    EXPECT_THROW(borrowers.update(), DuplicateKeyError);

    EXPECT_EQ(walkElsewhere(borrowersPath, DbKind::Borrowers, QStringLiteral("Uzivatelia"),
                            QStringLiteral("RC"), QStringLiteral("Meno")),
              (QStringList{"Ján", "Eva"}));
    if (!onServer()) {
        EXPECT_EQ(test::sha256Of(borrowersPath), before);
    }
    // The failed saves hold no lock: another instance writes at once.
    const auto otherOwn = elsewhere(DbKind::Borrowers);
    Database& other = *otherOwn;
    // With no waiting time a lock left behind gives an error at once instead of a slow success.
    other.setBusyTimeout(0);
    RecordSet rs(other, QStringLiteral("Uzivatelia"));
    EXPECT_NO_THROW(addBorrower(rs, QStringLiteral("111111/1111"), QStringLiteral("Ivo"),
                                QStringLiteral("Nový")));
}

TEST_P(StoreFixture, CancelledOrAbandonedAddLeavesNothing)
{
    addLoan(loans, QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("0"));
    // Three ways to leave an unsaved record: by cancelling, by moving away and by changing the
    // index. After each of them update() has nothing to save and throws.
    for (int way = 0; way < 3; ++way) {
        loans.addNew();
        loans.setField(QStringLiteral("Titul"), QStringLiteral("zrušené"));
        EXPECT_EQ(loans.recordCount(), 1) << "an unsaved record is not counted";
        if (way == 0)
            loans.cancelUpdate();
        else if (way == 1)
            loans.moveFirst();
        else
            loans.setIndex(QStringLiteral("Titul"));
        EXPECT_FALSE(loans.editing());
        EXPECT_EQ(loans.recordCount(), 1);
        EXPECT_THROW(loans.update(), StoreError);
    }
    {
        RecordSet second(loansDb, kLoans);
        // The fourth way: the record set goes out of scope in the middle of adding, and its
        // destructor must neither save the record nor keep a lock.
        second.addNew(); // destroyed while adding
    }
    EXPECT_EQ(walkElsewhere(loansPath, DbKind::Loans, kLoans, QStringLiteral("Titul"),
                            QStringLiteral("Titul")),
              QStringList{"a"});
    const auto otherOwn = elsewhere(DbKind::Loans);
    Database& other = *otherOwn;
    other.setBusyTimeout(0);
    RecordSet rs(other, kLoans);
    // Must work without waiting, which shows that none of the abandoned adds left a transaction
    // open.
    EXPECT_NO_THROW(addLoan(rs, QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("0")));
}

// Inside a WriteTransaction update() saves but does not commit; other connections see the records
// only after the caller's commit().
TEST_P(StoreFixture, InsideTheCallersTransactionTheCallerCommits)
{
    const auto otherOwn = elsewhere(DbKind::Loans);
    Database& other = *otherOwn;
    RecordSet seen(other, kLoans);
    {
        Database::WriteTransaction tx(loansDb);
        addLoan(loans, QStringLiteral("1"), QStringLiteral("Alfa"), QStringLiteral("0"));
        addLoan(loans, QStringLiteral("1"), QStringLiteral("Beta"), QStringLiteral("0"));
        EXPECT_TRUE(loansDb.inTransaction());
        // Uses the second connection on purpose, as the first one sees its own uncommitted
        // records.
        EXPECT_EQ(seen.recordCount(), 0) << "not committed by update()";
        tx.commit();
    }
    EXPECT_FALSE(loansDb.inTransaction());
    EXPECT_EQ(seen.recordCount(), 2);

    // Rolled back by the caller: the order that the walk built inside is not kept.
    loans.setIndex(QStringLiteral("Titul"));
    {
        // Has no commit(), so its end undoes the added and the renamed record. The walk inside
        // builds an order with "Omega" that must be thrown away with them.
        Database::WriteTransaction tx(loansDb);
        addLoan(loans, QStringLiteral("1"), QStringLiteral("Gama"), QStringLiteral("0"));
        loans.moveFirst();
        loans.seek(QStringLiteral("Alfa"));
        loans.edit();
        loans.setField(QStringLiteral("Titul"), QStringLiteral("Omega"));
        loans.update();
        EXPECT_EQ(walkField(loans, QStringLiteral("Titul")),
                  (QStringList{"Beta", "Gama", "Omega"}));
    }
    // An order kept from inside the transaction would still give Gama or Omega here.
    EXPECT_EQ(walkField(loans, QStringLiteral("Titul")), (QStringList{"Alfa", "Beta"}));
    EXPECT_EQ(seen.recordCount(), 2);
}

// A refused save must not take the caller's earlier work with it: "1/1" was saved before the
// failure and "2/2" after it, and both are there after the commit.
TEST_P(StoreFixture, DuplicateInsideTheCallersTransactionUndoesOnlyThatSave)
{
    Database::WriteTransaction tx(borrowersDb);
    addBorrower(borrowers, QStringLiteral("1/1"), QStringLiteral("Prvý"), QStringLiteral("A"));
    borrowers.addNew();
    borrowers.setField(QStringLiteral("RC"), QStringLiteral("1/1"));
    EXPECT_THROW(borrowers.update(), DuplicateKeyError);
    EXPECT_TRUE(borrowersDb.inTransaction()) << "the caller's transaction goes on";
    addBorrower(borrowers, QStringLiteral("2/2"), QStringLiteral("Druhý"), QStringLiteral("B"));
    tx.commit();
    EXPECT_EQ(walkElsewhere(borrowersPath, DbKind::Borrowers, QStringLiteral("Uzivatelia"),
                            QStringLiteral("RC"), QStringLiteral("RC")),
              (QStringList{"1/1", "2/2"}));
}

// The order kept for own writes is patched, not rebuilt: it must equal a fresh one after any
// mix of adds, edits and removes, and of commits by another instance.
TEST_P(StoreFixture, OwnWritesKeepTheOrderExactlyAsARebuild)
{
    // The fixed seed makes a failing step number repeatable.
    std::mt19937 rng(3);
    const QStringList words{"Čaj", "čaj", "Cesta", "Hrad", "Chlieb", "ihla", "", "Žaba"};
    const auto otherDbOwn = elsewhere(DbKind::Loans);
    Database& otherDb = *otherDbOwn;
    RecordSet other(otherDb, kLoans);
    loans.setIndex(QStringLiteral("Titul"));
    for (int step = 0; step < 150; ++step) {
        const int n = loans.recordCount();
        // Of ten values four add, three edit, two remove and one lets the other instance add. An
        // empty table always gets an add, since the other branches need a record or, as rng() % n
        // does, a count above zero.
        const unsigned op = rng() % 10;
        if (n == 0 || op < 4) {
            addLoan(loans, QStringLiteral("1"), words[rng() % words.size()], QStringLiteral("0"));
        } else if (op < 7) {
            loans.moveFirst();
            // Moves on by 0 to n - 1 records, so it ends on a record and not behind the last one.
            for (unsigned k = rng() % unsigned(n); k > 0; --k)
                loans.moveNext();
            loans.edit();
            loans.setField(QStringLiteral("Titul"), words[rng() % words.size()]);
            loans.update();
        } else if (op < 9) {
            // Looks for a word that may not be there; then this step changes nothing and only the
            // comparison runs.
            loans.seek(words[rng() % words.size()]);
            if (!loans.noMatch())
                loans.remove();
        } else {
            addLoan(other, QStringLiteral("2"), words[rng() % words.size()], QStringLiteral("0"));
        }
        // A new connection has no order kept from before, so its walk is a true rebuild. Asserted
        // at each step, so the first change that breaks the order is the one reported.
        ASSERT_EQ(walkRowids(loans),
                  [&] {
                      const auto freshOwn = elsewhere(DbKind::Loans);
                      Database& fresh = *freshOwn;
                      RecordSet rs(fresh, kLoans);
                      rs.setIndex(QStringLiteral("Titul"));
                      return walkRowids(rs);
                  }())
            << "step " << step;
    }
}

TEST_P(StoreFixture, AnotherInstancesCommitsAreSeenOnTheNextWalk)
{
    const auto otherDbOwn = elsewhere(DbKind::Titles);
    Database& otherDb = *otherDbOwn;
    RecordSet other(otherDb, QStringLiteral("Knihy"));
    other.setIndex(QStringLiteral("Titul"));
    titles.setIndex(QStringLiteral("Titul"));
    addTitle(QStringLiteral("Dobrý"));
    addTitle(QStringLiteral("Hora"));
    // This walk makes the other record set build its order, so the checks below test whether it
    // notices later commits and not a first reading.
    EXPECT_EQ(walkField(other, QStringLiteral("Titul")), (QStringList{"Dobrý", "Hora"}));

    addTitle(QStringLiteral("Čaj"));
    EXPECT_EQ(other.recordCount(), 3);
    EXPECT_EQ(walkField(other, QStringLiteral("Titul")), (QStringList{"Čaj", "Dobrý", "Hora"}));
    titles.seek(QStringLiteral("Hora"));
    titles.edit();
    titles.setField(QStringLiteral("Titul"), QStringLiteral("Chata"));
    titles.update();
    // "Chata" comes after "Dobrý" because "ch" sorts behind h.
    EXPECT_EQ(walkField(other, QStringLiteral("Titul")), (QStringList{"Čaj", "Dobrý", "Chata"}));
    titles.seek(QStringLiteral("Dobrý"));
    titles.remove();
    EXPECT_EQ(other.recordCount(), 2);
    EXPECT_EQ(walkField(other, QStringLiteral("Titul")), (QStringList{"Čaj", "Chata"}));
    other.setIndex(QStringLiteral("ID"));
    // Only IDs 1 to 3 were given out, so 2 + 10 = 12 cannot exist.
    other.seek(QString::number(titles.recordCount() + 10));
    EXPECT_TRUE(other.noMatch());
    // and the other way round, on a walk that was built before
    EXPECT_EQ(walkField(titles, QStringLiteral("Titul")), (QStringList{"Čaj", "Chata"}));
    // This time the record set that had only been reading writes, and the one that had been
    // writing must give up its kept order.
    other.addNew();
    other.setField(QStringLiteral("Titul"), QStringLiteral("Ako"));
    other.update();
    EXPECT_EQ(walkField(titles, QStringLiteral("Titul")), (QStringList{"Ako", "Čaj", "Chata"}));
}

// A record that another instance removed, or replaced under the same rowid (borrowers have no
// counter, so the next one gets the rowid of the last one removed), is never written over.
TEST_P(StoreFixture, ARecordChangedByAnotherInstanceIsNotOverwritten)
{
    if (onServer())
        GTEST_SKIP() << "the server never gives a rowid again (see ServerTest)";
    addBorrower(borrowers, QStringLiteral("1/1"), QStringLiteral("Ján"), QStringLiteral("A"));
    addBorrower(borrowers, QStringLiteral("2/2"), QStringLiteral("Eva"), QStringLiteral("B"));
    const auto otherDbOwn = elsewhere(DbKind::Borrowers);
    Database& otherDb = *otherDbOwn;
    RecordSet other(otherDb, QStringLiteral("Uzivatelia"));
    other.setIndex(QStringLiteral("RC"));

    // The other instance's change comes before edit(), between edit() and update(), or before
    // remove(). In each case the call that would touch the replaced record has to throw.
    for (int way = 0; way < 3; ++way) {
        borrowers.setIndex(QStringLiteral("RC"));
        borrowers.seek(QStringLiteral("2/2"));
        ASSERT_FALSE(borrowers.noMatch());
        const qint64 rowid = borrowers.currentRowId();
        if (way == 1)
            borrowers.edit(); // the change comes between edit() and update()
        other.seek(QStringLiteral("2/2"));
        other.remove();
        addBorrower(other, QStringLiteral("3/3"), QStringLiteral("Iná"), QStringLiteral("C"));
        other.seek(QStringLiteral("3/3"));
        // Without the reused rowid the record would simply be missing, and the harder case, a
        // different borrower under the same number, would go untested.
        ASSERT_EQ(other.currentRowId(), rowid) << "the rowid was given again";
        // Taken after the other instance's writes, so any later difference could only come from
        // the refused call.
        const QByteArray before = test::sha256Of(borrowersPath);
        if (way == 0) {
            EXPECT_THROW(borrowers.edit(), StoreError);
        } else if (way == 1) {
            borrowers.setField(QStringLiteral("Meno"), QStringLiteral("Prepísaná"));
            EXPECT_THROW(borrowers.update(), StoreError);
        } else {
            EXPECT_THROW(borrowers.remove(), StoreError);
        }
        EXPECT_FALSE(borrowers.editing());
        EXPECT_EQ(test::sha256Of(borrowersPath), before) << way;
        // back to the start
        other.seek(QStringLiteral("3/3"));
        // Puts "2/2" back as the last record, so the next round starts from the same two
        // borrowers.
        other.remove();
        addBorrower(other, QStringLiteral("2/2"), QStringLiteral("Eva"), QStringLiteral("B"));
    }
}

// Nothing holds a lock between two calls: after a walk stopped half-way in any index, another
// instance writes without waiting.
TEST_P(StoreFixture, AHalfDoneWalkHoldsNoLock)
{
    // 600 records, so that 300 steps stop well inside each walk, with records still to be read.
    Database::WriteTransaction tx(loansDb);
    for (int i = 0; i < 600; ++i)
        addLoan(loans, QStringLiteral("R%1").arg(i % 7), QStringLiteral("T%1").arg(i % 11),
                QStringLiteral("0"), i % 13);
    tx.commit();
    const auto otherDbOwn = elsewhere(DbKind::Loans);
    Database& otherDb = *otherDbOwn;
    // No waiting: a lock held by the stopped walk makes the other instance's add throw at once.
    otherDb.setBusyTimeout(0);
    RecordSet other(otherDb, kLoans);
    for (QString ix : {"", "ID", "RC", "TitulID", "Titul"}) {
        loans.setIndex(ix);
        loans.moveFirst();
        for (int i = 0; i < 300; ++i)
            loans.moveNext();
        ASSERT_FALSE(loans.eof());
        // A seek may leave a statement open just like a walk, so it is tried too where there is an
        // index. Hit or miss does not matter here.
        if (!ix.isEmpty())
            loans.seek(QStringLiteral("3"));
        EXPECT_NO_THROW(
            addLoan(other, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("0")))
            << qPrintable(ix);
        // The result is not needed; the call is made to see whether counting leaves a lock.
        loans.recordCount();
        EXPECT_NO_THROW(
            addLoan(other, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("0")));
    }
    if (onServer())
        return;
    // The check itself can fail: a statement left stepping does block the other instance.
    sqlite3_stmt* st = loansDb.prepare(QStringLiteral("SELECT * FROM Vypozicky"));
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    try {
        addLoan(other, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("0"));
        ADD_FAILURE() << "the write went through a read lock";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.isBusy()) << e.what();
    }
    // Ends the statement and with it the lock, which the last add proves. It also has to go before
    // the fixture closes the connection.
    sqlite3_finalize(st);
    EXPECT_NO_THROW(addLoan(other, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("0")));
}

// Both instances add and one removes, and after each step both must give the same exact count, so
// neither may rely on a number kept from its own writes.
TEST_P(StoreFixture, RecordCountIsExact)
{
    const auto otherDbOwn = elsewhere(DbKind::Loans);
    Database& otherDb = *otherDbOwn;
    RecordSet other(otherDb, kLoans);
    int expected = 0;
    for (int i = 0; i < 40; ++i) {
        // Every fourth step removes, after three adds, so the table is not empty then. Of 40 steps
        // 30 add and 10 remove, which ends at 20.
        if (i % 4 == 3) {
            other.moveFirst();
            other.remove();
            --expected;
        } else {
            addLoan(i % 2 ? loans : other, QStringLiteral("1"), QStringLiteral("x"),
                    QStringLiteral("0"));
            ++expected;
        }
        ASSERT_EQ(loans.recordCount(), expected);
        ASSERT_EQ(other.recordCount(), expected);
    }
}

// Wrong calls have to throw and leave the record set usable. "Autor" is neither an index nor a
// field of the loans, and the titles table is refused although on the server both kinds share one
// connection.
TEST_P(StoreFixture, MisuseIsRefusedWithoutHarm)
{
    EXPECT_THROW(loans.setIndex(QStringLiteral("Autor")), StoreError);
    EXPECT_THROW({ RecordSet rs(loansDb, QStringLiteral("Knihy")); }, StoreError);
    loans.setIndex(QString());
    // Stored order has no key to look for.
    EXPECT_THROW(loans.seek(QStringLiteral("1")), StoreError);
    EXPECT_THROW(loans.edit(), StoreError) << "no current record";
    EXPECT_THROW(loans.remove(), StoreError);
    // Writing a field needs addNew() or edit() first.
    EXPECT_THROW(loans.setField(QStringLiteral("Titul"), QStringLiteral("x")), StoreError);
    loans.addNew();
    // The counter is given by the store; setting it by hand could collide with a number given out
    // later.
    EXPECT_THROW(loans.setField(QStringLiteral("ID"), 5), StoreError);
    EXPECT_THROW(loans.setField(QStringLiteral("Autor"), QStringLiteral("x")), StoreError);
    loans.cancelUpdate();
    EXPECT_EQ(loans.recordCount(), 0);
}

// The set-based query gives the rows a walk in the current index visits, in the same order,
// for every kind of index: Slovak text order with case ignored and ties by rowid, numbers with
// absent values first, the counter, and stored order.
TEST_P(StoreFixture, SelectInOrderFollowsTheWalkOfEveryIndex)
{
    // Holds texts differing in case only, an exact repeat, accents and "ch". Two of the ten codes
    // are absent, and the rest repeat.
    const QStringList names{u"čaj"_s,   u"Cesta"_s, u"chata"_s, u"Hora"_s, u"cesta"_s,
                            u"Ďateľ"_s, u"dom"_s,   u"CHATA"_s, u"iné"_s,  u"Cesta"_s};
    const QVariantList types{3, QVariant(), 1, 3, 0, QVariant(), 2, 1, 0, 3};
    for (int i = 0; i < names.size(); ++i)
        addTitle(names[i], types[i]);
    // The row's last column is the rowid, behind the table's own columns, whichever of those were
    // asked for.
    const auto rowidOf = [](const Row& row) { return row.integer(row.columnCount() - 1); };
    for (const QString& index : {u"Titul"_s, u"Typ"_s, u"ID"_s, QString()}) {
        SCOPED_TRACE(index.toStdString());
        titles.setIndex(index);
        const QList<qint64> walked = walkRowids(titles);
        const std::vector<qint64> all = titles.selectInOrder({}, {}, rowidOf);
        EXPECT_EQ(QList<qint64>(all.begin(), all.end()), walked);
        // Read in rowid ranges of two rows on several threads: the same.
        const std::vector<qint64> inParts = titles.selectInOrderInParts({}, {}, rowidOf, 2);
        EXPECT_EQ(QList<qint64>(inParts.begin(), inParts.end()), walked);

        // Filtered: the walk's order with the other rows left out.
        QList<qint64> expected;
        titles.moveFirst();
        // Counts the steps and tests for a small 'a', as the SQL condition below does: replace()
        // respects case, so "CHATA" is left out of both lists.
        for (int i = 0; i < titles.recordCount(); ++i, titles.moveNext())
            if (titles.text(u"Titul"_s).contains(u'a'))
                expected << titles.currentRowId();
        const std::vector<qint64> some =
            titles.selectInOrder(u"replace(Titul, ?, '') <> Titul"_s, {u"a"_s}, rowidOf);
        EXPECT_EQ(QList<qint64>(some.begin(), some.end()), expected);
        // The filter and the division into ranges together: parts that lose different numbers of
        // rows still have to be merged into the walk's order.
        const std::vector<qint64> someInParts =
            titles.selectInOrderInParts(u"replace(Titul, ?, '') <> Titul"_s, {u"a"_s}, rowidOf, 2);
        EXPECT_EQ(QList<qint64>(someInParts.begin(), someInParts.end()), expected);
    }
    // The columns reach the callback by the table's column order.
    titles.setIndex(u"Titul"_s);
    const int titul = int(titles.table().columnNames().indexOf(u"Titul"_s));
    const std::vector<QString> texts = titles.selectInOrder(
        u"Titul = ?"_s, {u"Cesta"_s}, [&](const Row& row) { return row.text(titul); });
    // The equals sign compares exactly, unlike a seek, so "cesta" is not among the two.
    EXPECT_EQ(texts, (std::vector<QString>{u"Cesta"_s, u"Cesta"_s}));

    // Only some fields: those and the index's are read, the others are null; the order holds.
    const int typ = int(titles.table().columnNames().indexOf(u"Typ"_s));
    const int id = int(titles.table().columnNames().indexOf(u"ID"_s));
    for (const QString& index : {u"Titul"_s, u"Typ"_s}) {
        SCOPED_TRACE(index.toStdString());
        titles.setIndex(index);
        const QList<qint64> walked = walkRowids(titles);
        struct Seen
        {
            qint64 rowid;
            QString titul;
            bool typNull, idNull;
        };
        // Uses the positions of the full table even though only some fields are read, because
        // unread columns keep their place and come as null.
        const auto seen = [&](const Row& row) {
            return Seen{rowidOf(row), row.text(titul), row.isNull(typ), row.isNull(id)};
        };
        for (const bool inParts : {false, true}) {
            const std::vector<Seen> rows =
                inParts ? titles.selectInOrderInParts({}, {}, seen, 2, {u"Titul"_s})
                        : titles.selectInOrder({}, {}, seen, {u"Titul"_s});
            ASSERT_EQ(int(rows.size()), walked.size());
            // Typ is the index's own field in the second round: read although not asked for.
            const auto typs =
                std::count_if(rows.begin(), rows.end(), [](const Seen& r) { return !r.typNull; });
            // Eight of the ten titles have a code. With the index "Titul" nobody asked for Typ, so
            // it is null in all rows.
            EXPECT_EQ(typs, index == u"Typ"_s ? 8 : 0);
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].rowid, walked[qsizetype(i)]);
                EXPECT_FALSE(rows[i].titul.isEmpty());
                // ID was not asked for and is null, while the rowid in the last column still
                // arrives.
                EXPECT_TRUE(rows[i].idNull);
            }
        }
    }
}

// Runs each TEST_P above once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, StoreFixture,
                         ::testing::Values(test::Engine::SQLite, test::Engine::Server),
                         test::engineName);
