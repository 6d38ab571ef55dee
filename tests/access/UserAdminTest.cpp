/*
 * Checks the rules for administering users: what UserAdmin writes, what it refuses and with which
 * reason. The fixture prepares two users, Jana with every right and Eva with only the first, and
 * opens the database for writing. Each test gets a UserAdmin on that connection, with or without
 * an acting user, and looks at the records directly through db. With an acting user set, changes
 * that would shut out himself or the last administrator are refused; without one, as the
 * command-line tool works, they are allowed.
 */
#include "AccessFixture.h"

#include "access/PasswordHash.h"
#include "access/RightsDatabase.h"
#include "access/UserAdmin.h"

#include <gtest/gtest.h>

namespace brelova {
namespace {

using Refusal = UserAdmin::Refusal;

constexpr Rights kAll{true, true, true, true, true, true};
constexpr Rights kLoansOnly{true, false, false, false, false, false};

// Tests may still add records through f while db is open; db finds them at the next look-up.
class UserAdminTest : public ::testing::Test
{
protected:
    UserAdminTest()
    {
        // The file must exist before it is opened for writing, so db is created last and not in an
        // initializer.
        f.createRightsDatabase();
        f.addHashedUser(QStringLiteral("Jana"), QStringLiteral("jana1"), kAll);
        f.addHashedUser(QStringLiteral("Eva"), QStringLiteral("eva2"), kLoansOnly);
        db = std::make_unique<RightsDatabase>(f.dbPath(), store::Database::Mode::ForeignWritable);
    }
    // Without a name setActingUser is not called, which switches the lock-out rules off. The
    // minimum limits keep the hashing quick.
    UserAdmin admin(const std::optional<QString>& acting)
    {
        UserAdmin a(*db, f.path(), HashLimits::minimum());
        if (acting)
            a.setActingUser(*acting);
        return a;
    }
    // value() throws if the user is gone, so a wrongly removed user fails the test instead of
    // showing up as one without rights.
    Rights rightsOf(const QString& name) { return db->find(name).value().rights; }

