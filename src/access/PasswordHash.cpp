#include "access/PasswordHash.h"

#include "access/Hesla.h"

#include <cerrno>
#include <cstring>
#include <sodium.h>

namespace brelova {

namespace {

bool sodiumReady()
{
    // Safe to call again and from any thread; < 0 means the library cannot work at all.
    return sodium_init() >= 0;
}

// Wipes a buffer that held a password before it is freed.
struct Wiped
{
    QByteArray bytes;
    ~Wiped()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

} // namespace

HashLimits HashLimits::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashLimits HashLimits::minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

QString scrambledPassword(const Hesla& table, const QString& typed)
{
    return table.scramble(typed.normalized(QString::NormalizationForm_C));
}

std::optional<QString> hashPassword(const QString& scrambled, const HashLimits& limits)
{
    if (!sodiumReady())
        return std::nullopt;
    Wiped pw{scrambled.toUtf8()};
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, pw.bytes.constData(), quint64(pw.bytes.size()), limits.ops,
                          limits.mem) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool isArgon2idHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(kArgon2idPrefix));
}

PasswordCheck checkPassword(const QVariant& stored, const QString& scrambled)
{
    if (stored.isNull())
        return PasswordCheck::Mismatch;
    if (!sodiumReady())
        return PasswordCheck::CannotVerify;
    const QString text = stored.toString();
    Wiped pw{scrambled.toUtf8()};
    if (isArgon2idHash(text)) {
        const QByteArray hash = text.toLatin1();
        // libsodium reads a fixed-size buffer: copy into one, NUL-terminated.
        if (hash.size() >= qsizetype(crypto_pwhash_STRBYTES))
            return PasswordCheck::Mismatch;
        char buffer[crypto_pwhash_STRBYTES] = {};
        std::memcpy(buffer, hash.constData(), size_t(hash.size()));
        // A hash that does not even decode belongs to a damaged record: it never matches.
        if (crypto_pwhash_str_needs_rehash(buffer, crypto_pwhash_OPSLIMIT_MIN,
                                           crypto_pwhash_MEMLIMIT_MIN) < 0)
            return PasswordCheck::Mismatch;
        errno = 0;
        if (crypto_pwhash_str_verify(buffer, pw.bytes.constData(), quint64(pw.bytes.size())) == 0)
            return PasswordCheck::Match;
        return errno == ENOMEM ? PasswordCheck::CannotVerify : PasswordCheck::Mismatch;
    }
    // Fixed-size digests of both sides, so the comparison takes the same time wherever the
    // texts differ and whatever their lengths.
    Wiped legacy{text.toUtf8()};
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a,
                       reinterpret_cast<const unsigned char*>(legacy.bytes.constData()),
                       quint64(legacy.bytes.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(pw.bytes.constData()),
                       quint64(pw.bytes.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0 ? PasswordCheck::Match : PasswordCheck::Mismatch;
}

} // namespace brelova
