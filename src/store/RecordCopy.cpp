/*
 * Copies library records between databases in batches that resume after the last rowid read, and
 * compares counts before a copy is accepted. copyRecords() does the moving for both larger jobs:
 * copyIntoNewFile() builds a file and deletes it on failure, while replaceServerRecords() swaps
 * three tables and the text files in one transaction. Sequences do not follow a rollback, so a
 * guard sets them again when that transaction does not commit.
 */
#include "store/RecordCopy.h"

#include "store/Database.h"
#include "store/FileSync.h"
#include "store/Row.h"
#include "store/ServerConnection.h"
#include "store/ServerSchema.h"
#include "store/StoreError.h"

#include <QFile>
#include <QVariantList>
#include <vector>

namespace brelova::store {

namespace {

// Records a statement: a few thousand parameters, well within both engines' limits.
constexpr int kBatch = 500;

// The columns a copy carries: rowid first, then every column except a counter, which is the
// rowid on both engines (and a computed column on the server).
QStringList copiedColumns(const TableDef& t)
{
    QStringList cols{QStringLiteral("rowid")};
    for (const ColumnDef& c : t.columns)
        if (c.kind != ColumnKind::Counter)
            cols << quoted(c.name);
    return cols;
}

// Three columns and two rows give VALUES (?,?,?),(?,?,?), so the parameters must be listed record
// by record in the order of cols.
QString insertStatement(const TableDef& t, const QStringList& cols, int rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = u'(' + marks.join(u',') + u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quoted(t.name), cols.join(QStringLiteral(", ")), all.join(u','));
}

} // namespace

qint64 copyRecords(Database& source, Database& target, DbKind kind)
{
    const TableDef& t = databaseDef(kind).tables.front();
    const QStringList cols = copiedColumns(t);
    const QString select =
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
            .arg(cols.join(QStringLiteral(", ")), quoted(t.name))
            .arg(kBatch);
    const QString fullInsert = insertStatement(t, cols, kBatch);
    Database::WriteTransaction tx(target);
    // Each batch asks for rowids above the last one read, starting above 0. 1200 records go as
    // 500, 500 and 200, and the short batch ends the loop; 1000 records need a third, empty read
    // to end it.
    qint64 copied = 0, last = 0;
    QVariantList params;
    params.reserve(kBatch * cols.size());
    for (;;) {
        params.clear();
        int rows = 0;
        source.query(select, {last}, [&](const Row& row) {
            for (int c = 0; c < row.columnCount(); ++c)
                params << row.value(c);
            last = row.integer(0);
            ++rows;
        });
        if (rows == 0)
            break;
        // The last batch is usually shorter, and the number of marks has to match the parameters,
        // so it gets a statement of its own.
        target.exec(rows == kBatch ? fullInsert : insertStatement(t, cols, rows), params);
        copied += rows;
        if (rows < kBatch)
            break;
    }
    tx.commit();
    return copied;
}

qint64 countRecords(Database& db, DbKind kind)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM ") +
                quoted(databaseDef(kind).tables.front().name))
        .toLongLong();
}

qint64 copyIntoNewFile(Database& source, DbKind kind, const QString& target)
{
    // Stays outside the try, so a failure here does not lead to the removal of whatever already
    // stands at target.
    createDatabaseFile(kind, target);
    try {
        qint64 copied = 0;
        {
            // The inner block closes this database before the file is flushed and opened again for
            // the check.
            Database out(target, kind, Database::Mode::Library);
            copied = copyRecords(source, out, kind);
            out.analyze();
            // Counting the source again also rejects a copy during which its number of records
            // changed.
            if (countRecords(out, kind) != copied || countRecords(source, kind) != copied)
                throw StoreError(target, QStringLiteral("counts disagree"));
        }
        if (!syncFile(target))
            throw StoreError(target, QStringLiteral("cannot flush the copy to disk"));
        // What start-up would refuse is no copy.
        Database check(target, kind, Database::Mode::Library);
        return copied;
    } catch (...) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        throw;
    }
}

std::array<qint64, 3> replaceServerRecords(const LibraryTables& server,
                                           const LibraryTables& sources, const TextFiles& files,
                                           const QStringList& removed)
{
    ServerConnection& connection = *server[0]->server();
    // Setting a sequence does not roll back: after a replacement that did not commit the
    // counters are set again from the records kept.
    struct CountersGuard
    {
        // Must be declared before the transaction: locals are destroyed in reverse order, so on
        // failure the transaction ends first and the counters are then set from the records that
        // remain.
        ServerConnection& server;
        bool committed = false;
        ~CountersGuard()
        {
            if (!committed)
                try {
                    resetServerCounters(server);
                } catch (const StoreError&) {
                    // the server is gone; the next copy sets them
                }
        }
    } counters{connection};
    std::array<qint64, 3> counts{};
    Database::WriteTransaction tx(*server[0]);
    for (size_t i = 0; i < 3; ++i) {
        const DbKind kind = server[i]->kind();
        const QString table = databaseDef(kind).tables.front().name;
        server[i]->clearTable(table);
        qint64 read = 0, copied = 0;
        {
            // Count and copy read the same state of the source, so another program's commit
            // between them cannot make the numbers differ.
            Database::ReadTransaction oneState(*sources[i]);
            read = countRecords(*sources[i], kind);
            copied = copyRecords(*sources[i], *server[i], kind);
        }
        if (copied != read || countRecords(*server[i], kind) != read)
            throw StoreError(table, QStringLiteral("counts disagree"));
        counts[i] = read;
    }
    writeTextFiles(*server[0], files);
    // Runs after the files are written, so a name given in both lists is deleted here and the
    // comparison below then throws.
    for (const QString& name : removed)
        server[0]->exec(QStringLiteral("DELETE FROM \"Subory\" WHERE \"Nazov\" = ?"), {name});
    // Read back inside the transaction, so a difference in the bytes still undoes the whole
    // replacement. Files on the server that are not in the given list are not compared.
    const TextFiles written = readTextFiles(*server[0]);
    for (const auto& [name, bytes] : files)
        if (const auto it = written.find(name); it == written.end() || it->second != bytes)
            throw StoreError(name, QStringLiteral("the file's bytes differ on the server"));
    resetServerCounters(connection);
    tx.commit();
    // Set only once the commit has returned; if it throws, the guard still resets the counters.
    counters.committed = true;
    for (Database* db : server)
        db->analyze();
    return counts;
}

ServerSnapshot::ServerSnapshot(ServerConnection& server, const QString& label) : m_server(server)
{
    // PostgreSQL takes the snapshot at the first query after BEGIN and keeps it for the whole
    // transaction.
    m_server.command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", label);
}

ServerSnapshot::~ServerSnapshot()
{
    m_server.commandQuietly("ROLLBACK");
}

TextFiles readTextFiles(Database& db)
{
    TextFiles files;
    db.query(QStringLiteral("SELECT \"Nazov\", \"Obsah\" FROM \"Subory\""), {},
             [&](const Row& row) { files[row.text(0)] = row.value(1).toByteArray(); });
    return files;
}

void writeTextFiles(Database& db, const TextFiles& files)
{
    Database::WriteTransaction tx(db);
    for (const auto& [name, bytes] : files) {
        // Deleting first lets one path serve both new and existing names; for a new name the
        // delete matches no row.
        db.exec(QStringLiteral("DELETE FROM \"Subory\" WHERE \"Nazov\" = ?"), {name});
        db.exec(QStringLiteral("INSERT INTO \"Subory\" (\"Nazov\", \"Obsah\") VALUES (?, ?)"),
                {name, bytes});
    }
    tx.commit();
}

} // namespace brelova::store
