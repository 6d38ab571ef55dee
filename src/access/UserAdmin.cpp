/*
 * Checks and carries out changes to the users, answering each request with a Result that is either
 * done or a refusal with its sentence. Slow or independent work, such as loading the table and
 * hashing, comes before the write transaction; what depends on the stored records is checked
 * inside it, right before the write. A name may stand on several records, so removing a user or
 * changing rights or a password touches all of them. The lock-out rules apply once setActingUser()
 * has been called, which must therefore happen before the first change they should cover.
 */
#include "access/UserAdmin.h"

#include "access/Hesla.h"
#include "access/RightsDatabase.h"

#include <QDir>
#include <algorithm>

namespace brelova {

namespace {

QString quote(const QString& s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

std::vector<qint64> rowids(const std::vector<RightsDatabase::User>& users)
{
    std::vector<qint64> r;
    for (const auto& u : users)
        r.push_back(u.rowid);
    return r;
}

} // namespace

UserAdmin::UserAdmin(RightsDatabase& db, const QString& programFolder, HashLimits limits)
    : m_db(db), m_folder(programFolder), m_limits(limits)
{
}

// `detail` is used for BadTable alone, where it carries the message HeslaFile gave.
QString UserAdmin::text(Refusal refusal, const QString& name, const QString& detail)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::EmptyName:
        return QStringLiteral("Meno užívateľa nesmie byť prázdne ani začínať či končiť medzerou.");
    case Refusal::ControlInName:
        return QStringLiteral("Meno užívateľa nesmie obsahovať riadiace znaky.");
    case Refusal::Exists:
        return QStringLiteral("Užívateľ %1 už v databáze je; nič sa nezmenilo.").arg(quote(name));
    case Refusal::NotFound:
        return QStringLiteral("Užívateľ %1 v databáze nie je.").arg(quote(name));
    case Refusal::PasswordsDiffer:
        return QStringLiteral("Heslá sa nezhodujú; nič sa nezmenilo.");
    case Refusal::EmptyPassword:
        return QStringLiteral("Heslo nesmie byť prázdne; nič sa nezmenilo.");
    case Refusal::NoTable:
        return QStringLiteral("V priečinku programu chýba tabuľka hesiel Hesla.inf; bez nej sa "
                              "heslo nedá zakódovať.");
    case Refusal::BadTable:
        return QStringLiteral("Tabuľka hesiel Hesla.inf je chybná: %1.").arg(detail);
    case Refusal::NoMemory:
        return QStringLiteral("Na zakódovanie hesla nie je dosť pamäte; nič sa nezmenilo.");
    case Refusal::RemovesSelf:
        return QStringLiteral("Samého seba odstrániť nemôžeš; nič sa nezmenilo.");
    case Refusal::TakesOwnAdministration:
        return QStringLiteral("Sám sebe právo Administrácia odobrať nemôžeš; nič sa nezmenilo.");
    case Refusal::LastAdministrator:
        return QStringLiteral("Užívateľ %1 je posledný, kto má právo Administrácia; bez neho by "
                              "sa už nikto nedostal k správe užívateľov. Nič sa nezmenilo.")
            .arg(quote(name));
    }
    return {};
}

UserAdmin::Result UserAdmin::refuse(Refusal r, const QString& name, const QString& detail)
{
    return Result{r, text(r, name, detail)};
}

UserAdmin::Result UserAdmin::checkName(const QString& name)
{
    // Both " Jana" and a name of spaces end here: a name must equal its trimmed self.
    if (name.trimmed().isEmpty() || name.trimmed() != name)
        return refuse(Refusal::EmptyName, name);
    // Catches what trimming leaves alone, such as a tab in the middle of the name.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return refuse(Refusal::ControlInName, name);
    return {};
}

UserAdmin::Result UserAdmin::checkNewName(const QString& name)
{
    // A Result is true when nothing was refused, so !r means that r holds a refusal to pass on.
    if (Result r = checkName(name); !r)
        return r;
    // find() compares exactly, so "jana" can be added beside an existing "Jana".
    if (m_db.find(name))
        return refuse(Refusal::Exists, name);
    return {};
}

UserAdmin::Result UserAdmin::checkExisting(const QString& name)
{
    if (m_db.findAll(name).empty())
        return refuse(Refusal::NotFound, name);
    return {};
}

// Loads the table just to see whether it is usable and drops it; newHash() loads it again and
// judges it anew.
UserAdmin::Result UserAdmin::checkPasswordTable()
{
    const HeslaFile table = Hesla::load(QDir(m_folder).filePath(Hesla::fileName()));
    if (!table.table)
        return table.missing ? refuse(Refusal::NoTable, {})
                             : refuse(Refusal::BadTable, {}, table.error);
    return {};
}

