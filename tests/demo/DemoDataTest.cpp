/*
 * Checks the demo data generator by filling temporary program folders and reading back the
 * databases and text files it leaves. One group of tests shares a single fill, made once before
 * the first of them, and only reads it: counts, codes, dates, lending rules and lists are compared
 * with what the program itself would have stored. A second group makes folders of its own, because
 * it fills them repeatedly, forces a refill or puts files there beforehand. Rows come back as
 * plain value lists, so the column order of each query is what the tests index by. The last test
 * covers the command line parser alone and touches no files.
 */
#include "demo/DemoData.h"
#include "common/Dates.h"
#include "common/TextFile.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

using namespace brelova;
using store::DbKind;

namespace {

// Small enough to fill several times in one run. The limits in the shared tests are worked out
// from these numbers, so a change here means changing them too.
demo::Options smallOptions(const QString& folder, quint64 seed = 11)
{
    demo::Options o;
    o.folder = folder;
    o.titles = 1500;
    o.borrowers = 200;
    o.loans = 6000;
    o.seed = seed;
    // A fixed day keeps the data the same whenever the test runs; with the real date, dates
    // derived from it would shift.
    o.today = QDate(2023, 5, 20);
    return o;
}

QString dbPath(const test::TempProgramFolder& f, DbKind kind)
{
    return f.dataFile(store::databaseDef(kind).fileName);
}

using Row = QVector<QVariant>;

// Opens the database anew for each call and closes it on return. The values are copied into the
// alias Row, a plain list, so they outlive both the cursor row and the connection.
std::vector<Row> rows(const QString& path, DbKind kind, const QString& sql)
{
    store::Database db(path, kind);
    std::vector<Row> out;
    db.query(sql, {}, [&](const store::Row& row) {
        Row r;
        for (int c = 0; c < row.columnCount(); ++c)
            r << row.value(c);
        out.push_back(r);
    });
    return out;
}

// Every value of every table with its storage type, and the text files, as one byte string.
QByteArray dump(const test::TempProgramFolder& f)
{
    // The type number before each value keeps a number apart from a text that reads the same, and
    // the explicit rowid with its ORDER BY makes both the numbering and the order of insertion
    // part of the comparison.
    QByteArray out;
    for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans}) {
        const auto& table = store::tableDef(k);
        out += table.name.toUtf8() + '\n';
        for (const Row& r :
             rows(dbPath(f, k), k,
                  QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table.name))) {
            for (const QVariant& v : r)
                out += QByteArray::number(v.typeId()) + ':' + v.toString().toUtf8() + '|';
            out += '\n';
        }
    }
    for (const char* name : {"id.inf", "periodika.inf", "vydavatel.inf"})
        out += QByteArray(name) + '\n' + test::readBytes(f.dataFile(QLatin1String(name)));
    return out;
}

// A text that is no date becomes an invalid QDate. Qt orders that before every valid date, so the
// "later than" checks below fail on it rather than pass unnoticed.
QDate date(const QVariant& v)
{
    const auto d = dates::parse(v.toString());
    return d ? *d : QDate();
}

// Parts a loan type takes out: 1 the book or periodical (or the only part), 2 the CD.
int parts(int loanType)
{
    // The result is a bit set: loan types 1 and 4 take both parts (3), 6 and 8 the CD alone (2),
    // the rest 1. Types 5 and 6 on one title give 1 and 2, which do not overlap, so both may be
    // out together; type 1 overlaps with either.
    return loanType == 1 || loanType == 4 ? 3 : loanType == 6 || loanType == 8 ? 2 : 1;
}

