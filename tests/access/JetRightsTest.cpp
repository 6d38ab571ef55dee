/*
 * Checks that a rights table kept in an Access file can be used for logging in but is not written.
 * The first test reshapes the Employees table of a sample database into a User table, copies it
 * through store::jetCopy and reads it with RightsDatabase. The second puts the sample itself in
 * the place of the rights database and runs the users tool on it, comparing a hash of the file
 * before and after.
 */
#include "AccessFixture.h"

#include "access/PasswordHash.h"
#include "access/RightsDatabase.h"
#include "store/ForeignDatabase.h"
#include "store/JetFile.h"
#include "support/JetSamples.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace brelova::test {
namespace {

using store::JetFile;

// A rights table as the reader gives it from an Access file of the administration member:
// the names are the sample's surnames (Jet 3 texts), the passwords their first names
// scrambled, the rights six yes/no fields named as the other program names them.
JetFile accessRights(const JetFile& sample, const Hesla& hesla)
{
    const JetFile::Table& emp = *sample.table(QStringLiteral("Employees"));
    JetFile::Table t = pickFields(emp, QStringLiteral("User"), {{"LastName", "Meno"}});
    // Columns are appended in the order name, password, six rights, and the values below must be
    // appended to each row in the same order.
    t.columns.push_back({QStringLiteral("Heslo"), JetFile::Type::Text});
    for (const char* right : {"Vypozicky", "Export", "Statistika", "Konfig", "Uzivatelia", "Admin"})
        t.columns.push_back({QString::fromLatin1(right), JetFile::Type::YesNo});
    // The indexes are looked up in the source table because t holds only the picked name field.
    // The loop relies on row r of both tables being the same employee.
    const int first = emp.columnIndex(QStringLiteral("FirstName"));
    const int id = emp.columnIndex(QStringLiteral("EmployeeID"));
    for (size_t r = 0; r < t.rows.size(); ++r) {
        t.rows[r] << hesla.scramble(emp.rows[r].at(first).toString().toLower());
        // Employee n has right i when n is a multiple of i + 1.
        const qlonglong n = emp.rows[r].at(id).toLongLong();
        // Employee 5 is a multiple of 1 and 5 and gets rights 0 and 4; employee 8 gets rights 0, 1
        // and 3. Right 0 goes to everybody, as n % 1 is 0.
        for (int i = 0; i < 6; ++i)
            t.rows[r] << QVariant(qlonglong(n % (i + 1) == 0 ? 1 : 0));
    }
    return JetFile(sample.format(), {t});
}

TEST(JetRights, TheLoginReadsUsersRightsAndLegacyPasswordsOfAnAccessFile)
{
    BRELOVA_JET_SAMPLE(nwind, "nwind.mdb");
    RightsFolder f;
    RightsDatabase db(store::jetCopy(nwind, store::DbKind::Rights,
                                     accessRights(JetFile::read(nwind), f.table())));
    // The names come in the order of the rows, not sorted.
    EXPECT_EQ(db.names(), (QStringList{"Davolio", "Fuller", "Leverling", "Peacock", "Buchanan",
                                       "Suyama", "King", "Callahan", "Dodsworth"}));
    const auto user = db.find(QStringLiteral("Buchanan")); // employee 5
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->rights, (Rights{true, false, false, false, true, false}));
    EXPECT_EQ(db.find(QStringLiteral("Callahan"))->rights, // employee 8
              (Rights{true, true, false, true, false, false}));
    // The stored text was made from "steven"; capitals scramble to the same codes, so the login
    // matches in either case.
    EXPECT_EQ(checkPassword(user->heslo, f.table().scramble(QStringLiteral("STEVEN"))),
              PasswordCheck::Match);
    EXPECT_EQ(checkPassword(user->heslo, f.table().scramble(QStringLiteral("nancy"))),
              PasswordCheck::Mismatch);
    // Names, unlike passwords, must match in letter case.
    EXPECT_FALSE(db.find(QStringLiteral("buchanan")).has_value());
}

TEST(JetRights, UsersToolRefusesToWriteAnAccessFile)
{
    BRELOVA_JET_SAMPLE(nwind, "nwind.mdb");
    RightsFolder f;
    ASSERT_TRUE(QFile::copy(nwind, f.dbPath()));
    auto hash = [&] {
        QFile file(f.dbPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = hash();
    for (const QStringList& args :
         {QStringList{"add", "novy", "--rights", "all"}, QStringList{"remove", "Davolio"},
          QStringList{"rights", "Davolio", "none"}}) {
        QProcess p;
        p.setProgram(QStringLiteral(BRELOVA_USERS_TOOL));
        p.setArguments(QStringList{QStringLiteral("--folder"), f.path()} + args);
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        // With its input closed, a command that asks for a password meets the end of input instead
        // of waiting for one.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_NE(p.exitCode(), 0) << args.join(u' ').toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("je databáza Access")) &&
                    err.contains(QStringLiteral("nezapisuje")))
            << err.toStdString();
    }
    // Equal hashes show that none of the three refused commands altered a byte.
    EXPECT_EQ(hash(), before);
}

} // namespace
} // namespace brelova::test
