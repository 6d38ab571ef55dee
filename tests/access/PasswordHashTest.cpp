/*
 * Checks how passwords are hashed and compared with what a record holds. A typed password first
 * goes through scrambledPassword, and the result is either hashed by hashPassword or handed to
 * checkPassword together with the stored value. A stored value with the Argon2id prefix is
 * verified as a hash, other text is compared as a legacy scramble. Most tests hash with the
 * minimum limits to stay quick; one uses the program's real limits.
 */
#include "AccessFixture.h"

#include "access/PasswordHash.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace brelova {
namespace {

// The folder is static so that the returned reference stays valid for the whole run.
const Hesla& table()
{
    static test::RightsFolder f(false);
    return f.table();
}

// Takes the same two steps as storing a password: scramble, then hash. value() throws if hashing
// failed, so a failure cannot pass as an empty hash.
QString minHash(const QString& typed)
{
    return hashPassword(scrambledPassword(table(), typed), HashLimits::minimum()).value();
}

TEST(PasswordHash, ProgramUsesInteractiveLimitsAndStoresArgon2id)
{
    EXPECT_EQ(HashLimits::program().ops, (unsigned long long)crypto_pwhash_OPSLIMIT_INTERACTIVE);
    EXPECT_EQ(HashLimits::program().mem, size_t(crypto_pwhash_MEMLIMIT_INTERACTIVE));
    EXPECT_EQ(HashLimits::minimum().ops, (unsigned long long)crypto_pwhash_OPSLIMIT_MIN);
    const auto hash = hashPassword(QStringLiteral("k3m7"), HashLimits::program());
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$argon2id$"))) << hash->toStdString();
    // The hash text gives memory in KiB while libsodium's limit is in bytes: 67108864 / 1024 =
    // 65536.
    EXPECT_TRUE(hash->contains(QStringLiteral("m=65536,t=2,p=1"))) << hash->toStdString();
    EXPECT_EQ(checkPassword(*hash, QStringLiteral("k3m7")), PasswordCheck::Match);
}

TEST(PasswordHash, HashHoldsNeitherTheTypedNorTheScrambledText)
{
    const QString scrambled = scrambledPassword(table(), QStringLiteral("kniznica"));
    // The same text hashed twice gives two different strings, so a password can only be checked by
    // verifying it against the hash, not by hashing again and comparing.
    const QString a = hashPassword(scrambled, HashLimits::minimum()).value();
    const QString b = hashPassword(scrambled, HashLimits::minimum()).value();
    EXPECT_NE(a, b) << "each hash has its own salt";
    EXPECT_FALSE(a.contains(QStringLiteral("kniznica")));
    EXPECT_FALSE(a.contains(scrambled));
}

TEST(PasswordHash, ChecksAgainstHashesAndLegacyTexts)
{
    const QString hashed = minHash(QStringLiteral("Tajne12"));
    const QString legacy = table().scramble(QStringLiteral("tajne12"));
    // Only a, b and a are replaced here; the ž stays in the stored text as it is and therefore
    // keeps its case.
    const QString accented = table().scramble(QStringLiteral("žaba"));
    struct Case
    {
        const char* what;
        QVariant stored;
        QString typed;
        PasswordCheck expected;
    };
    // A decomposed z plus U+030C must be composed to ž before scrambling, or the z would be
    // replaced by its code. Typing the stored scramble does not match, because it is scrambled
    // once more. An empty stored password matches an empty entry, but a null one matches nothing.
    // The damaged and the 210-character texts carry the hash prefix and so must fail as hashes.
    const Case cases[] = {
        {"hash, same text", hashed, QStringLiteral("Tajne12"), PasswordCheck::Match},
        {"hash, other case", hashed, QStringLiteral("tAJNE12"), PasswordCheck::Match},
        {"hash, other digit", hashed, QStringLiteral("Tajne13"), PasswordCheck::Mismatch},
        {"hash, empty typed", hashed, QString(), PasswordCheck::Mismatch},
        {"legacy, same", legacy, QStringLiteral("tajne12"), PasswordCheck::Match},
        {"legacy, capitals", legacy, QStringLiteral("TAJNE12"), PasswordCheck::Match},
        {"legacy, shorter", legacy, QStringLiteral("tajne1"), PasswordCheck::Mismatch},
        {"legacy, longer", legacy, QStringLiteral("tajne123"), PasswordCheck::Mismatch},
        {"legacy accent, same case", accented, QStringLiteral("ŽABA").toLower(),
         PasswordCheck::Match},
        {"legacy accent, other case", accented, QStringLiteral("Žaba"), PasswordCheck::Mismatch},
        {"legacy accent, plain letters upper", accented, QStringLiteral("žABA"),
         PasswordCheck::Match},
        {"legacy accent, decomposed input", accented, QStringLiteral("z\u030Caba"),
         PasswordCheck::Match},
        {"legacy, typed clear text against scramble", legacy, legacy, PasswordCheck::Mismatch},
        {"empty stored, empty typed", QString(QStringLiteral("")), QString(), PasswordCheck::Match},
        {"empty stored, typed", QString(QStringLiteral("")), QStringLiteral("a"),
         PasswordCheck::Mismatch},
        {"null stored, empty typed", QVariant(), QString(), PasswordCheck::Mismatch},
        {"null stored, typed", QVariant(), QStringLiteral("a"), PasswordCheck::Mismatch},
        {"damaged hash", QStringLiteral("$argon2id$v=19$garbage"), QStringLiteral("a"),
         PasswordCheck::Mismatch},
        {"overlong hash", QString(QStringLiteral("$argon2id$") + QString(200, u'a')),
         QStringLiteral("a"), PasswordCheck::Mismatch},
    };
    for (const Case& c : cases) {
        const QString scrambled = scrambledPassword(table(), c.typed);
        EXPECT_EQ(checkPassword(c.stored, scrambled), c.expected) << c.what;
    }
}

TEST(PasswordHash, PrefixDecidesTheKindOfRecord)
{
    // The tail is not a usable hash, yet the answer is true: only the prefix counts here, and
    // whether the hash is valid is left to checkPassword.
    EXPECT_TRUE(isArgon2idHash(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$x$y")));
    EXPECT_FALSE(isArgon2idHash(QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$x$y")));
    EXPECT_FALSE(isArgon2idHash(QStringLiteral("k3m7")));
    EXPECT_FALSE(isArgon2idHash(QString()));
}

} // namespace
} // namespace brelova