// Holds the one fill that the TEST_F cases share. They must not change the folder, since the
// result of a later test would then depend on the order they run in.
class DemoData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new test::TempProgramFolder(false);
        s_summary = new demo::Summary(demo::fill(smallOptions(s_folder->path())));
    }
    static void TearDownTestSuite()
    {
        delete s_summary;
        delete s_folder;
    }
    // Columns are used by position: 1 type, 5 Kod, 7 KodCas, 8 KodCD, 10 acquisition date, 16
    // discard date. Add new ones at the end. ORDER BY ID gives the order of adding, which the
    // acquisition date check relies on.
    static std::vector<Row> titles()
    {
        return rows(dbPath(*s_folder, DbKind::Titles), DbKind::Titles,
                    QStringLiteral("SELECT ID, Typ, Titul, TitulCislo, Autor, Kod, EAN, KodCas, "
                                   "KodCD, SposobNadob, DatumNadob, Zaner, Cena, Jazyk, Popis, "
                                   "Vydavatelstvo, DatumVyrad FROM Knihy ORDER BY ID"));
    }
    // Position 5 is the kind of borrower, 7 the joining date, 8 the discard date. U-Z-I needs its
    // quotes, or SQL would read it as a subtraction.
    static std::vector<Row> borrowers()
    {
        return rows(dbPath(*s_folder, DbKind::Borrowers), DbKind::Borrowers,
                    QStringLiteral("SELECT RC, Meno, Priezvisko, Skola, Trieda, \"U-Z-I\", Popis, "
                                   "DatPrihlas, DatVyrad FROM Uzivatelia ORDER BY rowid"));
    }
    // Position 9, Vratene, carries two meanings: the text "0" while the loan is open, otherwise
    // the date of return. Position 11 is null until then.
    static std::vector<Row> loans()
    {
        return rows(dbPath(*s_folder, DbKind::Loans), DbKind::Loans,
                    QStringLiteral("SELECT ID, Titul, TitulID, TitulKod, Typ, Kod1, Kod2, RC, "
                                   "Pozicane, Vratene, KtoPozical, KomuVratil FROM Vypozicky "
                                   "ORDER BY ID"));
    }

    static test::TempProgramFolder* s_folder;
    static demo::Summary* s_summary;
};

test::TempProgramFolder* DemoData::s_folder = nullptr;
demo::Summary* DemoData::s_summary = nullptr;

TEST_F(DemoData, MakesTheCountsAskedFor)
{
    EXPECT_EQ(titles().size(), 1500u);
    EXPECT_EQ(borrowers().size(), 200u);
    EXPECT_EQ(loans().size(), 6000u);
    EXPECT_EQ(s_summary->loans, 6000);
    // The folder was new, so there was no existing list to keep and nothing to note.
    EXPECT_TRUE(s_summary->notes.isEmpty()) << s_summary->notes.join(u'\n').toStdString();
}

