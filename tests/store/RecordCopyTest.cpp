#include "store/RecordCopy.h"
#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/RecordSet.h"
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
    Database mine(server->connect(), DbKind::Loans);
    Database other(server->connect(), DbKind::Loans);
    RecordSet theirs(other, QStringLiteral("Vypozicky"));
    test::addLoan(theirs, QStringLiteral("1"), QStringLiteral("Prvá"), QStringLiteral("0"));
    test::TempProgramFolder folder;
    {
        const ServerSnapshot snapshot(*mine.server(), QStringLiteral("Vypozicky"));
        EXPECT_EQ(countRecords(mine, DbKind::Loans), 1);
        test::addLoan(theirs, QStringLiteral("2"), QStringLiteral("Druhá"), QStringLiteral("0"));
        EXPECT_EQ(countRecords(mine, DbKind::Loans), 1);
        EXPECT_EQ(copyIntoNewFile(mine, DbKind::Loans, folder.file(QStringLiteral("KnVyp.mdb"))),
                  1);
    }
    EXPECT_EQ(countRecords(mine, DbKind::Loans), 2);
    EXPECT_EQ(test::folderRecords(folder.path(), DbKind::Loans).size(), 1);
}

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
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}