// Writes *hash only on success, so `hash` must point to a string. The table is checked before the
// passwords, and the costly hashing comes after every other refusal.
UserAdmin::Result UserAdmin::newHash(const QString& name, const QString& password,
                                     const QString& again, QString* hash)
{
    const HeslaFile table = Hesla::load(QDir(m_folder).filePath(Hesla::fileName()));
    if (!table.table)
        return table.missing ? refuse(Refusal::NoTable, name)
                             : refuse(Refusal::BadTable, name, table.error);
    if (password != again)
        return refuse(Refusal::PasswordsDiffer, name);
    if (password.isEmpty())
        return refuse(Refusal::EmptyPassword, name);
    // The login passes the typed text through scrambledPassword() as well; a hash made of anything
    // else would not verify there.
    const std::optional<QString> h =
        hashPassword(scrambledPassword(*table.table, password), m_limits);
    if (!h)
        return refuse(Refusal::NoMemory, name);
    *hash = *h;
    return {};
}

// `except` lists all records about to change, not just one. If rowids 3 and 7 hold the right,
// leaving out 3 gives true because of 7, and leaving out both gives false.
bool UserAdmin::otherAdministrator(const std::vector<qint64>& except)
{
    for (const auto& u : m_db.users())
        if (u.rights[kAdministration] &&
            std::find(except.begin(), except.end(), u.rowid) == except.end())
            return true;
    return false;
}

UserAdmin::Result UserAdmin::add(const QString& name, const QString& password, const QString& again,
                                 const Rights& rights)
{
    if (Result r = checkNewName(name); !r)
        return r;
    // Hashed before the write begins: the file stays free while the hash is worked out.
    QString hash;
    if (Result r = newHash(name, password, again, &hash); !r)
        return r;
    store::Database::WriteTransaction tx(m_db.database());
    // Looked up again inside the transaction: another program may have added the name while the
    // hash was worked out.
    if (m_db.find(name))
        return refuse(Refusal::Exists, name);
    m_db.addUser(name, hash, rights);
    tx.commit();
    return {};
}

// Shared by checkRemoval() and remove(), so both give the same answer for the same records.
// Without an acting user only NotFound is possible.
UserAdmin::Result UserAdmin::removalRefusal(const QString& name, const std::vector<qint64>& records,
                                            bool admin)
{
    if (records.empty())
        return refuse(Refusal::NotFound, name);
    if (m_acting) {
        if (name == *m_acting)
            return refuse(Refusal::RemovesSelf, name);
        // Removing someone without the right cannot lower the number of administrators, so the
        // other users are read only for an administrator.
        if (admin && !otherAdministrator(records))
            return refuse(Refusal::LastAdministrator, name);
    }
    return {};
}

namespace {
bool anyAdministrator(const std::vector<RightsDatabase::User>& users)
{
    return std::any_of(users.begin(), users.end(),
                       [](const auto& u) { return u.rights[UserAdmin::kAdministration]; });
}
} // namespace

UserAdmin::Result UserAdmin::checkRemoval(const QString& name)
{
    // Runs outside a write transaction, so the answer can be out of date by the time the user
    // confirms; remove() asks again.
    const auto found = m_db.findAll(name);
    return removalRefusal(name, rowids(found), anyAdministrator(found));
}

UserAdmin::Result UserAdmin::remove(const QString& name)
{
    store::Database::WriteTransaction tx(m_db.database());
    const auto found = m_db.findAll(name);
    if (Result refused = removalRefusal(name, rowids(found), anyAdministrator(found)); !refused)
        return refused;
    // Every record of the name goes; one left behind would still let the user log in.
    for (const auto& u : found)
        m_db.removeUser(u.rowid);
    tx.commit();
    return {};
}

UserAdmin::Result UserAdmin::setRights(const QString& name, const Rights& rights)
{
    store::Database::WriteTransaction tx(m_db.database());
    const auto found = m_db.findAll(name);
    if (found.empty())
        return refuse(Refusal::NotFound, name);
    const bool admin = std::any_of(found.begin(), found.end(),
                                   [](const auto& u) { return u.rights[kAdministration]; });
    // The rules matter only when the change takes the right from someone who has it; granting it
    // or leaving it off passes straight through.
    if (m_acting && admin && !rights[kAdministration]) {
        if (name == *m_acting)
            return refuse(Refusal::TakesOwnAdministration, name);
        // All records of the name lose the right together, so none of them can count as the
        // remaining administrator.
        if (!otherAdministrator(rowids(found)))
            return refuse(Refusal::LastAdministrator, name);
    }
    for (const auto& u : found)
        m_db.setRights(u.rowid, rights);
    tx.commit();
    return {};
}

UserAdmin::Result UserAdmin::setPassword(const QString& name, const QString& password,
                                         const QString& again)
{
    // An early look, so that no hash is worked out for an unknown name; the lookup inside the
    // transaction is the one that decides.
    if (Result r = checkExisting(name); !r)
        return r;
    QString hash;
    if (Result r = newHash(name, password, again, &hash); !r)
        return r;
    store::Database::WriteTransaction tx(m_db.database());
    const auto found = m_db.findAll(name);
    if (found.empty())
        return refuse(Refusal::NotFound, name);
    // find() gives the login the first matching record only. With the same hash on all of them, it
    // does not matter which one that is.
    for (const auto& u : found)
        m_db.setHeslo(u.rowid, hash);
    tx.commit();
    return {};
}

} // namespace brelova
