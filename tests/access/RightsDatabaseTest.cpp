/*
 * Checks reading, writing and opening of the rights database. Records are put into the file by the
 * test folder or by plain SQLite, so that the reader meets nulls, duplicates and other field
 * layouts, and are then read back through RightsDatabase. Rights are taken from fixed column
 * positions and names are compared exactly. Changes are addressed by the rowid that a look-up
 * returned. Files that do not fit must make the constructor throw an OpenError with the right
 * reason.
 */
#include "AccessFixture.h"

#include "access/RightsDatabase.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace brelova {
namespace {

using Mode = store::Database::Mode;

TEST(RightsDatabase, NamesInStoredOrderAndExactLookUp)
{
    test::RightsFolder f;
    f.createRightsDatabase();
    // The names differ only in case, in an accent or not at all, so a look-up that folds any of
    // these would return the wrong password.
    f.addLegacyUser(QStringLiteral("Zuzana"), QStringLiteral("z1"), {});
    f.addLegacyUser(QStringLiteral("jana"), QStringLiteral("j1"), {true});
    // A record without a name is left out of names(): seven records are added and six names are
    // expected. The look-up of an empty name below does not find it either.
    f.addRecord(QVariant(), QStringLiteral("n1"), test::rightsValues({}));
    f.addLegacyUser(QStringLiteral("Jana"), QStringLiteral("J1"), {false, true});
    f.addLegacyUser(QStringLiteral("JANA"), QStringLiteral("J2"), {});
    f.addLegacyUser(QStringLiteral("Jána"), QStringLiteral("J3"), {});
    f.addLegacyUser(QStringLiteral("Jana"), QStringLiteral("J4"), {});

    RightsDatabase db(f.dbPath(), Mode::ForeignReadOnly);
    EXPECT_TRUE(db.database().readOnly());
    EXPECT_EQ(db.names(), (QStringList{QStringLiteral("Zuzana"), QStringLiteral("jana"),
                                       QStringLiteral("Jana"), QStringLiteral("JANA"),
                                       QStringLiteral("Jána"), QStringLiteral("Jana")}));
    struct Case
    {
        QString name;
        QVariant heslo; // null: not found
    };
    const Case cases[] = {
        {QStringLiteral("jana"), QStringLiteral("j1")},
        {QStringLiteral("Jana"), QStringLiteral("J1")}, // the first of two exact ones
        {QStringLiteral("JANA"), QStringLiteral("J2")},
        {QStringLiteral("Jána"), QStringLiteral("J3")},
        {QStringLiteral("jAna"), QVariant()},
        {QStringLiteral("Jan"), QVariant()},
        {QStringLiteral("Jana "), QVariant()},
        {QString(), QVariant()},
        {QStringLiteral("Zuzana"), QStringLiteral("z1")},
    };
    for (const Case& c : cases) {
        const auto u = db.find(c.name);
        // A null heslo in the case stands for "no such user", so the look-up must succeed exactly
        // when the case holds a text.
        EXPECT_EQ(u.has_value(), !c.heslo.isNull()) << c.name.toStdString();
        if (u) {
            EXPECT_EQ(u->heslo, c.heslo) << c.name.toStdString();
            EXPECT_EQ(u->name, c.name);
        }
    }
    // find returns the first of two equal names; findAll shows that the second is there too.
    EXPECT_EQ(db.findAll(QStringLiteral("Jana")).size(), 2u);
}

TEST(RightsDatabase, RightsAreReadByPositionAndOnlyTrueEnables)
{
    test::RightsFolder f;
    f.createRightsDatabase();
    // The values -1, 1 and the text "True" switch a right on; null, 0 and "False" leave it off.
    // Access itself stores yes as -1.
    f.addRecord(QStringLiteral("A"), QStringLiteral("x"),
                {QVariant(qlonglong(-1)), QVariant(), QVariant(qlonglong(0)),
                 QVariant(qlonglong(1)), QStringLiteral("True"), QStringLiteral("False")});
    RightsDatabase db(f.dbPath(), Mode::ForeignReadOnly);
    const auto u = db.find(QStringLiteral("A"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->rights, (Rights{true, false, false, true, true, false}));
}

TEST(RightsDatabase, OtherProgramsFieldOrderDecidesWhichRightIsWhich)
{
    // The family's file keeps the rights at positions 2..7 under names of its own; our schema's
    // names come after them.
    test::RightsFolder f;
    // The table is made with plain SQLite because its columns differ from those of
    // createRightsDatabase. sqlite3_open creates the missing file.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(f.dbPath().toUtf8().constData(), &raw), SQLITE_OK);
    // r0 to r5 hold 0,1,0,1,0,1 and the columns with the familiar names hold the exact opposite,
    // so reading by name would turn every expected right around.
    const char* sql =
        "CREATE TABLE User (Meno TEXT, Heslo TEXT, r0 INTEGER, r1 INTEGER, r2 INTEGER,"
        " r3 INTEGER, r4 INTEGER, r5 INTEGER, Vypozicky INTEGER, ExportHTML INTEGER,"
        " Statistika INTEGER, Konfiguracia INTEGER, Uzivatelia INTEGER, Administracia INTEGER);"
        "INSERT INTO User VALUES ('B', 'x', 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0);";
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    RightsDatabase db(f.dbPath(), Mode::ForeignReadOnly);
    const auto u = db.find(QStringLiteral("B"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->rights, (Rights{false, true, false, true, false, true}));
}

TEST(RightsDatabase, WritesGoToTheFileAndSurviveReopening)
{
    test::RightsFolder f;
    f.createRightsDatabase();
    {
        // The writable connection lives in its own block and is closed at its end, so what is read
        // afterwards comes from the file and not from this object.
        RightsDatabase db(f.dbPath(), Mode::ForeignWritable);
        db.addUser(QStringLiteral("Eva"), QStringLiteral("h1"), {true, false, true});
        db.addUser(QStringLiteral("Ivan"), QStringLiteral("h2"), {});
        const auto eva = db.find(QStringLiteral("Eva"));
        ASSERT_TRUE(eva);
        // All six rights are replaced, not merged: Eva had the first and the third and keeps
        // neither.
        db.setRights(eva->rowid, {false, false, false, false, false, true});
        db.setHeslo(eva->rowid, QStringLiteral("h3"));
        db.removeUser(db.find(QStringLiteral("Ivan"))->rowid);
    }
    RightsDatabase db(f.dbPath(), Mode::ForeignReadOnly);
    const auto all = db.users();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, QStringLiteral("Eva"));
    EXPECT_EQ(all[0].heslo.toString(), QStringLiteral("h3"));
    EXPECT_EQ(all[0].rights, (Rights{false, false, false, false, false, true}));
}

TEST(RightsDatabase, FilesThatAreNotRightsDatabasesAreRefused)
{
    // make prepares the file in an otherwise fresh folder; reason is what opening it must report.
    struct Case
    {
        const char* what;
        std::function<void(test::RightsFolder&)> make;
        store::OpenError::Reason reason;
    };
    // The last two cases are proper SQLite files and pass as databases, but fail on their tables:
    // one is of another kind, the other has a User table with two columns and no room for the six
    // rights.
    const Case cases[] = {
        {"missing", [](test::RightsFolder&) {}, store::OpenError::Reason::Missing},
        {"garbage",
         [](test::RightsFolder& f) { test::writeBytes(f.dbPath(), QByteArray(4096, 'x')); },
         store::OpenError::Reason::NotADatabase},
        {"another database",
         [](test::RightsFolder& f) {
             store::createDatabaseFile(store::DbKind::Titles, f.dbPath());
         },
         store::OpenError::Reason::WrongSchema},
        {"too few fields",
         [](test::RightsFolder& f) {
             sqlite3* raw = nullptr;
             sqlite3_open(f.dbPath().toUtf8().constData(), &raw);
             sqlite3_exec(raw, "CREATE TABLE User (Meno TEXT, Heslo TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(raw);
         },
         store::OpenError::Reason::WrongSchema},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the file of one case from being seen by the next.
        test::RightsFolder f;
        c.make(f);
        try {
            RightsDatabase db(f.dbPath(), Mode::ForeignReadOnly);
            // Reached only if the constructor did not throw. An exception of another type would
            // leave the loop and fail the whole test.
            ADD_FAILURE() << c.what << " opened";
        } catch (const store::OpenError& e) {
            // The casts let gtest print the two reasons as numbers when they differ.
            EXPECT_EQ(int(e.reason()), int(c.reason)) << c.what;
        }
    }
}

} // namespace
} // namespace brelova