TEST_F(DemoData, TitlesCarryTheCodesTheEditorGives)
{
    const auto all = titles();
    QSet<QString> seen[3]; // Kod, KodCD, KodCas
    QSet<int> numbers[3];  // ID0, ID1, ID2
    int perType[5] = {};
    QDate lastAcquired;
    int discarded = 0;
    for (const Row& t : all) {
        const int typ = t[1].toInt();
        ASSERT_GE(typ, 0);
        ASSERT_LE(typ, 4);
        ++perType[typ];
        // Positions 2 to 15 are the fourteen fields; an empty one must hold empty text, not null.
        // The discard date at 16 is left out because null there means the title is still in stock.
        for (int f = 2; f <= 15; ++f)
            EXPECT_FALSE(t[f].isNull()) << "the editor writes all fourteen fields";
        const QString kod = t[5].toString(), kodCas = t[7].toString(), kodCD = t[8].toString();
        // The type decides which codes must be present, and the others must be empty: type 1 has
        // Kod and KodCD, type 4 KodCas and KodCD, type 0 only Kod.
        const bool book = typ <= 1, cd = typ == 1 || typ == 2 || typ == 4, per = typ >= 3;
        EXPECT_EQ(!kod.isEmpty(), book) << t[0].toInt();
        EXPECT_EQ(!kodCD.isEmpty(), cd) << t[0].toInt();
        EXPECT_EQ(!kodCas.isEmpty(), per) << t[0].toInt();
        if (typ >= 2) {
            EXPECT_TRUE(t[4].toString().isEmpty()) << "no author for CDs and periodicals";
        }
        // This order, Kod, KodCD, KodCas, matches ID0, ID1, ID2 in the counter file and differs
        // from the column order of the query.
        const QString codes[3] = {kod, kodCD, kodCas};
        for (int c = 0; c < 3; ++c) {
            if (codes[c].isEmpty())
                continue;
            EXPECT_FALSE(seen[c].contains(codes[c])) << codes[c].toStdString();
            seen[c].insert(codes[c]);
            // A code is the type, a dash and a number without leading zeros, such as "1-37". The
            // type is one digit, so mid(2) leaves the number. The type is not part of the count:
            // types 0 and 1 both draw Kod numbers from ID0.
            ASSERT_TRUE(codes[c].startsWith(QString::number(typ) + u'-')) << codes[c].toStdString();
            bool ok = false;
            const int n = codes[c].mid(2).toInt(&ok);
            ASSERT_TRUE(ok);
            EXPECT_FALSE(codes[c].mid(2).startsWith(u'0'));
            numbers[c].insert(n);
        }
        const QDate acquired = date(t[10]);
        ASSERT_TRUE(acquired.isValid()) << t[10].toString().toStdString();
        // Writing the parsed date again must give the stored text, so a spelling that the parser
        // accepts but the program would not write is caught.
        EXPECT_EQ(dates::text(acquired), t[10].toString());
        if (lastAcquired.isValid()) {
            EXPECT_GE(acquired, lastAcquired) << "titles are added in the order of acquisition";
        }
        lastAcquired = acquired;
        if (!t[16].isNull()) {
            ++discarded;
            EXPECT_GT(date(t[16]), acquired);
        }
    }
    for (int n : perType)
        EXPECT_GT(n, 0) << "every title type occurs";
    EXPECT_GT(discarded, 0);
    // Below 90 of the 1500 titles, that is under six per cent.
    EXPECT_LT(discarded, 1500 * 6 / 100);
    // The counters are drawn one by one: the numbers given are exactly 1..counter.
    const QByteArray expected = QStringLiteral("ID0 = %1\r\nID1 = %2\r\nID2 = %3\r\n\r\n")
                                    .arg(numbers[0].size())
                                    .arg(numbers[1].size())
                                    .arg(numbers[2].size())
                                    .toLatin1();
    EXPECT_EQ(test::readBytes(s_folder->dataFile(QStringLiteral("id.inf"))), expected);
    // The numbers are distinct, so a lowest of 1 and a highest equal to their count leave no gap:
    // 1, 2, 4 would have a count of 3 but a highest of 4.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(*std::min_element(numbers[c].begin(), numbers[c].end()), 1);
        EXPECT_EQ(*std::max_element(numbers[c].begin(), numbers[c].end()), numbers[c].size());
        EXPECT_EQ(s_summary->counters[c], numbers[c].size());
    }
}

TEST_F(DemoData, BorrowersAreStoredAsTheEditorStoresThem)
{
    static const QRegularExpression rcForm(QStringLiteral("^\\d{6}/\\d{4}$"));
    QSet<QString> rcs;
    QSet<QString> kinds;
    int discarded = 0;
    for (const Row& b : borrowers()) {
        for (const QVariant& v : b) {
            EXPECT_FALSE(v.isNull());
            EXPECT_FALSE(v.toString().isEmpty()) << "an empty input is stored as one blank";
        }
        const QString rc = b[0].toString();
        EXPECT_TRUE(rcForm.match(rc).hasMatch()) << rc.toStdString();
        EXPECT_FALSE(rcs.contains(rc));
        rcs.insert(rc);
        kinds.insert(b[5].toString());
        EXPECT_TRUE(date(b[7]).isValid());
        // One blank stands for "not discarded" here, where a title has null.
        if (b[8].toString() != QLatin1String(" ")) {
            ++discarded;
            EXPECT_GT(date(b[8]), date(b[7])) << rc.toStdString();
        }
    }
    // Equality of the sets asks for both: each of the three kinds occurs, and no other does.
    EXPECT_EQ(kinds,
              (QSet<QString>{QStringLiteral("U"), QStringLiteral("Z"), QStringLiteral("I")}));
    EXPECT_GT(discarded, 0);
    // Below 24 of the 200 borrowers.
    EXPECT_LT(discarded, 200 * 12 / 100);
}

