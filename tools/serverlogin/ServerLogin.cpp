/*
 * Opens a PostgreSQL connection for a command-line tool and words store failures in Slovak.
 * connect checks the string first, then tries without a password, and asks on the terminal only
 * when that try failed with PasswordNeeded. The second try is the last. Its failures are written
 * to the error stream and give null, so a caller need only test the pointer.
 */
#include "serverlogin/ServerLogin.h"

#include "store/ServerConnection.h"
#include "store/StoreError.h"
#include "users/PasswordPrompt.h"

namespace brelova::serverlogin {

namespace {

using Fault = store::StoreError::ServerFault;

QString quote(const QString& s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

} // namespace

QString failureText(const store::StoreError& e, const QString& connection)
{
    const QString c = quote(connection);
    // Tested before the fault, because a wrong schema has its own remedy, the --init command.
    if (const auto* o = dynamic_cast<const store::OpenError*>(&e);
        o && o->reason() == store::OpenError::Reason::WrongSchema)
        return QStringLiteral("Databáza servera %1 nemá tabuľky programu v tejto verzii. Priprav "
                              "ju príkazom brelova-migrate --init --connection \"…\".")
            .arg(c);
    switch (e.serverFault()) {
    case Fault::Unreachable:
        // One arg() call fills both places in a single pass; chained calls would also replace the
        // %2 of a %2F inside a connection URI.
        return QStringLiteral("Server %1 nie je dostupný (%2).").arg(c, e.message());
    case Fault::PasswordNeeded:
        return QStringLiteral("Server %1 neprijal prihlásenie: chýba heslo alebo je nesprávne. "
                              "Heslo patrí do súboru hesiel (.pgpass).")
            .arg(c);
    case Fault::Lost:
        return QStringLiteral("Spojenie so serverom %1 sa prerušilo.").arg(c);
    case Fault::Full:
        return QStringLiteral("Na disku servera %1 nie je miesto.").arg(c);
    case Fault::Busy:
    case Fault::Serialization:
        return QStringLiteral("Údaje na serveri %1 práve mení iný program. Skús to znova o chvíľu.")
            .arg(c);
    // These leave the switch for the general sentence, which carries the store's own message.
    case Fault::None:
    case Fault::Other:
        break;
    }
    return QStringLiteral("Práca s databázou servera %1 zlyhala (%2).").arg(c, e.message());
}

std::shared_ptr<store::ServerConnection> connect(const QString& connection, QTextStream& err)
{
    // Never echoed: it may hold the password.
    if (const QString refused = store::ServerConnection::refusal(connection); !refused.isEmpty()) {
        // The choice hangs on a word in refusal()'s text, so rewording that text can change the
        // advice given here.
        if (refused.contains(QLatin1String("heslo")))
            err << QStringLiteral("Spojenie so serverom obsahuje heslo. Heslo na príkazový "
                                  "riadok nepatrí: ulož ho do súboru hesiel (~/.pgpass alebo "
                                  "súbor, ktorý určuje PGPASSFILE), inak sa naň nástroj "
                                  "opýta.\n");
        else
            err << QStringLiteral("Spojenie so serverom sa nedá prečítať: zadaj reťazec "
                                  "spojenia PostgreSQL, napr. \"host=server dbname=kniznica "
                                  "user=kniznica\".\n");
        return nullptr;
    }
    try {
        return store::ServerConnection::open(connection);
    } catch (const store::StoreError& e) {
        if (e.serverFault() != Fault::PasswordNeeded) {
            err << failureText(e, connection) << u'\n';
            return nullptr;
        }
    }
    // The stream is buffered; flushing puts earlier messages on the terminal before the prompt.
    err.flush();
    const auto password = users::readPassword(QStringLiteral("Heslo pre server: "));
    // No entry and an empty one both end here, without a second try.
    if (!password || password->isEmpty()) {
        err << QStringLiteral("Server %1 chce heslo; bez neho sa nič nezmenilo.\n")
                   .arg(quote(connection));
        return nullptr;
    }
    try {
        return store::ServerConnection::open(connection, *password);
    } catch (const store::StoreError& e) {
        // PasswordNeeded is now reported like other faults, not asked again.
        err << failureText(e, connection) << u'\n';
        return nullptr;
    }
}

} // namespace brelova::serverlogin
