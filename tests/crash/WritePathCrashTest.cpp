#include "../store/StoreTestUtil.h"
#include "app/frm_MDI.h"
#include "catalogue/CodeCounters.h"
#include "common/Clock.h"
#include "common/TextFile.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Row.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

using namespace brelova;
using store::Database;
using store::DbKind;

// Each user-reachable write path runs in a child process (the real main window and page) that
// is killed with SIGKILL at random moments. After every kill: each database passes
// integrity_check, every action the child reported is there, the action in flight is there
// whole or not at all, the logs and the counter file are sound, no code is given twice, and
// the next start-up reaches the main window.

namespace {

int runs()
{
    const int n = qEnvironmentVariableIntValue("BRELOVA_CRASH_RUNS");
    return n > 0 ? n : 12;
}

struct Tally
{
    int killPoints = 0;
    int filesChecked = 0;
    int duplicates = 0;
    int reported = 0;
};

class WritePaths : public ::testing::Test
{
protected:
    test::TempProgramFolder folder{true, QStringLiteral("Kniha")};
    std::mt19937 rng{std::random_device{}()};
    Tally tally;

    QString data(const QString& name) const { return folder.dataFile(name); }

    void TearDown() override
    {
        RecordProperty("killPoints", tally.killPoints);
        RecordProperty("filesChecked", tally.filesChecked);
        RecordProperty("duplicates", tally.duplicates);
        RecordProperty("reported", tally.reported);
        std::printf("kill points %d, files checked %d, duplicates %d, actions reported %d\n",
                    tally.killPoints, tally.filesChecked, tally.duplicates, tally.reported);
    }

    // Starts the driver, lets it work for a random while after its start-up and kills it;
    // the lines it reported.
    QStringList killedDriver(const QStringList& args, int maxMs = 250)
    {
        test::WriterProcess driver(args);
        EXPECT_TRUE(driver.waitForLine(QStringLiteral("ready"), 60000)) << "no start-up";
        driver.readFor(int(rng() % unsigned(maxMs)));
        driver.kill();
        ++tally.killPoints;
        QStringList lines = driver.lines();
        lines.removeAll(QStringLiteral("ready"));
        tally.reported += int(lines.size());
        return lines;
    }

    // The three databases open (recovering what the kill left) and are sound.
    void checkDatabases()
    {
        for (DbKind kind : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans}) {
            const QString path = data(store::databaseDef(kind).fileName);
            Database db(path, kind);
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                      QStringLiteral("ok"))
                << path.toStdString();
            ++tally.filesChecked;
        }
    }

    // The next start reaches the main window.
    void checkNextStart()
    {
        test::ScriptedDialogs dialogs;
        FixedClock clock(QDate(2003, 10, 15));
        frm_MDI main(folder.path(), dialogs, clock);
        EXPECT_TRUE(main.startUp()) << dialogs.texts().join(u'|').toStdString();
    }

    // The lines of a log after its header, which must stand first.
    QStringList logLines(const QString& name, const QString& firstHeader)
    {
        // The page makes the log when it loads: a kill before that leaves none.
        if (!QFileInfo::exists(data(name)))
            return {};
        const textfile::ReadResult r = textfile::read(data(name));
        EXPECT_TRUE(r.ok);
        ++tally.filesChecked;
        if (r.lines.isEmpty())
            return {};
        EXPECT_TRUE(r.lines.first().startsWith(u'"' + firstHeader + u'"'));
        return r.lines.mid(1);
    }

    std::vector<std::vector<QVariant>> rows(DbKind kind, const QString& sql)
    {
        Database db(data(store::databaseDef(kind).fileName), kind);
        std::vector<std::vector<QVariant>> out;
        db.query(sql, {}, [&](const store::Row& row) {
            std::vector<QVariant> r;
            for (int i = 0; i < row.columnCount(); ++i)
                r.push_back(row.value(i));
            out.push_back(r);
        });
        return out;
    }

    // Counts codes given twice in each code field, and checks that the counter file follows
    // the store: readable, and never ahead of the highest stored number.
    void checkCodes()
    {
        for (const char* field : {"Kod", "KodCD", "KodCas"}) {
            QSet<QString> seen;
            for (const auto& r :
                 rows(DbKind::Titles, QStringLiteral("SELECT \"%1\" FROM Knihy").arg(field))) {
                const QString code = r[0].toString();
                if (code.isEmpty())
                    continue;
                if (seen.contains(code)) {
                    ++tally.duplicates;
                    ADD_FAILURE() << "code given twice: " << code.toStdString();
                }
                seen.insert(code);
            }
        }
        store::FolderFiles texts(folder.dataPath());
        catalogue::CodeCounters counters(texts);
        ASSERT_TRUE(counters.load()) << counters.problem().toStdString();
        ++tally.filesChecked;
        Database titles(data(QStringLiteral("Knihy.mdb")), DbKind::Titles);
        const auto highest = catalogue::CodeCounters::highestStored(titles);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(counters.value(c), highest[size_t(c)])
                << "the counter file leads the store, counter " << c;
    }
};

} // namespace