// Works in two passes. The first compares each loan with its title and borrower and collects dated
// events; the second replays the events in order to check limits that depend on what else is out
// at that moment.
TEST_F(DemoData, LoansFollowTheLendingRules)
{
    struct TitleInfo
    {
        int type;
        QString titul, kod, kodCD, kodCas;
        QDate acquired, discarded;
    };
    QHash<qint64, TitleInfo> byId;
    for (const Row& t : titles())
        byId.insert(t[0].toLongLong(),
                    {t[1].toInt(), t[2].toString(), t[5].toString(), t[8].toString(),
                     t[7].toString(), date(t[10]), t[16].isNull() ? QDate() : date(t[16])});
    QHash<QString, QDate> borrowerGone; // discard date, or invalid
    QHash<QString, QDate> joined;
    for (const Row& b : borrowers()) {
        borrowerGone.insert(b[0].toString(),
                            b[8].toString() == QLatin1String(" ") ? QDate() : date(b[8]));
        joined.insert(b[0].toString(), date(b[7]));
    }
    // Loan type -> title type and which of the title's codes go into Kod1 and Kod2.
    const std::map<int, std::tuple<int, QString TitleInfo::*, QString TitleInfo::*>> rule{
        {0, {0, &TitleInfo::kod, nullptr}},
        {1, {1, &TitleInfo::kod, &TitleInfo::kodCD}},
        {2, {2, &TitleInfo::kodCD, nullptr}},
        {3, {3, &TitleInfo::kodCas, nullptr}},
        {4, {4, &TitleInfo::kodCas, &TitleInfo::kodCD}},
        {5, {1, &TitleInfo::kod, nullptr}},
        {6, {1, &TitleInfo::kodCD, nullptr}},
        {7, {4, &TitleInfo::kodCas, nullptr}},
        {8, {4, &TitleInfo::kodCD, nullptr}}};

    // A loan gives one event when lent and a second when returned; an open loan has only the
    // first. The id leads back to the full row in byLoan.
    struct Event
    {
        QDate day;
        int order; // returns of a day come before its loans
        qint64 id;
    };
    std::vector<Event> events;
    QHash<qint64, Row> byLoan;
    int open = 0;
    QSet<int> typesSeen;
    QDate lastLent;
    for (const Row& l : loans()) {
        const qint64 id = l[0].toLongLong();
        byLoan.insert(id, l);
        // These two must stop the test: operator[] below would otherwise add an empty title or
        // borrower for an unknown key, and the later checks would compare against that.
        ASSERT_TRUE(byId.contains(l[2].toLongLong())) << "loan " << id << " names no title";
        ASSERT_TRUE(borrowerGone.contains(l[7].toString())) << "loan " << id << " names nobody";
        const TitleInfo& t = byId[l[2].toLongLong()];
        const int typ = l[4].toInt();
        typesSeen.insert(typ);
        // Must stop the test as well, since rule.at throws for a type that is not in the table.
        ASSERT_TRUE(rule.count(typ)) << typ;
        const auto& [titleType, first, second] = rule.at(typ);
        EXPECT_EQ(t.type, titleType) << "loan " << id;
        EXPECT_EQ(l[1].toString(), t.titul);
        EXPECT_EQ(l[5].toString(), t.*first);
        // With two parts the codes stand singly in Kod1 and Kod2 and joined in TitulKod: "1-5" and
        // "1-3" give "1-5, 1-3". With one part Kod2 is null, not empty, and TitulKod equals Kod1.
        if (second) {
            EXPECT_EQ(l[6].toString(), t.*second);
            EXPECT_EQ(l[3].toString(), t.*first + QStringLiteral(", ") + t.*second);
        } else {
            EXPECT_TRUE(l[6].isNull()) << "loan " << id;
            EXPECT_EQ(l[3].toString(), t.*first);
        }
        const QDate lent = date(l[8]);
        ASSERT_TRUE(lent.isValid());
        EXPECT_EQ(dates::text(lent), l[8].toString());
        if (lastLent.isValid()) {
            EXPECT_GE(lent, lastLent) << "loans are added in the order of lending";
        }
        lastLent = lent;
        EXPECT_GE(lent, t.acquired);
        EXPECT_GE(lent, joined[l[7].toString()]);
        EXPECT_FALSE(l[10].toString().isEmpty());
        const QDate titleGone = t.discarded, personGone = borrowerGone[l[7].toString()];
        events.push_back({lent, 1, id});
        if (l[9].toString() == QLatin1String("0")) {
            ++open;
            EXPECT_TRUE(l[11].isNull());
            EXPECT_FALSE(titleGone.isValid()) << "a discarded title has no open loan";
            EXPECT_FALSE(personGone.isValid()) << "a discarded borrower has no open loan";
        } else {
            const QDate back = date(l[9]);
            ASSERT_TRUE(back.isValid()) << l[9].toString().toStdString();
            // Strictly later, which the replay needs too: returns sort before loans within a day,
            // so a loan returned on its own day would be closed before it was opened.
            EXPECT_GT(back, lent);
            EXPECT_FALSE(l[11].toString().isEmpty());
            if (titleGone.isValid()) {
                // A return on the very day of discarding is allowed.
                EXPECT_LE(back, titleGone);
            }
            if (personGone.isValid()) {
                EXPECT_LE(back, personGone);
            }
            events.push_back({back, 0, id});
        }
    }
    for (int typ = 0; typ <= 8; ++typ)
        EXPECT_TRUE(typesSeen.contains(typ)) << "loan type " << typ << " occurs";
    // Between 121 and 599 of the 6000 loans are open.
    EXPECT_GT(open, 6000 * 2 / 100);
    EXPECT_LT(open, 6000 * 10 / 100);

    // Replay the history: at no moment more than ten open loans of one borrower, and no part
    // of a title out twice.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // Returns first within a day, so a title that comes back can be lent again, and a borrower
        // with ten loans can exchange one, on the same day. The id settles what remains, so the
        // order is fixed.
        return std::tie(a.day, a.order, a.id) < std::tie(b.day, b.order, b.id);
    });
    QHash<QString, int> openOf;
    QHash<qint64, int> out;
    for (const Event& e : events) {
        const Row& l = byLoan[e.id];
        const QString rc = l[7].toString();
        const qint64 title = l[2].toLongLong();
        const int p = parts(l[4].toInt());
        if (e.order == 0) {
            --openOf[rc];
            // Clears only the parts this loan took. With the book and the CD out on separate loans
            // (3), returning the CD leaves 1.
            out[title] &= ~p;
            continue;
        }
        // Tested before counting the new loan: nine open ones allow a tenth, ten refuse the next.
        ASSERT_LT(openOf[rc], 10) << "an eleventh open loan for " << rc.toStdString();
        ++openOf[rc];
        ASSERT_EQ(out[title] & p, 0) << "loan " << e.id << " takes out a part that is out";
        out[title] |= p;
    }
}

