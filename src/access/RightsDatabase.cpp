/*
 * Reads and writes the records of the table User: finds them by exact name, lists them, and adds,
 * changes or removes them. Full records are read in two steps: the shared cursor m_users collects
 * rowids, then readUser() fetches each record with a query of its own. Each walk sets the cursor's
 * order anew, so no method relies on where another left it. Rights are addressed by field position
 * through m_columns, and changes to existing records go by rowid, since a name may occur more than
 * once.
 */
#include "access/RightsDatabase.h"

#include "store/ForeignDatabase.h"
#include "store/RecordSet.h"
#include "store/Slovak.h"
#include "store/StoreError.h"

namespace brelova {

using store::quoted;

namespace {

const QString kTable = QStringLiteral("User");

} // namespace

// Picks the opener by mode and delegates, so the field check of the other constructor holds for
// every way of opening.
RightsDatabase::RightsDatabase(const QString& path, store::Database::Mode mode)
    // The login reads the file in either form the administration member writes it; writing
    // is for SQLite files only, and the store refuses an Access file for it.
    : RightsDatabase(mode == store::Database::Mode::ForeignReadOnly
                         ? store::openForeignDatabase(path, store::DbKind::Rights)
                         : std::make_unique<store::Database>(path, store::DbKind::Rights, mode))
{
}

RightsDatabase::RightsDatabase(std::unique_ptr<store::Database> db) : m_db(std::move(db))
{
    m_columns = m_db->columnNames(kTable);
    // Positions 2 to 7 must exist (2 + 6 = 8 fields); quotedColumn() and readUser() use them
    // without checking again.
    if (m_columns.size() < kFirstRight + int(Rights().size()))
        throw store::OpenError(m_db->path(), store::OpenError::Reason::WrongSchema,
                               QStringLiteral("table User has fewer than eight fields"));
    // m_db is declared before m_users, so the record set is destroyed before the database it works
    // on.
    m_users = std::make_unique<store::RecordSet>(*m_db, kTable);
}

// Defined here because deleting the RecordSet needs its full type, which the header only declares.
RightsDatabase::~RightsDatabase() = default;

QString RightsDatabase::quotedColumn(int position) const
{
    return quoted(m_columns.at(position));
}

bool RightsDatabase::rightValue(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    // Texts end up here. "True" and "yes" count in any letter case; otherwise the text must be a
    // number other than zero, so "-1" is yes, while "0", "False" and an empty text are no.
    default: {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        bool isNumber = false;
        const double n = t.toDouble(&isNumber);
        return isNumber && n != 0.0;
    }
    }
}

RightsDatabase::User RightsDatabase::readUser(qint64 rowid)
{
    User u;
    u.rowid = rowid;
    // Name and password by name; after them SELECT * gives every field in the file's own order,
    // and the rights are read by position.
    m_db->query(QStringLiteral("SELECT \"Meno\", \"Heslo\", * FROM ") + quoted(kTable) +
                    QStringLiteral(" WHERE rowid = ?"),
                {rowid}, [&](const store::Row& row) {
                    u.name = row.text(0);
                    u.heslo = row.value(1);
                    // The two named fields come first, so right 0 is column 2 + 2 + 0 = 4 of the
                    // result and right 5 is column 9.
                    for (size_t i = 0; i < u.rights.size(); ++i)
                        u.rights[i] = rightValue(row.value(2 + kFirstRight + int(i)));
                });
    return u;
}

QStringList RightsDatabase::names()
{
    QStringList result;
    m_users->setIndex(QString());
    for (m_users->moveFirst(); !m_users->eof(); m_users->moveNext())
        if (!m_users->isNull(QStringLiteral("Meno")))
            result << m_users->text(QStringLiteral("Meno"));
    return result;
}

