/*
 * Creates database files with createDatabaseFile in temporary folders and checks them against what
 * databaseDef says of their kind. Most checks open the new file through Database and read it back
 * with plain queries or a RecordSet, while folder listings and hashes show what happened on disk.
 * The tests share no files, so they can run in any order.
 */
#include "store/Schema.h"
#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace brelova;
using namespace brelova::store;

namespace {

// Written out by hand: a kind added to DbKind goes untested by the loop below until it is listed
// here too.
const DbKind kAllKinds[] = {DbKind::Titles, DbKind::Borrowers, DbKind::Loans,
                            DbKind::Rights, DbKind::Pupils,    DbKind::Teachers};

Database::Mode modeFor(DbKind kind)
{
    return databaseDef(kind).ownedByLibrary ? Database::Mode::Library
                                            : Database::Mode::ForeignWritable;
}

} // namespace

TEST(Schema, EveryKindIsMadeEmptyWithItsTablesFieldsAndIndexes)
{
    for (DbKind kind : kAllKinds) {
        const DatabaseDef& def = databaseDef(kind);
        SCOPED_TRACE(def.fileName.toStdString());
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + def.fileName;
        createDatabaseFile(kind, path);
        // Listed before the file is opened, so an extra entry can only come from
        // createDatabaseFile.
        EXPECT_EQ(test::folderEntries(dir.path()), QStringList{def.fileName}) << "leftovers";

        Database db(path, kind, modeFor(kind));
        for (const TableDef& t : def.tables) {
            QStringList columns;
            // Sorting by cid gives the columns in declared order, so the comparison fails on a
            // changed order as well as on a missing name.
            db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {t.name},
                     [&](const store::Row& row) { columns << row.text(0); });
            EXPECT_EQ(columns, t.columnNames());
            RecordSet rs(db, t.name);
            EXPECT_EQ(rs.recordCount(), 0);
            for (const IndexDef& ix : t.indexes)
                EXPECT_NO_THROW(rs.setIndex(ix.name)) << qPrintable(ix.name);
        }
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA application_id")).toInt(), def.applicationId);
        // Files the library does not own keep 0, SQLite's default for user_version.
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                  def.ownedByLibrary ? kSchemaVersion : 0);
        // Any SQLite tool can read and write the file: no collation of ours in it.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE sql LIKE "
                                           "'%COLLATE%'"))
                      .toInt(),
                  0);
    }
}

TEST(Schema, TheBirthNumberIsUniqueForAnyWriter)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/KnUziv.mdb");
    createDatabaseFile(DbKind::Borrowers, path);
    Database db(path, DbKind::Borrowers);
    // Plain SQL goes round RecordSet, so the refusal of the second, equal RC must come from the
    // file itself.
    db.exec(QStringLiteral("INSERT INTO Uzivatelia (RC) VALUES ('850101/1234')"));
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO Uzivatelia (RC) VALUES ('850101/1234')")),
                 DuplicateKeyError);
}

TEST(Schema, AnExistingFileIsReplacedOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Sablona_KnVyp.mdb");
    createDatabaseFile(DbKind::Loans, path);
    {
        // The inner block closes this connection before the file is hashed and replaced. The one
        // loan saved here tells the old file from a new one: the count of 0 further down proves
        // the replacement.
        Database db(path, DbKind::Loans);
        RecordSet rs(db, QStringLiteral("Vypozicky"));
        test::addLoan(rs, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("0"));
    }
    const QByteArray sha = test::sha256Of(path);
    EXPECT_THROW(createDatabaseFile(DbKind::Loans, path), StoreError);
    EXPECT_EQ(test::sha256Of(path), sha);
    EXPECT_EQ(test::folderEntries(dir.path()), QStringList{"Sablona_KnVyp.mdb"});

    createDatabaseFile(DbKind::Loans, path, true);
    EXPECT_EQ(test::folderEntries(dir.path()), QStringList{"Sablona_KnVyp.mdb"});
    Database db(path, DbKind::Loans);
    EXPECT_EQ(RecordSet(db, QStringLiteral("Vypozicky")).recordCount(), 0);
    // Made twice from the same schema, the files are the same bytes.
    const QString again = dir.path() + QStringLiteral("/again.mdb");
    createDatabaseFile(DbKind::Loans, again);
    // The first file has been opened and counted by now, so equal hashes also show that this left
    // its bytes alone.
    EXPECT_EQ(test::sha256Of(again), test::sha256Of(path));
}

TEST(Schema, NothingIsLeftWhenTheFolderIsMissing)
{
    QTemporaryDir dir;
    // The Data subfolder is never made, so creation has to fail.
    const QString path = dir.path() + QStringLiteral("/Data/Knihy.mdb");
    EXPECT_THROW(createDatabaseFile(DbKind::Titles, path), StoreError);
    EXPECT_TRUE(test::folderEntries(dir.path()).isEmpty());
}