TEST_F(DemoData, WritesTheListsOfPeriodicalsAndPublishers)
{
    const auto per = test::readBytes(s_folder->dataFile(QStringLiteral("periodika.inf")));
    const auto pub = test::readBytes(s_folder->dataFile(QStringLiteral("vydavatel.inf")));
    // Windows-1250: "Zornička" has č as 0xE8.
    EXPECT_TRUE(per.startsWith("Zorni\xe8ka\r\n")) << per.left(20).toHex().toStdString();
    EXPECT_TRUE(per.endsWith("\r\n\r\n"));
    EXPECT_TRUE(pub.endsWith("\r\n\r\n"));
    // Every periodical is picked from the list, some typed by hand in other letter case or
    // with a stray blank.
    const auto list = textfile::read(s_folder->dataFile(QStringLiteral("periodika.inf")));
    // The names are looked up twice below: in lower case and trimmed, where each must be found,
    // and exactly as stored, where a few must not be.
    ASSERT_TRUE(list.ok);
    QSet<QString> listed;
    for (const QString& name : list.lines)
        listed.insert(name.toLower());
    int exact = 0, all = 0;
    for (const Row& t : titles()) {
        if (t[1].toInt() < 3)
            continue;
        ++all;
        const QString name = t[2].toString();
        EXPECT_TRUE(listed.contains(name.trimmed().toLower())) << name.toStdString();
        exact += list.lines.contains(name);
    }
    EXPECT_GT(all, 0);
    // More than nine tenths match the list exactly, but not all. Of 300 periodicals, 271 to 299
    // would pass.
    EXPECT_GT(exact, all * 9 / 10);
    EXPECT_LT(exact, all);
}

