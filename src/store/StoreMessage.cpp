/*
 * Turns a failure of the store into one Slovak sentence for the user, in two steps: classify()
 * reduces the failure to a What, and sentence() words it with the file's name. An error object is
 * examined from the most telling sign to the least: its type, its server fault, its reason for not
 * opening, and last its SQLite code. A bare code enters at that last step. No state is kept
 * between calls.
 */
#include "store/StoreMessage.h"

#include "store/StoreError.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <sqlite3.h>

namespace brelova::store {

namespace {

// One value per sentence, not per cause, so several causes may share one. A new value needs its
// own case in sentence(), or it ends in the general text there.
enum class What {
    Busy,
    Full,
    ReadOnly,
    Damaged,
    Missing,
    Foreign,
    Jet,
    Changed,
    Disk,
    Other,
    // on the database server
    ServerUnreachable,
    ServerLost,
    ServerPassword,
    ServerBusy,
    ServerFull,
    ServerSchema,
    ServerOther
};

// Empty means the failure did not come from a server, and classify() goes on with the file's
// reasons. Each other fault yields a value, so a server failure is not judged by its SQLite code.
std::optional<What> serverWhat(const StoreError& e)
{
    using F = StoreError::ServerFault;
    switch (e.serverFault()) {
    case F::None:
        return std::nullopt;
    case F::Unreachable:
        return What::ServerUnreachable;
    case F::Lost:
        return What::ServerLost;
    case F::PasswordNeeded:
        return What::ServerPassword;
    // A lost race and a lock held too long call for the same thing from the user, to try again
    // shortly, so they share a sentence.
    case F::Serialization:
    case F::Busy:
        return What::ServerBusy;
    case F::Full:
        return What::ServerFull;
    case F::Other:
        break;
    }
    // Only F::Other gets this far. An OpenError with WrongSchema and no server fault has already
    // returned empty above and becomes What::Foreign, so the server sentence depends on the fault
    // being set.
    if (const auto* o = dynamic_cast<const OpenError*>(&e);
        o && o->reason() == OpenError::Reason::WrongSchema)
        return What::ServerSchema;
    return What::ServerOther;
}

What classify(int code)
{
    // The low byte is the primary result code; extended codes add detail in the higher bits. For
    // example SQLITE_IOERR_READ is 266, and 266 & 0xFF is 10, SQLITE_IOERR, which gives Disk.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return What::Busy;
    case SQLITE_FULL:
        return What::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return What::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return What::Damaged;
    // SQLite reports this for an absent file and for one it may not open alike, so the sentence
    // names both possibilities.
    case SQLITE_CANTOPEN:
        return What::Missing;
    case SQLITE_IOERR:
        return What::Disk;
    default:
        return What::Other;
    }
}

What classify(const StoreError& e)
{
    // The type is asked first because it says more than a fault or code the same object may carry:
    // the record changed, and trying again unchanged would not help.
    if (dynamic_cast<const ConflictError*>(&e))
        return What::Changed;
    // This has to stand before the reasons below, since WrongSchema means ServerSchema on a server
    // but Foreign for a file.
    if (const std::optional<What> w = serverWhat(e))
        return *w;
    if (const auto* o = dynamic_cast<const OpenError*>(&e)) {
        switch (o->reason()) {
        case OpenError::Reason::Missing:
            return What::Missing;
        case OpenError::Reason::NotADatabase:
        case OpenError::Reason::Damaged:
            return What::Damaged;
        case OpenError::Reason::WrongSchema:
            return What::Foreign;
        case OpenError::Reason::Locked:
            return What::Busy;
        case OpenError::Reason::ReadOnly:
            return What::ReadOnly;
        case OpenError::Reason::JetFile:
            return What::Jet;
        // No verdict from the reason, so the SQLite code decides: an OpenError with Other and code
        // 13 (SQLITE_FULL) still gives Full.
        case OpenError::Reason::Other:
            break;
        }
    }
    return classify(e.sqliteCode());
}

QString sentence(What what, const QString& file)
{
    // Only the last part of the path is shown, so "/srv/data/a.db" appears as "a.db"; a text
    // without a slash stays whole.
    const QString name = QFileInfo(file).fileName();
    switch (what) {
    case What::Busy:
        return QStringLiteral("Databázu ") + name +
               QStringLiteral(" práve používa iný počítač. Skús to znova o chvíľu.");
    case What::Full:
        return QStringLiteral("Na disku s databázou ") + name +
               QStringLiteral(" už nie je voľné miesto. Uvoľni miesto na disku a skús to znova.");
    case What::ReadOnly:
        return QStringLiteral("Do databázy ") + name +
               QStringLiteral(" sa nedá zapisovať: súbor alebo jeho priečinok je len na čítanie. "
                              "Požiadaj správcu počítača o právo zápisu a skús to znova.");
    case What::Damaged:
        return QStringLiteral("Databáza ") + name +
               QStringLiteral(" je poškodená. Obnov ju zo zálohy alebo sa obráť na správcu "
                              "počítača.");
    case What::Missing:
        return QStringLiteral("Databázu ") + name +
               QStringLiteral(
                   " sa nedá otvoriť: súbor chýba alebo k nemu nie je prístup. Skontroluj "
                   "priečinok Data a skús to znova.");
    case What::Foreign:
        return QStringLiteral("Súbor ") + name +
               QStringLiteral(" nie je databáza tohto programu. Obnov ju zo zálohy alebo sa obráť "
                              "na správcu počítača.");
    case What::Jet:
        return QStringLiteral("Súbor ") + name +
               QStringLiteral(" je databáza Access zo staršej inštalácie. Údaje z nej prevezme "
                              "nástroj brelova-migrate.");
    case What::Changed:
        return QStringLiteral("Záznam v databáze ") + name +
               QStringLiteral(" medzitým zmenil alebo odstránil iný počítač. Vyber ho znova a "
                              "zopakuj zmenu.");
    case What::Disk:
        return QStringLiteral("Databázu ") + name +
               QStringLiteral(" sa nepodarilo prečítať ani zapísať (chyba disku alebo siete). "
                              "Skús to znova; ak sa to opakuje, obráť sa na správcu počítača.");
    // The server sentences speak of the library's database as a whole, and only ServerOther puts
    // the name in.
    case What::ServerUnreachable:
        return QStringLiteral("Server s databázou knižnice nie je dostupný. Skontroluj, či server "
                              "beží a či je počítač pripojený do siete (spojenie je v súbore "
                              "Databaza.inf).");
    case What::ServerLost:
        return QStringLiteral("Spojenie so serverom databázy knižnice sa prerušilo; rozpracovaná "
                              "zmena sa neuložila. Skús to znova o chvíľu; ak sa to opakuje, "
                              "obráť sa na správcu servera.");
    case What::ServerPassword:
        return QStringLiteral("Server databázy knižnice odmietol prihlásenie: heslo chýba alebo "
                              "nie je správne.");
    case What::ServerBusy:
        return QStringLiteral("Tie isté záznamy na serveri práve mení iný počítač. Skús to znova "
                              "o chvíľu.");
    case What::ServerFull:
        return QStringLiteral("Na serveri databázy knižnice už nie je voľné miesto. Obráť sa na "
                              "správcu servera.");
    case What::ServerSchema:
        return QStringLiteral("Databáza na serveri nemá tabuľky tohto programu alebo ich má z inej "
                              "verzie. Správca ich pripraví príkazom brelova-migrate --init.");
    case What::ServerOther:
        return QStringLiteral("S databázou knižnice na serveri sa nepodarilo pracovať (") + name +
               QStringLiteral("). Skús to znova; ak sa to opakuje, obráť sa na správcu servera.");
    case What::Other:
        break;
    }
    return QStringLiteral("S databázou ") + name +
           QStringLiteral(" sa nepodarilo pracovať. Skús to znova; ak sa to opakuje, obráť sa na "
                          "správcu počítača.");
}

} // namespace

// The English text goes to standard error before the sentence is chosen, so the details survive
// although the user sees only the Slovak words. The code printed is the SQLite one, 0 when the
// error was made without it.
QString storeErrorText(const StoreError& e)
{
    std::fprintf(stderr, "brelova: %s (code %d)\n", e.what(), e.sqliteCode());
    return sentence(classify(e), e.file());
}

// With only a code to go by, the result is Busy, Full, ReadOnly, Damaged, Missing, Disk or the
// general sentence, which code 0 gets too. Nothing is printed here.
QString storeErrorText(const QString& file, int sqliteCode)
{
    return sentence(classify(sqliteCode), file);
}

} // namespace brelova::store