    // Members are destroyed in reverse order: db closes the file before the folder object goes.
    // Swapping the two declarations would turn that around.
    test::RightsFolder f;
    std::unique_ptr<RightsDatabase> db;
};

TEST_F(UserAdminTest, AddsRemovesAndRepasswordsWithHashesOnly)
{
    UserAdmin a = admin(QStringLiteral("Jana"));
    ASSERT_TRUE(a.add(QStringLiteral("Ivan Čierny"), QStringLiteral("tajné3"),
                      QStringLiteral("tajné3"), kLoansOnly));
    const auto ivan = db->find(QStringLiteral("Ivan Čierny"));
    ASSERT_TRUE(ivan);
    EXPECT_EQ(ivan->rights, kLoansOnly);
    EXPECT_TRUE(ivan->heslo.toString().startsWith(QLatin1String(kArgon2idPrefix)));
    // Only A to Z are folded. É stays a capital and differs from the stored é, although the other
    // letters would match.
    EXPECT_EQ(checkPassword(ivan->heslo, scrambledPassword(f.table(), QStringLiteral("TAJNÉ3"))),
              PasswordCheck::Mismatch)
        << "accented letters keep their case";
    EXPECT_EQ(checkPassword(ivan->heslo, scrambledPassword(f.table(), QStringLiteral("tajné3"))),
              PasswordCheck::Match);

    ASSERT_TRUE(a.setPassword(QStringLiteral("Ivan Čierny"), QStringLiteral("nove"),
                              QStringLiteral("nove")));
    const QVariant heslo = db->find(QStringLiteral("Ivan Čierny"))->heslo;
    // "NOVE" has no accented letter, so here capitals do match the password set as "nove".
    EXPECT_EQ(checkPassword(heslo, scrambledPassword(f.table(), QStringLiteral("NOVE"))),
              PasswordCheck::Match);

    ASSERT_TRUE(a.remove(QStringLiteral("Ivan Čierny")));
    EXPECT_FALSE(db->find(QStringLiteral("Ivan Čierny")));
    EXPECT_EQ(db->names(), (QStringList{QStringLiteral("Jana"), QStringLiteral("Eva")}));
}

TEST_F(UserAdminTest, RefusalsChangeNothing)
{
    UserAdmin a = admin(QStringLiteral("Jana"));
    const auto before = db->users();
    struct Case
    {
        const char* what;
        UserAdmin::Result result;
        Refusal expected;
    };
    // The calls run while this array is being filled, one after the other on the same database;
    // the loop below only looks at the collected results. A name with a blank in front gets the
    // same refusal as an empty one. "eva" is unknown because names are compared with their case.
    // The two empty passwords agree with each other, so it is the emptiness that is refused and
    // not a difference.
    const Case cases[] = {
        {"empty name", a.add(QString(), QStringLiteral("x"), QStringLiteral("x"), {}),
         Refusal::EmptyName},
        {"blank around",
         a.add(QStringLiteral(" Eva"), QStringLiteral("x"), QStringLiteral("x"), {}),
         Refusal::EmptyName},
        {"control", a.add(QStringLiteral("E\tva"), QStringLiteral("x"), QStringLiteral("x"), {}),
         Refusal::ControlInName},
        {"exists", a.add(QStringLiteral("Eva"), QStringLiteral("x"), QStringLiteral("x"), {}),
         Refusal::Exists},
        {"differ", a.add(QStringLiteral("Nový"), QStringLiteral("x"), QStringLiteral("y"), {}),
         Refusal::PasswordsDiffer},
        {"empty password", a.add(QStringLiteral("Nový"), QString(), QString(), {}),
         Refusal::EmptyPassword},
        {"unknown", a.remove(QStringLiteral("eva")), Refusal::NotFound},
        {"unknown rights", a.setRights(QStringLiteral("Nikto"), kAll), Refusal::NotFound},
        {"unknown password",
         a.setPassword(QStringLiteral("Nikto"), QStringLiteral("x"), QStringLiteral("x")),
         Refusal::NotFound},
        {"password differs",
         a.setPassword(QStringLiteral("Eva"), QStringLiteral("x"), QStringLiteral("y")),
         Refusal::PasswordsDiffer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.refusal, c.expected) << c.what;
        // Every refusal also carries a text for the user.
        EXPECT_FALSE(c.result.text.isEmpty()) << c.what;
    }
    // One comparison covers all the refused calls together: had any of them written something, the
    // count or a field would differ.
    const auto after = db->users();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].heslo, before[i].heslo);
        EXPECT_EQ(after[i].rights, before[i].rights);
    }
}

