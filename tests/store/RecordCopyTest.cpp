/*
 * Tests copying a server table into a new file and reading one in index order. Two Database
 * objects on separate connections play two workstations: one holds a ServerSnapshot and copies
 * while the other adds loans. The last case compares a set-based read with the record-by-record
 * walk over texts that are hard to sort.
 */
#include "store/RecordCopy.h"
#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"
#include "store/StoreError.h"
#include "support/TableRecords.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::store;

// A backup of a server copies three tables while other workstations lend: the copy shows one
// moment, never a loan without the state of the tables it was copied with.
TEST(RecordCopy, ASnapshotSeesOneMomentWhileAnotherWorkstationWrites)
{
    BRELOVA_REQUIRE_SERVER(server);
    // Two calls of connect() give two connections; on a shared one the reader would see the
    // other's loan even inside the snapshot.
    Database mine(server->connect(), DbKind::Loans);
    Database other(server->connect(), DbKind::Loans);
    RecordSet theirs(other, QStringLiteral("Vypozicky"));
    test::addLoan(theirs, QStringLiteral("1"), QStringLiteral("Prvá"), QStringLiteral("0"));
    test::TempProgramFolder folder;
    {
        // The snapshot lasts as long as this object, so the block decides what counts as one
        // moment.
        const ServerSnapshot snapshot(*mine.server(), QStringLiteral("Vypozicky"));
        EXPECT_EQ(countRecords(mine, DbKind::Loans), 1);
        test::addLoan(theirs, QStringLiteral("2"), QStringLiteral("Druhá"), QStringLiteral("0"));
        // The second loan is saved by now but came after the snapshot began, so the count stays 1,
        // and the copy below must also hold just one.
        EXPECT_EQ(countRecords(mine, DbKind::Loans), 1);
        EXPECT_EQ(copyIntoNewFile(mine, DbKind::Loans, folder.file(QStringLiteral("KnVyp.mdb"))),
                  1);
    }
    // With the snapshot gone the same connection sees both loans, which proves that the second was
    // really saved and only hidden before.
    EXPECT_EQ(countRecords(mine, DbKind::Loans), 2);
    EXPECT_EQ(test::folderRecords(folder.path(), DbKind::Loans).size(), 1);
}

// Tries two targets that cannot be made: a file that exists already, which must keep its bytes,
// and a path in a folder that does not exist.
TEST(RecordCopy, ANewFileThatCannotBeMadeLeavesNothing)
{
    BRELOVA_REQUIRE_SERVER(server);
    test::TempProgramFolder folder;
    Database loans(server->connect(), DbKind::Loans);
    const QString target = folder.dataFile(QStringLiteral("KnVyp.mdb")); // there already
    const QByteArray before = test::readBytes(target);
    EXPECT_THROW(copyIntoNewFile(loans, DbKind::Loans, target), StoreError);
    EXPECT_EQ(test::readBytes(target), before);
    const QString missingFolder = folder.file(QStringLiteral("nie/KnVyp.mdb"));
    EXPECT_THROW(copyIntoNewFile(loans, DbKind::Loans, missingFolder), StoreError);
    // Nothing may be left at the path after the failure, neither an empty nor a half-written file.
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

// A set-based read on the server puts its rows in the text index's order on the client: the
// order must be the one the server's index walks, on the cases where Slovak order is hard.
TEST(ServerOrder, ASetBasedReadComesInTheWalksOrderOnHardCases)
{
    BRELOVA_REQUIRE_SERVER(server);
    Database db(server->connect(), DbKind::Titles);
    RecordSet titles(db, QStringLiteral("Knihy"));
    // Mixes what the order has to get right: "ch" as a letter of its own after h, accents, case,
    // digits, spaces, a hyphen, an empty text next to an absent one, and "chata" twice so that a
    // tie has to be settled.
    const QVariantList names{QStringLiteral("chata"), QStringLiteral("Chata"),
                             QStringLiteral("CHATA"), QStringLiteral("cesta"),
                             QStringLiteral("čaj"),   QStringLiteral("Čaj"),
                             QStringLiteral("dzbán"), QStringLiteral("džem"),
                             QStringLiteral("dom"),   QStringLiteral("hora"),
                             QStringLiteral("ihla"),  QStringLiteral("ábel"),
                             QStringLiteral("äno"),   QStringLiteral("abc"),
                             QStringLiteral("ôsmy"),  QStringLiteral("osa"),
                             QStringLiteral("óda"),   QStringLiteral("pes"),
                             QStringLiteral(""),      QVariant(),
                             QStringLiteral(" "),     QStringLiteral("  x"),
                             QStringLiteral("1"),     QStringLiteral("10"),
                             QStringLiteral("2"),     QStringLiteral("a b"),
                             QStringLiteral("ab"),    QStringLiteral("A-B"),
                             QStringLiteral("ľad"),   QStringLiteral("lad"),
                             QStringLiteral("chata"), QStringLiteral("šum"),
                             QStringLiteral("sum"),   QStringLiteral("žaba"),
                             QStringLiteral("zub"),   QStringLiteral("Ťava")};
    for (const QVariant& n : names) {
        titles.addNew();
        titles.setField(QStringLiteral("Titul"), n);
        titles.setField(QStringLiteral("Typ"), 0);
        titles.update();
    }
    titles.setIndex(QStringLiteral("Titul"));
    const QList<qint64> walked = test::walkRowids(titles);
    // The rowid comes as the last column, behind the table's own, so it is found by the column
    // count.
    const auto rowidOf = [](const Row& row) { return row.integer(row.columnCount() - 1); };
    const std::vector<qint64> read = titles.selectInOrder({}, {}, rowidOf);
    // No expected order is written down: the index walk is the measure, and the sorted read must
    // match it rowid by rowid.
    EXPECT_EQ(QList<qint64>(read.begin(), read.end()), walked);
}