TEST_F(WritePaths, SavingTitlesWithTheirCounters)
{
    QSet<QString> acknowledged;
    for (int run = 0; run < runs(); ++run) {
        SCOPED_TRACE(run);
        const QString tag = QStringLiteral("R%1").arg(run);
        for (const QString& line :
             killedDriver({QStringLiteral("add-titles"), folder.path(), tag, QStringLiteral("0")}))
            acknowledged.insert(line.mid(2));
        checkDatabases();
        QSet<QString> stored;
        for (const auto& r :
             rows(DbKind::Titles, QStringLiteral("SELECT Titul, Typ, DatumNadob, "
                                                 "Kod, KodCD, KodCas FROM Knihy"))) {
            stored.insert(r[0].toString());
            // A title is there with its type, date and codes, or not at all.
            EXPECT_FALSE(r[1].isNull());
            EXPECT_FALSE(r[2].toString().isEmpty());
            const int typ = r[1].toInt();
            EXPECT_EQ(r[3].toString().isEmpty(), typ > 1) << r[0].toString().toStdString();
        }
        EXPECT_TRUE(stored.contains(acknowledged)) << "a reported title was lost";
        EXPECT_LE((stored - acknowledged).size(), run + 1);
        checkCodes();
        checkNextStart();
    }
    EXPECT_GT(acknowledged.size(), runs()) << "the driver hardly saved: the test proves little";
}

// Two instances adding at the same moment: every title gets its own codes, and the counter
// file ends at the highest.
TEST_F(WritePaths, TwoInstancesAddingAtOnceNeverShareACode)
{
    constexpr int kEach = 25;
    test::WriterProcess a(
        {QStringLiteral("add-titles"), folder.path(), QStringLiteral("A"), QString::number(kEach)});
    test::WriterProcess b(
        {QStringLiteral("add-titles"), folder.path(), QStringLiteral("B"), QString::number(kEach)});
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    checkDatabases();
    EXPECT_EQ(rows(DbKind::Titles, QStringLiteral("SELECT count(*) FROM Knihy"))[0][0].toInt(),
              2 * kEach);
    checkCodes();
    store::FolderFiles texts(folder.dataPath());
    catalogue::CodeCounters counters(texts);
    ASSERT_TRUE(counters.load());
    Database titles(data(QStringLiteral("Knihy.mdb")), DbKind::Titles);
    EXPECT_EQ((std::array<qint64, 3>{counters.value(0), counters.value(1), counters.value(2)}),
              catalogue::CodeCounters::highestStored(titles));
}

