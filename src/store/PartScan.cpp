#include "store/PartScan.h"

#include "store/Database.h"
#include "store/Parallel.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace brelova::store {

namespace {

// Reads one part on a connection of its own. False when the part could not be started (no
// connection, or the file is locked for a commit that waits for our own read lock to go): no
// row was passed on then, and the calling connection reads the part instead.
bool readOnOwnConnection(const QByteArray& file, const QByteArray& sql, qint64 from, qint64 to,
                         const QString& path, const std::function<void(const Row&)>& row)
{
    sqlite3* c = nullptr;
    sqlite3_stmt* st = nullptr;
    struct Close
    {
        sqlite3*& c;
        sqlite3_stmt*& st;
        ~Close()
        {
            sqlite3_finalize(st);
            sqlite3_close_v2(c);
        }
    } close{c, st};
    // No busy wait: a writer waiting for the calling connection's lock would wait for this one.
    if (sqlite3_open_v2(file.constData(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(c, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, from);
    sqlite3_bind_int64(st, 2, to);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    const Row r(st);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st))
        row(r);
    if (rc != SQLITE_DONE)
        throw StoreError(path,
                         QString::fromUtf8(sql) + QStringLiteral(": ") +
                             QString::fromUtf8(sqlite3_errmsg(c)),
                         sqlite3_extended_errcode(c));
    return true;
}

} // namespace

int scanInParts(Database& db, const QString& table, const QStringList& columns, int maxParts,
                qint64 minRowsPerPart, const std::function<void(int part, const Row& row)>& row)
{
    QString select = QStringLiteral("SELECT ");
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            select += QStringLiteral(", ");
        select += quoted(columns[i]);
    }
    select += QStringLiteral(" FROM ") + quoted(table);
    const auto whole = [&] {
        db.query(select + QStringLiteral(" ORDER BY rowid"), {}, [&](const Row& r) { row(0, r); });
        return 1;
    };
    const char* file = sqlite3_db_filename(db.handle(), "main");
    if (maxParts < 2 || db.isCopy() || db.inTransaction() || !file || !*file)
        return whole();

    const Database::ReadTransaction lock(db);
    qint64 low = 0, high = -1;
    // The first read takes the lock that keeps every part on the same content.
    db.query(QStringLiteral("SELECT min(rowid), max(rowid) FROM ") + quoted(table), {},
             [&](const Row& r) {
                 if (!r.isNull(0)) {
                     low = r.integer(0);
                     high = r.integer(1);
                 }
             });
    const qint64 span = high - low + 1;
    const int parts = int(std::min<qint64>(maxParts, span / std::max<qint64>(1, minRowsPerPart)));
    if (parts < 2)
        return whole();

    std::vector<qint64> bounds(size_t(parts) + 1);
    for (int k = 0; k < parts; ++k)
        bounds[size_t(k)] = low + span / parts * k;
    bounds[size_t(parts)] = high + 1;
    const QString range =
        select + QStringLiteral(" WHERE rowid >= ?1 AND rowid < ?2 ORDER BY rowid");
    const auto onMain = [&](int k) {
        db.query(range, {bounds[size_t(k)], bounds[size_t(k) + 1]},
                 [&](const Row& r) { row(k, r); });
    };
    const QByteArray fileName(file);
    const QByteArray rangeSql = range.toUtf8();
    std::vector<char> leftOver(size_t(parts), 0);
    inParallel(parts, [&](int k) {
        if (k == 0) {
            onMain(0);
            return;
        }
        if (!readOnOwnConnection(fileName, rangeSql, bounds[size_t(k)], bounds[size_t(k) + 1],
                                 db.path(), [&](const Row& r) { row(k, r); }))
            leftOver[size_t(k)] = 1;
    });
    for (int k = 1; k < parts; ++k) {
        if (leftOver[size_t(k)])
            onMain(k);
    }
    return parts;
}

} // namespace brelova::store