TEST(DemoFill, SameSeedGivesTheSameData)
{
    test::TempProgramFolder a(false), b(false), c(false);
    demo::fill(smallOptions(a.path(), 5));
    demo::fill(smallOptions(b.path(), 5));
    demo::fill(smallOptions(c.path(), 6));
    const QByteArray da = dump(a);
    // Keeps the equality below from passing on two dumps that are empty or nearly so.
    EXPECT_GT(da.size(), 100000);
    EXPECT_EQ(da, dump(b));
    EXPECT_NE(da, dump(c));
}

// A single loan is enough to refuse the whole fill. The titles database has no records itself, so
// comparing its bytes shows that all files are looked at before the first is written.
TEST(DemoFill, RefusesDatabasesWithRecordsUnlessForced)
{
    test::TempProgramFolder f(true), fresh(false);
    const QString titles = dbPath(f, DbKind::Titles);
    {
        store::Database db(dbPath(f, DbKind::Loans), DbKind::Loans);
        db.exec(QStringLiteral("INSERT INTO Vypozicky (Titul, Vratene) VALUES ('x', '0')"));
    }
    const QByteArray before = test::readBytes(titles);
    EXPECT_THROW(demo::fill(smallOptions(f.path())), demo::DemoError);
    EXPECT_EQ(test::readBytes(titles), before) << "nothing is written when a file is refused";
    EXPECT_FALSE(QFileInfo::exists(f.dataFile(QStringLiteral("id.inf"))));

    // Forced over a larger fill, the result is the same as a fresh one: counters restart.
    demo::Options big = smallOptions(f.path(), 3);
    // Larger than the fill that follows, so rows left over from it, or numbering carried on after
    // it, would show in the dump.
    big.titles = 2000;
    big.loans = 7000;
    big.force = true;
    demo::fill(big);
    demo::Options small = smallOptions(f.path(), 4);
    small.force = true;
    demo::fill(small);
    // Same seed and counts as the forced fill, only the folder differs; the dumps can therefore be
    // compared byte for byte.
    small.folder = fresh.path();
    small.force = false;
    demo::fill(small);
    EXPECT_EQ(dump(f), dump(fresh));
}

TEST(DemoFill, KeepsListsWithEntriesUnlessForced)
{
    test::TempProgramFolder f(true);
    const QString per = f.dataFile(QStringLiteral("periodika.inf"));
    const QString pub = f.dataFile(QStringLiteral("vydavatel.inf"));
    // The bytes are Windows-1250. A hex escape in C++ runs on over every following hex digit, so a
    // letter from a to f straight after one would need the string split.
    test::writeBytes(per, "Moja \xe8itanka\r\n");
    test::writeBytes(pub, "\r\n"); // as the catalogue creates it: no entries
    demo::Options o = smallOptions(f.path());
    o.titles = 50;
    o.borrowers = 10;
    o.loans = 100;
    const auto s = demo::fill(o);
    EXPECT_EQ(test::readBytes(per), QByteArray("Moja \xe8itanka\r\n"));
    // One note for the one list that was kept; the list without entries is replaced silently.
    EXPECT_EQ(s.notes.size(), 1);
    EXPECT_TRUE(test::readBytes(pub).startsWith("Mlad\xe9 let\xe1\r\n"));
    // Needed twice over: the databases now hold records from the first fill, and the list has an
    // entry.
    o.force = true;
    demo::fill(o);
    EXPECT_TRUE(test::readBytes(per).startsWith("Zorni\xe8ka\r\n"));
}

