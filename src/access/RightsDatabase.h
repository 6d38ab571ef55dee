#pragma once

#include "access/Rights.h"
#include "store/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace brelova {

namespace store {
class RecordSet;
}

// The family's rights database Brelova.mdb, table User: the user names, their stored passwords
// and the six rights. The rights are the fields at positions 2 to 7 of the record (button index
// + 2), whatever the other program calls them; the login reads them, brelova-users writes them.
class RightsDatabase
{
public:
    static QString fileName() { return QStringLiteral("Brelova.mdb"); }
    // Field positions of the rights: cmd(i) is governed by the field at i + kFirstRight.
    static constexpr int kFirstRight = 2;

    struct User
    {
        qint64 rowid = 0;
        QString name;
        QVariant heslo; // as stored: null, a scrambled text or an Argon2id hash
        Rights rights{};
    };

    // Opens the file (throws store::OpenError, also when table User lacks the fields or has
    // fewer than eight). ForeignReadOnly for the login, ForeignWritable for the tool.
    RightsDatabase(const QString& path, store::Database::Mode mode);
    // The same on a database opened already (a copy of an Access file).
    explicit RightsDatabase(std::unique_ptr<store::Database> db);
    ~RightsDatabase();
    RightsDatabase(const RightsDatabase&) = delete;
    RightsDatabase& operator=(const RightsDatabase&) = delete;

    store::Database& database() { return *m_db; }

    // The user names in the table's stored order (records without a name are left out).
    QStringList names();
    // The first record, through the index "Meno", whose name equals `name` exactly (letter case
    // and accents included).
    std::optional<User> find(const QString& name);
    // Every record whose name equals `name` exactly, in index order.
    std::vector<User> findAll(const QString& name);
    // Every record in stored order.
    std::vector<User> users();

    // A stored yes/no value: null, 0, an empty or "False" text are no; the other program's
    // true (-1), 1 or "True" are yes.
    static bool rightValue(const QVariant& v);

    // Writes (the tool only; each one is committed when it returns).
    void addUser(const QString& name, const QString& heslo, const Rights& rights);
    void setRights(qint64 rowid, const Rights& rights);
    void setHeslo(qint64 rowid, const QString& heslo);
    void removeUser(qint64 rowid);

private:
    User readUser(qint64 rowid);
    std::vector<qint64> exactMatches(const QString& name, bool firstOnly);
    QString quotedColumn(int position) const;

    std::unique_ptr<store::Database> m_db;
    std::unique_ptr<store::RecordSet> m_users;
    QStringList m_columns; // every field of User, by position
};

} // namespace brelova
