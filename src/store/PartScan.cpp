#include "store/PartScan.h"

#include "store/Database.h"
#include "store/Parallel.h"
#include "store/Schema.h"
#include "store/ServerConnection.h"
#include "store/StoreError.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace brelova::store {

namespace {

// Reads one part on a connection of its own. False when the part could not be started (no
// connection, or the file is locked for a commit that waits for the calling connection's read
// lock): no row was passed on then, and the calling connection reads the part instead.
bool readOnOwnConnection(const QByteArray& file, const QString& sql, const QVariantList& params,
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
    const QByteArray utf8 = sql.toUtf8();
    // No busy wait: the commit that holds the file waits for the calling connection.
    if (sqlite3_open_v2(file.constData(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(c, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        return false;
    Database::bind(st, params);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    const Row r(st);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st))
        row(r);
    if (rc != SQLITE_DONE)
        throw StoreError(path, sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(c)),
                         sqlite3_extended_errcode(c));
    return true;
}

} // namespace

int passOnInParts(pg_result* result, int count, int maxParts, qint64 minRowsPerPart,
                  const std::function<int(int k)>& rowAt,
                  const std::function<void(int part, const Row& row)>& row)
{
    const int parts =
        int(std::clamp<qint64>(count / std::max<qint64>(1, minRowsPerPart), 1, maxParts));
    const int width = (count + parts - 1) / parts;
    inParallel(parts, [&](int part) {
        Row r(result, 0);
        const int from = std::min(count, part * width), to = std::min(count, from + width);
        for (int k = from; k < to; ++k) {
            r.setRow(rowAt(k));
            row(part, r);
        }
    });
    return parts;
}

int scanParts()
{
    return threadsFor(kMaxScanParts, 1, kMaxScanParts);
}

int scanInParts(Database& db, const TableScan& scan, int maxParts, qint64 minRowsPerPart,
                const std::function<void(int part, const Row& row)>& row)
{
    const QString select =
        QStringLiteral("SELECT ") + scan.columns + QStringLiteral(" FROM ") + quoted(scan.table);
    const QString condition =
        scan.where.isEmpty() ? QString() : QStringLiteral(" AND (") + scan.where + u')';
    const QString wholeTable =
        select + (scan.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + scan.where);
    const auto whole = [&] {
        db.query(wholeTable + QStringLiteral(" ORDER BY rowid"), scan.params,
                 [&](const Row& r) { row(0, r); });
        return 1;
    };
    // A server reads on its own side: the calling connection asks it once, and the rows are
    // made into the caller's values on several threads.
    if (db.onServer()) {
        const ServerConnection::Result res = db.server()->run(
            wholeTable + (scan.anyOrder ? QString() : QStringLiteral(" ORDER BY rowid")),
            scan.params, db.path());
        return passOnInParts(
            res.get(), res.rows(), maxParts, minRowsPerPart, [](int k) { return k; }, row);
    }
    const char* file = sqlite3_db_filename(db.handle(), "main");
    if (maxParts < 2 || db.isCopy() || !file || !*file ||
        sqlite3_txn_state(db.handle(), nullptr) == SQLITE_TXN_WRITE)
        return whole();

    // Inside a read transaction already open its lock is the one that is held.
    std::optional<Database::ReadTransaction> lock;
    if (!db.inTransaction())
        lock.emplace(db);
    qint64 low = 0, high = -1;
    // The first read takes the lock that keeps every part on the same content. Each bound in
    // a query of its own: min() and max() together would be a scan of the table.
    const QString table = quoted(scan.table);
    db.query(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                 .arg(table),
             {}, [&](const Row& r) {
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
    const QString range = select + QStringLiteral(" WHERE rowid >= ? AND rowid < ?") + condition +
                          QStringLiteral(" ORDER BY rowid");
    const auto paramsOf = [&](int k) {
        return QVariantList{bounds[size_t(k)], bounds[size_t(k) + 1]} + scan.params;
    };
    const auto onMain = [&](int k) {
        db.query(range, paramsOf(k), [&](const Row& r) { row(k, r); });
    };
    const QByteArray fileName(file);
    std::vector<char> leftOver(size_t(parts), 0);
    inParallel(parts, [&](int k) {
        if (k == 0)
            onMain(0);
        else if (!readOnOwnConnection(fileName, range, paramsOf(k), db.path(),
                                      [&](const Row& r) { row(k, r); }))
            leftOver[size_t(k)] = 1;
    });
    for (int k = 1; k < parts; ++k) {
        if (leftOver[size_t(k)])
            onMain(k);
    }
    return parts;
}

} // namespace brelova::store