// Such a file raises the store's own error, not DemoError, and must be left byte for byte as it
// was.
TEST(DemoFill, RefusesAFileThatIsNoLibraryDatabase)
{
    test::TempProgramFolder f(false);
    QDir().mkpath(f.dataPath());
    test::writeBytes(f.dataFile(QStringLiteral("KnUziv.mdb")), "not a database at all");
    EXPECT_THROW(demo::fill(smallOptions(f.path())), store::StoreError);
    EXPECT_EQ(test::readBytes(f.dataFile(QStringLiteral("KnUziv.mdb"))),
              QByteArray("not a database at all"));
}

TEST(DemoArguments, ReadsTheCommandLine)
{
    // Passed in as the current day, so the default for --date can be checked without the clock.
    const QDate today(2024, 3, 15);
    struct Case
    {
        QStringList args;
        bool ok;
        int titles, borrowers, loans;
        quint64 seed;
        QDate date;
        bool force;
    };
    // Options take effect in order, and --size sets the seed as well as the counts: in the fourth
    // case it puts the earlier --seed 7 back to 1, while --loans 9 after it replaces the preset's
    // number. The first case shows the defaults. Zero loans are accepted, but zero titles with the
    // default 8000 loans are not.
    const Case cases[] = {
        {{"--folder", "x"}, true, 2000, 400, 8000, 1, today, false},
        {{"--folder=x", "--titles", "5", "--borrowers=2", "--loans", "0", "--seed", "99", "--date",
          "1.9.2002", "--force"},
         true,
         5,
         2,
         0,
         99,
         QDate(2002, 9, 1),
         true},
        {{"--folder", "x", "--size", "300k"},
         true,
         300000,
         60000,
         1500000,
         1,
         QDate(2024, 3, 15),
         false},
        {{"--folder", "x", "--seed", "7", "--size=100k", "--loans", "9"},
         true,
         100000,
         20000,
         9,
         1,
         QDate(2024, 3, 15),
         false},
        {{"--folder", "x", "--size", "1M"}, false, 0, 0, 0, 0, {}, false},
        {{"--titles", "5"}, false, 0, 0, 0, 0, {}, false}, // no folder
        {{"--folder", "x", "--titles", "-1"}, false, 0, 0, 0, 0, {}, false},
        {{"--folder", "x", "--loans", "many"}, false, 0, 0, 0, 0, {}, false},
        {{"--folder", "x", "--date", "31.2.2020"}, false, 0, 0, 0, 0, {}, false},
        {{"--folder", "x", "--titles", "0"}, false, 0, 0, 0, 0, {}, false}, // loans need titles
        {{"--folder", "x", "--colour"}, false, 0, 0, 0, 0, {}, false},
        {{"--folder"}, false, 0, 0, 0, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto r = demo::parseArguments(c.args, today);
        // Stops here on a mismatch, because the lines below read the options, which hold a value
        // only when the arguments were accepted.
        ASSERT_EQ(r.options.has_value(), c.ok) << r.error.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(r.error.isEmpty());
            continue;
        }
        EXPECT_EQ(r.options->folder, QStringLiteral("x"));
        EXPECT_EQ(r.options->titles, c.titles);
        EXPECT_EQ(r.options->borrowers, c.borrowers);
        EXPECT_EQ(r.options->loans, c.loans);
        EXPECT_EQ(r.options->seed, c.seed);
        EXPECT_EQ(r.options->today, c.date);
        EXPECT_EQ(r.options->force, c.force);
    }
    // Help is recognised even without the folder that is otherwise required.
    EXPECT_TRUE(demo::parseArguments({"--help"}, today).help);
}

} // namespace
