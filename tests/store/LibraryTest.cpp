/*
 * Opens a Library on a temporary program folder and checks which record sets it offers and on
 * which index each stands. The main case goes through a library's life in order: open, attach the
 * server's files, reopen for export. The second removes one database file and expects the error to
 * name it.
 */
#include "store/Library.h"
#include "StoreTestUtil.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::store;

// The library opens the three record sets on the indexes start-up gives them, whatever a
// page left set on the same files before, and the server's two only when both files are there.
TEST(Library, OpensTheRecordSetsOnTheirStartIndexes)
{
    test::TempProgramFolder folder;
    {
        // Leaves two indexes changed and closes at the end of the block, before the second library
        // opens, so a choice that outlived it would show below.
        auto first = Library::open(folder.dataPath());
        first->titles().setIndex(QStringLiteral("ID"));
        first->loans().setIndex(QStringLiteral("Vratene"));
        test::addBorrower(first->borrowers(), QStringLiteral("801212/1234"), QStringLiteral("Eva"),
                          QStringLiteral("Nová"));
    }
    auto lib = Library::open(folder.dataPath());
    EXPECT_EQ(lib->titles().index(), QStringLiteral("Titul"));
    EXPECT_EQ(lib->borrowers().index(), QStringLiteral("Priezvisko"));
    EXPECT_EQ(lib->loans().index(), QStringLiteral("RC"));
    EXPECT_EQ(lib->borrowers().recordCount(), 1);
    // Compares addresses: the record set must work on the library's own Database and not on a
    // second one for the same file.
    EXPECT_EQ(&lib->titles().database(), &lib->titlesDb());
    EXPECT_EQ(lib->pupils(), nullptr);
    EXPECT_EQ(lib->teachers(), nullptr);

    folder.createDatabase(DbKind::Pupils, QStringLiteral("all.mdb"));
    folder.createDatabase(DbKind::Teachers, QStringLiteral("Standardy.mdb"));
    auto server = [&](DbKind kind, const QString& name) {
        // Makes new Database objects for each attachServer() call, since they are handed over and
        // the first call's pair was incomplete.
        return std::make_unique<Database>(folder.path() + name, kind,
                                          Database::Mode::ForeignReadOnly);
    };
    lib->attachServer(server(DbKind::Pupils, QStringLiteral("all.mdb")), nullptr);
    EXPECT_EQ(lib->pupils(), nullptr) << "one server file alone opens nothing";
    lib->attachServer(server(DbKind::Pupils, QStringLiteral("all.mdb")),
                      server(DbKind::Teachers, QStringLiteral("Standardy.mdb")));
    ASSERT_NE(lib->pupils(), nullptr);
    ASSERT_NE(lib->teachers(), nullptr);
    EXPECT_EQ(lib->pupils()->table().name, QStringLiteral("ziaci"));
    EXPECT_EQ(lib->teachers()->table().name, QStringLiteral("Ucitelia"));

    // Closing: fresh titles and loans record sets, both by title; the borrowers stay.
    RecordSet* borrowersBefore = &lib->borrowers();
    // Moves the loans off their start index, so "Titul" afterwards can only come from
    // reopenForExport().
    lib->loans().setIndex(QStringLiteral("ID"));
    lib->reopenForExport();
    EXPECT_EQ(lib->titles().index(), QStringLiteral("Titul"));
    EXPECT_EQ(lib->loans().index(), QStringLiteral("Titul"));
    // The same object, not just an equal one: references to the borrowers stay valid over the
    // reopening.
    EXPECT_EQ(&lib->borrowers(), borrowersBefore);
}

TEST(Library, AMissingDatabaseIsAnErrorNamingIt)
{
    test::TempProgramFolder folder;
    // Asserted because otherwise the library would open and the test would fail for the wrong
    // reason.
    ASSERT_TRUE(QFile::remove(folder.dataFile(QStringLiteral("KnVyp.mdb"))));
    try {
        Library::open(folder.dataPath());
        FAIL() << "opened without the loans database";
    } catch (const OpenError& e) {
        // Only the end is compared, as the folder in front differs from run to run.
        EXPECT_TRUE(e.file().endsWith(QStringLiteral("KnVyp.mdb"))) << e.file().toStdString();
    }
}