TEST_F(UserAdminTest, NoOneLocksEverybodyOutThroughTheProgram)
{
    UserAdmin jana = admin(QStringLiteral("Jana"));
    EXPECT_EQ(jana.remove(QStringLiteral("Jana")).refusal, Refusal::RemovesSelf);
    Rights noAdmin = kAll;
    // Only the administration right is cleared, so the refusal cannot come from one of the other
    // five.
    noAdmin[UserAdmin::kAdministration] = false;
    EXPECT_EQ(jana.setRights(QStringLiteral("Jana"), noAdmin).refusal,
              Refusal::TakesOwnAdministration);
    EXPECT_EQ(rightsOf(QStringLiteral("Jana")), kAll);
    // Other rights of his own he may change.
    ASSERT_TRUE(jana.setRights(QStringLiteral("Jana"), {false, false, false, false, false, true}));

    // Eva becomes an administrator too; then neither may take the other's right away if that
    // left none, but while two hold it one may lose it.
    ASSERT_TRUE(jana.setRights(QStringLiteral("Eva"), kAll));
    // Allowed because Jana still holds administration at this point; the next line gives it back
    // to Eva for the steps that follow.
    ASSERT_TRUE(jana.setRights(QStringLiteral("Eva"), kLoansOnly));
    ASSERT_TRUE(jana.setRights(QStringLiteral("Eva"), kAll));
    UserAdmin eva = admin(QStringLiteral("Eva"));
    // Removing an administrator is allowed here because Eva, who acts, is one herself and remains.
    ASSERT_TRUE(eva.remove(QStringLiteral("Jana")));
    // Eva is now also the last administrator, but removing oneself is the reason reported first.
    EXPECT_EQ(eva.remove(QStringLiteral("Eva")).refusal, Refusal::RemovesSelf);

    // The last administrator, seen from a user who no longer holds the right himself (his
    // record was changed after he logged in).
    f.addHashedUser(QStringLiteral("Ján"), QStringLiteral("j"), kLoansOnly);
    UserAdmin jan = admin(QStringLiteral("Ján"));
    // Eva is the only administrator left, and Ján is neither removing himself nor changing his own
    // rights, so only the last-administrator rule can refuse. It covers both removing her and
    // taking the right away.
    EXPECT_EQ(jan.remove(QStringLiteral("Eva")).refusal, Refusal::LastAdministrator);
    EXPECT_EQ(jan.setRights(QStringLiteral("Eva"), kLoansOnly).refusal, Refusal::LastAdministrator);
    EXPECT_EQ(rightsOf(QStringLiteral("Eva")), kAll);
    EXPECT_TRUE(db->find(QStringLiteral("Eva")));
    // Changes that keep the right are fine.
    EXPECT_TRUE(jan.setRights(QStringLiteral("Ján"), kAll));
}

TEST_F(UserAdminTest, TheToolWorksWithoutTheLockOutRules)
{
    UserAdmin tool = admin(std::nullopt);
    // Eva has no administration right, so this leaves the database without an administrator. With
    // Jana as the acting user the same call would be refused.
    ASSERT_TRUE(tool.setRights(QStringLiteral("Jana"), {}));
    ASSERT_TRUE(tool.remove(QStringLiteral("Jana")));
    EXPECT_EQ(db->names(), QStringList{QStringLiteral("Eva")});
}

TEST_F(UserAdminTest, LegacyPasswordsStayUntilSetAnew)
{
    f.addLegacyUser(QStringLiteral("Starý"), f.table().scramble(QStringLiteral("abc")), kAll);
    // The stored scramble is kept so that it can be compared after a change that concerns the
    // rights only.
    const QVariant legacy = db->find(QStringLiteral("Starý"))->heslo;
    UserAdmin a = admin(QStringLiteral("Jana"));
    ASSERT_TRUE(a.setRights(QStringLiteral("Starý"), kLoansOnly));
    EXPECT_EQ(db->find(QStringLiteral("Starý"))->heslo, legacy);
    // The password is the same text as before, yet the record changes from the scramble to an
    // Argon2id hash.
    ASSERT_TRUE(
        a.setPassword(QStringLiteral("Starý"), QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_TRUE(isArgon2idHash(db->find(QStringLiteral("Starý"))->heslo.toString()));
}

TEST_F(UserAdminTest, WithoutThePasswordTableNothingIsWritten)
{
    // The fixture has already used the table for its two users, so the table is taken away only
    // now, before the UserAdmin is made.
    QFile::remove(f.tablePath());
    UserAdmin a = admin(QStringLiteral("Jana"));
    EXPECT_EQ(a.checkPasswordTable().refusal, Refusal::NoTable);
    // The name is new and the passwords agree, so the missing table is the only ground for
    // refusal.
    EXPECT_EQ(a.add(QStringLiteral("Nový"), QStringLiteral("x"), QStringLiteral("x"), {}).refusal,
              Refusal::NoTable);
    EXPECT_FALSE(db->find(QStringLiteral("Nový")));
}

} // namespace
} // namespace brelova
