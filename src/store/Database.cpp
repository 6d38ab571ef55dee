#include "store/Database.h"

#include "store/Ordering.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>

namespace brelova::store {

namespace {

struct StmtGuard
{
    sqlite3_stmt* st;
    ~StmtGuard() { sqlite3_finalize(st); }
};

OpenError::Reason reasonFor(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
        return OpenError::Reason::NotADatabase;
    case SQLITE_CORRUPT:
        return OpenError::Reason::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenError::Reason::Locked;
    case SQLITE_CANTOPEN:
        return OpenError::Reason::Missing;
    default:
        return OpenError::Reason::Other;
    }
}

} // namespace

QVariant columnValue(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    default: {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    }
    }
}

QString columnText(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return QString();
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
}

Database::Database(const QString& path, DbKind kind, Mode mode)
    : m_path(path), m_kind(kind), m_mode(mode)
{
    if (!QFileInfo(path).isFile())
        throw OpenError(path, OpenError::Reason::Missing, QStringLiteral("no such file"));
    // Never CREATE: a mistyped path must not become a new empty database.
    const int flags = SQLITE_OPEN_URI |
                      (mode == Mode::ForeignReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw OpenError(path, reasonFor(rc), msg, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    try {
        configure();
        validate();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Database::~Database()
{
    m_orderings.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::configure()
{
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    auto pragma = [&](const char* sql) -> QString {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK)
            throw OpenError(m_path, reasonFor(rc), QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
        StmtGuard g{st};
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return columnText(st, 0);
        if (rc != SQLITE_DONE)
            throw OpenError(m_path, reasonFor(rc), QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
        return QString();
    };
    // The first statement that reads the file: garbage shows up here as "not a database".
    if (m_mode != Mode::ForeignReadOnly) {
        // A rollback journal: WAL neither works on a network share nor commits two attached
        // files atomically. Another program may have switched the file to WAL; switch back.
        const QString jm = pragma("PRAGMA journal_mode=DELETE");
        if (jm.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw OpenError(m_path, OpenError::Reason::Other,
                            QStringLiteral("journal mode stays ") + jm);
    } else {
        pragma("PRAGMA schema_version");
    }
    pragma("PRAGMA synchronous=FULL");
    if (pragma("PRAGMA synchronous") != QLatin1String("2"))
        throw OpenError(m_path, OpenError::Reason::Other, QStringLiteral("synchronous is not FULL"));
    pragma("PRAGMA locking_mode=NORMAL");
    pragma("PRAGMA foreign_keys=OFF");
}

void Database::validate()
{
    const DatabaseDef& def = databaseDef(m_kind);
    auto scalarText = [&](const QString& sql) {
        try {
            return scalar(sql).toString();
        } catch (const StoreError& e) {
            throw OpenError(m_path, reasonFor(e.sqliteCode()), e.message(), e.sqliteCode());
        }
    };
    if (m_mode == Mode::Library && def.ownedByLibrary) {
        const QString check = scalarText(QStringLiteral("PRAGMA quick_check"));
        if (check != QLatin1String("ok"))
            throw OpenError(m_path, OpenError::Reason::Damaged, check);
        if (scalarText(QStringLiteral("PRAGMA application_id")).toInt() != def.applicationId)
            throw OpenError(m_path, OpenError::Reason::WrongSchema,
                            QStringLiteral("not a database of this kind (application id)"));
        const int version = scalarText(QStringLiteral("PRAGMA user_version")).toInt();
        if (version != kSchemaVersion)
            throw OpenError(m_path, OpenError::Reason::WrongSchema,
                            QStringLiteral("schema version %1, expected %2")
                                .arg(version)
                                .arg(kSchemaVersion));
    }
    for (const TableDef& t : def.tables) {
        QSet<QString> present;
        try {
            query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.name},
                  [&](sqlite3_stmt* st) { present.insert(columnText(st, 0)); });
        } catch (const StoreError& e) {
            throw OpenError(m_path, reasonFor(e.sqliteCode()), e.message(), e.sqliteCode());
        }
        if (present.isEmpty())
            throw OpenError(m_path, OpenError::Reason::WrongSchema,
                            QStringLiteral("table %1 is missing").arg(t.name));
        for (const ColumnDef& c : t.columns)
            if (!present.contains(c.name))
                throw OpenError(m_path, OpenError::Reason::WrongSchema,
                                QStringLiteral("table %1 lacks field %2").arg(t.name, c.name));
    }
}

sqlite3_stmt* Database::prepare(const QString& sql) const
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        fail(sql, rc);
    return st;
}

void Database::bind(sqlite3_stmt* st, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int n = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(st, n);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
                   v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::ULongLong) {
            sqlite3_bind_int64(st, n, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, n, v.toDouble());
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            sqlite3_bind_text(st, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
}

void Database::fail(const QString& what, int rc) const
{
    const QString msg = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DuplicateKeyError(m_path, msg, rc);
    throw StoreError(m_path, msg, rc);
}

void Database::exec(const QString& sql, const QVariantList& params)
{
    StmtGuard g{prepare(sql)};
    bind(g.st, params);
    int rc;
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql, sqlite3_extended_errcode(m_db));
}

void Database::query(const QString& sql, const QVariantList& params,
                     const std::function<void(sqlite3_stmt*)>& row)
{
    StmtGuard g{prepare(sql)};
    bind(g.st, params);
    int rc;
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW)
        row(g.st);
    if (rc != SQLITE_DONE)
        fail(sql, sqlite3_extended_errcode(m_db));
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QVariant result;
    bool first = true;
    query(sql, params, [&](sqlite3_stmt* st) {
        if (first)
            result = columnValue(st, 0);
        first = false;
    });
    return result;
}

void Database::attach(const QString& path, const QString& schema)
{
    if (!QFileInfo(path).isFile())
        throw OpenError(path, OpenError::Reason::Missing, QStringLiteral("no such file"));
    // mode=rw: attaching must not create a missing file either.
    const QString uri = QStringLiteral("file:") +
                        QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) +
                        QStringLiteral("?mode=rw");
    exec(QStringLiteral("ATTACH DATABASE ? AS ") + schema, {QVariant(uri)});
}

void Database::detach(const QString& schema)
{
    exec(QStringLiteral("DETACH DATABASE ") + schema);
}

bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

Database::WriteTransaction::WriteTransaction(Database& db) : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Database::WriteTransaction::~WriteTransaction()
{
    if (!m_done && m_db.inTransaction())
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::WriteTransaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

Ordering& Database::ordering(const QString& table, const QString& column)
{
    for (auto& o : m_orderings)
        if (o->table() == table && o->column() == column)
            return *o;
    m_orderings.push_back(std::make_unique<Ordering>(*this, table, column));
    return *m_orderings.back();
}

std::vector<Ordering*> Database::orderingsOf(const QString& table) const
{
    std::vector<Ordering*> result;
    for (const auto& o : m_orderings)
        if (o->table() == table)
            result.push_back(o.get());
    return result;
}

quint64 Database::changeStamp()
{
    // data_version moves when another connection commits; total_changes when this one writes.
    const quint64 other = quint64(scalar(QStringLiteral("PRAGMA data_version")).toLongLong());
    const quint64 own = quint64(sqlite3_total_changes64(m_db));
    return (other << 40) ^ own;
}

} // namespace brelova::store
