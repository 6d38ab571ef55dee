#pragma once

#include <QString>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <optional>

namespace brelova {

class Hesla;

// Work limits of Argon2id hashing. Tests hash with the minimum; the program and its tool with
// the interactive limits (about 0.1 s and 64 MiB here).
struct HashLimits
{
    unsigned long long ops = 0;
    std::size_t mem = 0;

    static HashLimits interactive();
    static HashLimits minimum();
    // What brelova-users stores new passwords with.
    static HashLimits program() { return interactive(); }
};

// A stored password of our own: the prefix of crypto_pwhash_str's Argon2id output.
inline constexpr const char* kArgon2idPrefix = "$argon2id$";

enum class PasswordCheck {
    Match,
    Mismatch,
    CannotVerify // out of memory or no crypto library: neither right nor wrong
};

// The text that is compared or hashed for a typed password: composed (NFC) so that composed and
// decomposed accents give the same text, then scrambled with the table.
QString scrambledPassword(const Hesla& table, const QString& typed);

// Argon2id hash (crypto_pwhash_str) of the UTF-8 of a scrambled password; nullopt when it
// cannot be made (out of memory).
std::optional<QString> hashPassword(const QString& scrambled, const HashLimits& limits);

bool isArgon2idHash(const QString& stored);

// Checks a scrambled password against a stored Heslo. An Argon2id hash is verified; any other
// text was written by the family's administration program and holds the scrambled password
// itself, compared exactly (in constant time). A null Heslo never matches.
PasswordCheck checkPassword(const QVariant& stored, const QString& scrambled);

using PasswordChecker =
    std::function<PasswordCheck(const QVariant& stored, const QString& scrambled)>;

} // namespace brelova