TEST_F(WritePaths, DeletingTitlesWithTheirLogLines)
{
    {
        Database db(data(QStringLiteral("Knihy.mdb")), DbKind::Titles);
        Database::WriteTransaction tx(db);
        for (int i = 0; i < 3000; ++i)
            db.exec(QStringLiteral("INSERT INTO Knihy (Typ, Titul, Kod) VALUES (0, ?, ?)"),
                    {QStringLiteral("T%1").arg(i + 1), QStringLiteral("0-%1").arg(i + 1)});
        tx.commit();
    }
    QSet<qint64> deleted;
    for (int run = 0; run < runs(); ++run) {
        SCOPED_TRACE(run);
        for (const QString& line : killedDriver({QStringLiteral("delete-titles"), folder.path()}))
            deleted.insert(line.mid(2).toLongLong());
        checkDatabases();
        QSet<qint64> present;
        for (const auto& r : rows(DbKind::Titles, QStringLiteral("SELECT ID FROM Knihy")))
            present.insert(r[0].toLongLong());
        EXPECT_FALSE(present.intersects(deleted)) << "a reported deletion came back";
        QSet<QString> logged;
        for (const QString& line : logLines(QStringLiteral("DelTit.txt"), QStringLiteral("Titul")))
            logged.insert(line.section(u',', 0, 0));
        // No title leaves without its log line; a line whose title is still there is the one
        // in flight at a kill.
        int inFlight = 0;
        for (qint64 id = 1; id <= 3000; ++id) {
            const bool inLog = logged.contains(QStringLiteral("\"T%1\"").arg(id));
            if (!present.contains(id))
                EXPECT_TRUE(inLog) << "title " << id << " left without a log line";
            else if (inLog)
                ++inFlight;
        }
        EXPECT_LE(inFlight, run + 1);
        checkNextStart();
    }
    EXPECT_GT(deleted.size(), runs()) << "the driver hardly deleted: the test proves little";
}

TEST_F(WritePaths, RemovingBorrowersWithTheirLogLines)
{
    {
        Database db(data(QStringLiteral("KnUziv.mdb")), DbKind::Borrowers);
        Database::WriteTransaction tx(db);
        for (int i = 0; i < 3000; ++i)
            db.exec(QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, DatVyrad) "
                                   "VALUES (?, 'M', 'P', ' ')"),
                    {QStringLiteral("700101/%1").arg(i, 4, 10, QLatin1Char('0'))});
        tx.commit();
    }
    QSet<QString> removed;
    for (int run = 0; run < runs(); ++run) {
        SCOPED_TRACE(run);
        for (const QString& line :
             killedDriver({QStringLiteral("remove-borrowers"), folder.path()}))
            removed.insert(line.mid(2));
        checkDatabases();
        QSet<QString> present;
        for (const auto& r : rows(DbKind::Borrowers, QStringLiteral("SELECT RC FROM Uzivatelia")))
            present.insert(r[0].toString());
        EXPECT_FALSE(present.intersects(removed)) << "a reported removal came back";
        QSet<QString> logged;
        for (const QString& line : logLines(QStringLiteral("DelUziv.txt"), QStringLiteral("RC")))
            logged.insert(line.section(u',', 0, 0));
        int inFlight = 0;
        for (int i = 0; i < 3000; ++i) {
            const QString rc = QStringLiteral("700101/%1").arg(i, 4, 10, QLatin1Char('0'));
            const bool inLog = logged.contains(u'"' + rc + u'"');
            if (!present.contains(rc))
                EXPECT_TRUE(inLog) << rc.toStdString() << " left without a log line";
            else if (inLog)
                ++inFlight;
        }
        EXPECT_LE(inFlight, run + 1);
        checkNextStart();
    }
    EXPECT_GT(removed.size(), runs()) << "the driver hardly removed: the test proves little";
}

