#pragma once

#include "access/PasswordHash.h"
#include "access/Rights.h"

#include <QString>
#include <optional>

namespace brelova {

class RightsDatabase;

// The one place that changes the users of the rights database: adding a user, removing one,
// setting a new password and setting rights. Both brelova-users and the administration page
// write through it. Passwords are stored only as Argon2id hashes of the scrambled text; a
// legacy record keeps its password as it is until a new one is set. Every check and the write
// it guards run in one write transaction, so two programs cannot both pass a check.
//
// With an acting user (the one logged in to the program) the lock-out rules hold: nobody
// removes himself or takes his own "Administrácia" right away, and no change leaves the
// database without a user holding that right. The tool, the administrator's way back in,
// works without them.
class UserAdmin
{
public:
    enum class Refusal {
        None,
        EmptyName,
        ControlInName,
        Exists,
        NotFound,
        PasswordsDiffer,
        EmptyPassword,
        NoTable,
        BadTable,
        NoMemory,
        RemovesSelf,
        TakesOwnAdministration,
        LastAdministrator
    };
    struct Result
    {
        Refusal refusal = Refusal::None;
        // A Slovak sentence saying why (empty when done).
        QString text;
        explicit operator bool() const { return refusal == Refusal::None; }
    };

    // The index of the "Administrácia" right among the six.
    static constexpr int kAdministration = 5;

    // `programFolder` holds Hesla.inf, the password table.
    UserAdmin(RightsDatabase& db, const QString& programFolder,
              HashLimits limits = HashLimits::program());

    void setActingUser(const QString& name) { m_acting = name; }

    // Checks that need no password, so a caller can refuse before asking for one.
    static Result checkName(const QString& name);
    Result checkNewName(const QString& name);
    Result checkExisting(const QString& name);
    Result checkPasswordTable();

    // The password is typed twice; both must be equal and not empty.
    Result add(const QString& name, const QString& password, const QString& again,
               const Rights& rights);
    Result remove(const QString& name);
    // The refusal remove() would give, found without writing: asked before the question.
    Result checkRemoval(const QString& name);
    Result setRights(const QString& name, const Rights& rights);
    Result setPassword(const QString& name, const QString& password, const QString& again);

    // The sentence for a refusal about the user `name`.
    static QString text(Refusal refusal, const QString& name, const QString& detail = {});

private:
    static Result refuse(Refusal r, const QString& name, const QString& detail = {});
    // The hash of a new password, or the refusal.
    Result newHash(const QString& name, const QString& password, const QString& again,
                   QString* hash);
    // The records of `name` by rowid (none: no such user), and whether one is an administrator.
    Result removalRefusal(const QString& name, const std::vector<qint64>& records, bool admin);
    // Administrators other than the records with these rowids, after the change.
    bool otherAdministrator(const std::vector<qint64>& except);

    RightsDatabase& m_db;
    QString m_folder;
    HashLimits m_limits;
    std::optional<QString> m_acting;
};

} // namespace brelova
