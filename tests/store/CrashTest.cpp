/*
 * Runs a companion writer process again and again on the same files, kills it, replays the lines
 * it printed and compares the result with what the store reads back. A line is printed only after
 * its change was saved, so a line without its change is a loss, while a saved change without a
 * line is allowed once per run. The state found then becomes the starting point of the next run.
 * One test covers loans alone, one covers two attached files that must change together, and one
 * uses a writer that splits its saves, to show that a half record would be noticed.
 */
#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/TempProgramFolder.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using namespace brelova;
using namespace brelova::store;

// A writer process is killed with SIGKILL at random moments; every change it reported as
// saved must be there afterwards, the file must be sound, and the one change in flight must
// be there whole or not at all.

namespace {

constexpr int kRuns = 20;

// The fields stay variants so that a null, the mark of a half-written record, can be told from an
// empty text.
struct Loan
{
    QVariant titul, titulId, rc, vratene, ktoPozical;
};

QHash<qint64, Loan> readLoans(Database& db)
{
    QHash<qint64, Loan> out;
    db.query(QStringLiteral("SELECT ID, Titul, TitulID, RC, Vratene, KtoPozical FROM Vypozicky"),
             {}, [&](const store::Row& row) {
                 out.insert(row.integer(0), Loan{row.value(1), row.value(2), row.value(3),
                                                 row.value(4), row.value(5)});
             });
    return out;
}

// A remainder of 0 gives 50 and one of 350 gives 400, the two ends of the range.
int randomDelay(std::mt19937& rng)
{
    return 50 + int(rng() % 351);
}

} // namespace

TEST(CrashSafety, KilledWriterKeepsEveryReportedChange)
{
    test::TempProgramFolder folder;
    const QString path = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    const unsigned seed = std::random_device{}();
    // Puts the seed into every failure message, so the same delays can be drawn again.
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    QSet<qint64> present;           // loans that must exist after what was reported
    QHash<qint64, qint64> lastEdit; // loan -> value its last reported edit wrote
    int reported = 0, inFlight = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        test::WriterProcess writer({QStringLiteral("loans"), path});
        writer.readFor(randomDelay(rng));
        writer.kill();

        // The writer's lines cover only its own run, so the reports are applied to copies of the
        // state found after the run before.
        QSet<qint64> expected = present;
        QHash<qint64, qint64> edits = lastEdit;
        // Stays 0 when the run reported no added loan; any new loan then passes the check on extra
        // ones.
        qint64 lastAdded = 0;
        for (const QString& line : writer.lines()) {
            const QStringList w = line.split(u' ');
            ASSERT_GE(w.size(), 2) << qPrintable(line);
            if (w[0] == QLatin1String("A"))
                expected.insert(lastAdded = w[1].toLongLong());
            else if (w[0] == QLatin1String("E"))
                edits[w[1].toLongLong()] = w[2].toLongLong();
            else if (w[0] == QLatin1String("D"))
                expected.remove(w[1].toLongLong());
            ++reported;
        }

        // Lives for one round only, so the file is closed again before the next writer opens it.
        Database db(path, DbKind::Loans); // recovers what the killed writer left
        ASSERT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        const QHash<qint64, Loan> loans = readLoans(db);
        // An added loan is there with all its fields or not at all.
        for (auto it = loans.begin(); it != loans.end(); ++it) {
            const qint64 id = it.key();
            EXPECT_EQ(it->titul.toString(), QStringLiteral("T%1").arg(id));
            EXPECT_EQ(it->titulId.toLongLong(), id * 7);
            EXPECT_EQ(it->rc.toString(), QStringLiteral("R%1").arg(id % 13));
            EXPECT_EQ(it->vratene.toString(), QStringLiteral("0"));
        }
        // Besides the reported changes, at most the one in flight at the kill.
        const QList<qint64> ids = loans.keys();
        const QSet<qint64> actual(ids.begin(), ids.end());
        const QSet<qint64> extra = actual - expected;
        const QSet<qint64> gone = expected - actual;
        // The writer reports each change before it starts the next, so only one saved change can
        // lack its line. Say the last lines are "E 1 11" and "A 12": if the kill comes after the
        // next edit was saved, loan 1 holds 12 instead of 11 and the count becomes 1.
        int unreported = int(extra.size() + gone.size());
        for (qint64 id : extra)
            EXPECT_GT(id, lastAdded) << "only a loan added after the last report";
        for (qint64 id : gone)
            EXPECT_EQ(id, lastAdded) << "only the last one added, removed unreported";
        for (auto it = edits.begin(); it != edits.end(); ++it) {
            // A loan that is gone was judged above and must not be counted twice.
            if (!loans.contains(it.key()))
                continue;
            const qint64 value = loans[it.key()].ktoPozical.toLongLong();
            if (value != it.value()) {
                ++unreported;
                // The writer sets this field to the ID it has just added, so an unreported edit
                // can only raise the value.
                EXPECT_GT(value, it.value()) << "an edit reported as saved was lost";
            }
        }
        EXPECT_LE(unreported, 1);
        inFlight += unreported;
        // The next run goes on from what is there.
        present = actual;
        // Taken from the file and not from the reports; an edit saved without its line would
        // otherwise count again in the next run.
        lastEdit.clear();
        for (auto it = loans.begin(); it != loans.end(); ++it)
            if (!it->ktoPozical.isNull())
                lastEdit[it.key()] = it->ktoPozical.toLongLong();
    }
    EXPECT_GT(reported, kRuns) << "the writer hardly wrote: the test proves little";
    RecordProperty("reported", reported);
    RecordProperty("inFlight", inFlight);
}