std::vector<qint64> RightsDatabase::exactMatches(const QString& name, bool firstOnly)
{
    std::vector<qint64> rowids;
    const QString meno = QStringLiteral("Meno");
    m_users->setIndex(meno);
    // The index finds names equal in Slovak order with letter case ignored; walk over all of
    // them and keep the exact ones.
    m_users->seek(name);
    // Seeking "Jana" can also pass "JANA", which compares equal here and is skipped below; the
    // walk ends at the first name that differs in more than letter case.
    for (; !m_users->eof() && store::slovakCompare(m_users->text(meno), name) == 0;
         m_users->moveNext()) {
        // A record without a name never matches, not even an empty `name`.
        if (m_users->isNull(meno) || m_users->text(meno) != name)
            continue;
        rowids.push_back(m_users->currentRowId());
        if (firstOnly)
            break;
    }
    return rowids;
}

std::vector<RightsDatabase::User> RightsDatabase::findAll(const QString& name)
{
    std::vector<User> found;
    for (qint64 r : exactMatches(name, false))
        found.push_back(readUser(r));
    return found;
}

std::optional<RightsDatabase::User> RightsDatabase::find(const QString& name)
{
    const std::vector<qint64> r = exactMatches(name, true);
    if (r.empty())
        return std::nullopt;
    return readUser(r.front());
}

std::vector<RightsDatabase::User> RightsDatabase::users()
{
    // Rowids first, records after: the queries of readUser() run once the cursor's walk is over.
    std::vector<qint64> rowids;
    m_users->setIndex(QString());
    for (m_users->moveFirst(); !m_users->eof(); m_users->moveNext())
        rowids.push_back(m_users->currentRowId());
    std::vector<User> result;
    result.reserve(rowids.size());
    for (qint64 r : rowids)
        result.push_back(readUser(r));
    return result;
}

void RightsDatabase::addUser(const QString& name, const QString& heslo, const Rights& rights)
{
    QStringList cols{quoted(QStringLiteral("Meno")), quoted(QStringLiteral("Heslo"))};
    QVariantList values{name, heslo};
    for (size_t i = 0; i < rights.size(); ++i) {
        // Field names cannot be bound as parameters, so the file's own names go into the statement
        // quoted and the values are bound.
        cols << quotedColumn(kFirstRight + int(i));
        values << QVariant(qlonglong(rights[i] ? 1 : 0));
    }
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // UserAdmin calls the writing methods inside a WriteTransaction of its own, so this one can
    // begin while another on the same database is active.
    store::Database::WriteTransaction tx(*m_db);
    m_db->exec(QStringLiteral("INSERT INTO ") + quoted(kTable) + QStringLiteral(" (") +
                   cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
               values);
    tx.commit();
}

void RightsDatabase::setRights(qint64 rowid, const Rights& rights)
{
    QStringList sets;
    QVariantList values;
    for (size_t i = 0; i < rights.size(); ++i) {
        sets << quotedColumn(kFirstRight + int(i)) + QStringLiteral(" = ?");
        values << QVariant(qlonglong(rights[i] ? 1 : 0));
    }
    // Last, because the mark of the rowid follows the six marks of the rights.
    values << rowid;
    store::Database::WriteTransaction tx(*m_db);
    m_db->exec(QStringLiteral("UPDATE ") + quoted(kTable) + QStringLiteral(" SET ") +
                   sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
               values);
    tx.commit();
}

// Stores the text exactly as given; UserAdmin::newHash() has made the hash before this is called.
void RightsDatabase::setHeslo(qint64 rowid, const QString& heslo)
{
    store::Database::WriteTransaction tx(*m_db);
    m_db->exec(QStringLiteral("UPDATE ") + quoted(kTable) +
                   QStringLiteral(" SET \"Heslo\" = ? WHERE rowid = ?"),
               {heslo, rowid});
    tx.commit();
}

void RightsDatabase::removeUser(qint64 rowid)
{
    store::Database::WriteTransaction tx(*m_db);
    m_db->exec(QStringLiteral("DELETE FROM ") + quoted(kTable) + QStringLiteral(" WHERE rowid = ?"),
               {rowid});
    tx.commit();
}

} // namespace brelova