// A new birth number and the borrower's loans change in one transaction over two files.
TEST_F(WritePaths, ChangingABirthNumberTakesTheLoansAlong)
{
    constexpr int kBorrowers = 40;
    constexpr int kLoansEach = 3;
    {
        Database db(data(QStringLiteral("KnUziv.mdb")), DbKind::Borrowers);
        Database loans(data(QStringLiteral("KnVyp.mdb")), DbKind::Loans);
        for (int i = 0; i < kBorrowers; ++i) {
            const QString rc = QStringLiteral("600101/%1").arg(i, 4, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, DatVyrad) "
                                   "VALUES (?, ?, 'P', ' ')"),
                    {rc, QStringLiteral("M%1").arg(i)});
            for (int k = 0; k < kLoansEach; ++k)
                loans.exec(QStringLiteral("INSERT INTO Vypozicky (Titul, RC, Vratene) VALUES (?, "
                                          "?, '0')"),
                           {QStringLiteral("M%1").arg(i), rc});
        }
    }
    QHash<QString, QString> rcOfName; // the last reported birth number of each borrower
    for (int run = 0; run < runs(); ++run) {
        SCOPED_TRACE(run);
        QHash<QString, QString> nameOfRc;
        for (const auto& r :
             rows(DbKind::Borrowers, QStringLiteral("SELECT RC, Meno FROM Uzivatelia")))
            nameOfRc.insert(r[0].toString(), r[1].toString());
        for (const QString& line :
             killedDriver({QStringLiteral("change-rc"), folder.path(), QString::number(run)})) {
            const QStringList w = line.split(u' ');
            ASSERT_EQ(w.size(), 3);
            const QString name = nameOfRc.take(w[1]);
            nameOfRc.insert(w[2], name);
            rcOfName[name] = w[2];
        }
        checkDatabases();
        QHash<QString, QString> nameNow;
        for (const auto& r :
             rows(DbKind::Borrowers, QStringLiteral("SELECT RC, Meno FROM Uzivatelia")))
            nameNow.insert(r[0].toString(), r[1].toString());
        EXPECT_EQ(nameNow.size(), kBorrowers);
        int unreported = 0;
        for (auto it = rcOfName.begin(); it != rcOfName.end(); ++it)
            if (nameNow.value(it.value()) != it.key())
                ++unreported; // moved on by the change in flight
        EXPECT_LE(unreported, 1);
        // Every loan follows its borrower: none left under an old number.
        QHash<QString, int> loansOf;
        for (const auto& r :
             rows(DbKind::Loans, QStringLiteral("SELECT Titul, RC FROM Vypozicky"))) {
            EXPECT_EQ(nameNow.value(r[1].toString()), r[0].toString())
                << "a loan under " << r[1].toString().toStdString();
            ++loansOf[r[0].toString()];
        }
        for (int i = 0; i < kBorrowers; ++i)
            EXPECT_EQ(loansOf.value(QStringLiteral("M%1").arg(i)), kLoansEach);
        // The next run starts from what is there.
        rcOfName.clear();
        for (auto it = nameNow.begin(); it != nameNow.end(); ++it)
            rcOfName.insert(it.value(), it.key());
        checkNextStart();
    }
}

// The first start copies the three templates: killed anywhere in it, no half database stands
// under a real name, and the next start completes the data folder.
TEST_F(WritePaths, FirstStartUpCopyingTheTemplates)
{
    int completed = 0;
    for (int run = 0; run < runs(); ++run) {
        SCOPED_TRACE(run);
        QDir(folder.dataPath()).removeRecursively();
        test::WriterProcess driver({QStringLiteral("first-start"), folder.path()});
        driver.readFor(int(rng() % 300u));
        driver.kill();
        ++tally.killPoints;
        completed += driver.lines().contains(QStringLiteral("ready"));
        for (DbKind kind : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans}) {
            const QString path = data(store::databaseDef(kind).fileName);
            if (!QFileInfo::exists(path))
                continue;
            EXPECT_NO_THROW(Database(path, kind)) << path.toStdString();
            ++tally.filesChecked;
        }
        checkNextStart();
        checkDatabases();
    }
    RecordProperty("completed", completed);
}