// The checks above can fail: a writer that saves a record in two commits is caught leaving a
// half record behind.
TEST(CrashSafety, TheCheckCatchesAWriterWithoutTransactions)
{
    test::TempProgramFolder folder;
    const QString path = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    std::mt19937 rng(std::random_device{}());
    int torn = 0;
    // Up to 40 tries, ending at the first torn record. The kill has to fall between the insert,
    // which leaves Titul null, and the update that fills it.
    for (int run = 0; run < 2 * kRuns && torn == 0; ++run) {
        test::WriterProcess writer({QStringLiteral("unsafe"), path});
        writer.readFor(randomDelay(rng));
        writer.kill();
        Database db(path, DbKind::Loans);
        for (const Loan& l : readLoans(db))
            if (l.titul.isNull())
                ++torn;
    }
    EXPECT_GT(torn, 0);
}

TEST(CrashSafety, KilledWriterChangesBothAttachedFilesOrNeither)
{
    test::TempProgramFolder folder;
    const QString loansPath = folder.dataFile(QStringLiteral("KnVyp.mdb"));
    const QString titlesPath = folder.dataFile(QStringLiteral("Knihy.mdb"));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    QSet<QString> known;
    int reported = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        test::WriterProcess writer({QStringLiteral("pair"), loansPath, titlesPath});
        writer.readFor(randomDelay(rng));
        writer.kill();
        QSet<QString> saved = known;
        for (const QString& line : writer.lines()) {
            // The line "P 17" stands for the title "P17": mid(2) drops the letter and the space.
            saved.insert(QStringLiteral("P") + line.mid(2));
            ++reported;
        }

        auto names = [](Database& db, const QString& table) {
            QSet<QString> out;
            db.query(QStringLiteral("SELECT Titul FROM ") + table, {},
                     [&](const store::Row& row) { out.insert(row.text(0)); });
            return out;
        };
        Database loans(loansPath, DbKind::Loans);
        Database titles(titlesPath, DbKind::Titles);
        ASSERT_EQ(loans.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        ASSERT_EQ(titles.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        const QSet<QString> inLoans = names(loans, QStringLiteral("Vypozicky"));
        const QSet<QString> inTitles = names(titles, QStringLiteral("Knihy"));
        EXPECT_EQ(inLoans, inTitles) << "one file changed without the other";
        // With a set as its argument, contains() asks whether all of its members are present.
        EXPECT_TRUE(inLoans.contains(saved)) << "a reported transaction was lost";
        // One transaction may have been committed just before the kill, with its line still
        // unwritten.
        EXPECT_LE((inLoans - saved).size(), 1);
        known = inLoans;
    }
    EXPECT_GT(reported, kRuns) << "the writer hardly wrote: the test proves little";
    RecordProperty("reported", reported);
}
