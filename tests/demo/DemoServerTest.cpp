/*
 * Checks that generated demo data can be written to a database server. One test fills a folder and
 * the server from the same seed and compares them table by table and file by file; the other fills
 * the server repeatedly to see when existing records give way. Both go through the local
 * fillServer helper, which points the shared options at the test server and returns the exit code
 * and error text.
 */
#include "demo/DemoData.h"
#include "store/Database.h"
#include "store/RecordCopy.h"
#include "support/TableRecords.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

using namespace brelova;
using store::DbKind;

namespace {

demo::Options options(quint64 seed)
{
    demo::Options o;
    o.titles = 400;
    o.borrowers = 80;
    o.loans = 1500;
    o.seed = seed;
    // A fixed day keeps the generated dates the same for the folder and server fills, even across
    // midnight.
    o.today = QDate(2023, 5, 20);
    return o;
}

int fillServer(const test::TestServer& server, quint64 seed, bool force, QString* err = nullptr)
{
    demo::Options o = options(seed);
    o.connection = server.connection();
    o.force = force;
    demo::Summary s;
    QString outText, errText;
    QTextStream out(&outText), errs(&errText);
    const int code = demo::fillServer(o, s, out, errs);
    // QTextStream buffers its output, so without this flush errText could still lack the message
    // when it is copied to err.
    errs.flush();
    if (err)
        *err = errText;
    return code;
}

TEST(DemoServer, TheSameSeedGivesTheServerTheFoldersRecordsAndFiles)
{
    BRELOVA_REQUIRE_SERVER(server);
    test::TempProgramFolder folder;
    demo::Options o = options(21);
    o.folder = folder.path();
    demo::fill(o);
    QString err;
    ASSERT_EQ(fillServer(*server, 21, false, &err), 0) << err.toStdString();

    const DbKind kinds[] = {DbKind::Titles, DbKind::Borrowers, DbKind::Loans};
    store::Database titles(server->connect(), DbKind::Titles);
    for (DbKind kind : kinds) {
        store::Database db(server->connect(), kind);
        EXPECT_EQ(test::tableRecords(db, kind), test::folderRecords(folder.dataPath(), kind));
    }
    const store::TextFiles files = store::readTextFiles(titles);
    for (const char* name : {"id.inf", "periodika.inf", "vydavatel.inf"}) {
        const auto it = files.find(QString::fromLatin1(name));
        ASSERT_NE(it, files.end()) << name;
        EXPECT_EQ(it->second, test::readBytes(folder.dataFile(QString::fromLatin1(name))));
    }
}

TEST(DemoServer, AServerWithRecordsIsReplacedOnlyWithForce)
{
    BRELOVA_REQUIRE_SERVER(server);
    ASSERT_EQ(fillServer(*server, 1, false), 0);
    store::Database loans(server->connect(), DbKind::Loans);
    const QStringList first = test::tableRecords(loans, DbKind::Loans);
    QString err;
    EXPECT_EQ(fillServer(*server, 2, false, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("--force"))) << err.toStdString();
    EXPECT_EQ(test::tableRecords(loans, DbKind::Loans), first);
    ASSERT_EQ(fillServer(*server, 2, true), 0);
    const QStringList second = test::tableRecords(loans, DbKind::Loans);
    // Both seeds ask for 1500 loans, so the count stays while the contents must differ.
    EXPECT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
}

} // namespace
