#include "store/PartScan.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"

#include <QVector>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

using namespace brelova;
using namespace brelova::store;

namespace {

const QString kTitles = QStringLiteral("Knihy");

struct PartScanTest : ::testing::Test
{
    test::TempProgramFolder folder;
    QString path = folder.dataFile(QStringLiteral("Knihy.mdb"));
    Database db{path, DbKind::Titles};

    void addTitles(int count)
    {
        RecordSet rs(db, kTitles);
        Database::WriteTransaction tx(db);
        for (int i = 0; i < count; ++i) {
            rs.addNew();
            rs.setField(QStringLiteral("Typ"), 0);
            rs.setField(QStringLiteral("Titul"), QStringLiteral("titul %1").arg(i));
            rs.update();
        }
        tx.commit();
    }

    using Rows = std::vector<std::pair<qint64, QString>>;

    // The rows of each part, as the scan passed them on.
    // The condition takes every title but the one called "x".
    QString where = QStringLiteral("Titul IS NOT ?");

    std::vector<Rows> scan(int maxParts, qint64 minRows, int* used = nullptr)
    {
        std::vector<Rows> parts(static_cast<size_t>(maxParts));
        const TableScan what{kTitles, QStringLiteral("ID, Titul"), where, {QStringLiteral("x")}};
        const int n = scanInParts(db, what, maxParts, minRows, [&](int part, const Row& r) {
            parts[size_t(part)].emplace_back(r.integer(0), r.text(1));
        });
        if (used)
            *used = n;
        parts.resize(size_t(n));
        return parts;
    }

    Rows oneRead()
    {
        Rows rows;
        db.query(QStringLiteral("SELECT ID, Titul FROM Knihy WHERE Titul IS NOT 'x' ORDER BY ID"),
                 {}, [&](const Row& r) { rows.emplace_back(r.integer(0), r.text(1)); });
        return rows;
    }
};

} // namespace

// Gaps in the rowids (removed titles, at the start too) leave parts of different sizes, but the
// parts in their order still hold every row once, in rowid order.
TEST_F(PartScanTest, PartsHoldEveryRowOnceInRowidOrder)
{
    addTitles(1000);
    db.exec(QStringLiteral("DELETE FROM Knihy WHERE ID <= 120 OR (ID > 400 AND ID < 700)"));
    db.exec(QStringLiteral("UPDATE Knihy SET Titul = 'x' WHERE ID IN (121, 130, 777, 1000)"));
    const Rows expected = oneRead();
    ASSERT_EQ(expected.size(), 577u);

    for (const auto& [maxParts, minRows, parts] :
         {std::tuple{4, 100, 4}, {8, 100, 8}, {8, 300, 2}, {4, 500, 1}, {1, 1, 1}}) {
        int used = 0;
        const std::vector<Rows> got = scan(maxParts, minRows, &used);
        EXPECT_EQ(used, parts) << maxParts << " parts of at least " << minRows;
        Rows all;
        for (const Rows& p : got)
            all.insert(all.end(), p.begin(), p.end());
        EXPECT_EQ(all, expected) << maxParts << " parts of at least " << minRows;
    }
}

TEST_F(PartScanTest, AnEmptyTableIsOnePartWithoutRows)
{
    int used = 0;
    const std::vector<Rows> got = scan(8, 1, &used);
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(got[0].empty());
}

// Other connections do not see a transaction's own changes: inside one, the calling connection
// reads the whole table itself.
TEST_F(PartScanTest, InsideATransactionItsOwnChangesAreRead)
{
    addTitles(400);
    Database::WriteTransaction tx(db);
    db.exec(QStringLiteral("UPDATE Knihy SET Titul = 'zmenený' WHERE ID = 400"));
    db.exec(QStringLiteral("DELETE FROM Knihy WHERE ID = 1"));
    int used = 0;
    const std::vector<Rows> got = scan(4, 10, &used);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(got[0], oneRead());
    EXPECT_EQ(got[0].back().second, QStringLiteral("zmenený"));
    EXPECT_EQ(got[0].size(), 399u);
}

// Another program commits changes to the first and the last title together, over and over,
// while the table is read in parts: every read sees both changed or neither. (Its commits wait
// for the scan's locks; parts that find the file locked for a commit are read by the calling
// connection.)
TEST_F(PartScanTest, AnotherConnectionsCommitNeverFallsBetweenTheParts)
{
    addTitles(2000);
    db.exec(QStringLiteral("UPDATE Knihy SET Titul = 'prvá verzia' WHERE ID IN (1, 2000)"));
    std::atomic<bool> done{false};
    std::atomic<int> commits{0};
    QString writerFailure;
    std::thread writer([&] {
        try {
            Database other(path, DbKind::Titles);
            for (int i = 0; !done; ++i) {
                Database::WriteTransaction tx(other);
                other.exec(QStringLiteral("UPDATE Knihy SET Titul = ? WHERE ID IN (1, 2000)"),
                           {QStringLiteral("verzia %1").arg(i)});
                tx.commit();
                ++commits;
                // A pause lets the reader in: a busy wait polls, a commit right after would win.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } catch (const StoreError& e) {
            writerFailure = e.message();
        }
    });
    struct Join
    {
        std::atomic<bool>& done;
        std::thread& writer;
        ~Join()
        {
            done = true;
            writer.join();
        }
    } join{done, writer};
    int reads = 0, torn = 0;
    for (; reads < 2000 && (reads < 20 || commits < 10); ++reads) {
        const std::vector<Rows> got = scan(4, 100);
        if (got.size() != 4u || got.back().empty() || got.front().front().first != 1 ||
            got.back().back().first != 2000) {
            ADD_FAILURE() << "read " << reads << " came in " << got.size() << " parts";
            break;
        }
        if (got.front().front().second != got.back().back().second)
            ++torn;
    }
    done = true;
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GE(commits, 10) << qPrintable(writerFailure);
}
