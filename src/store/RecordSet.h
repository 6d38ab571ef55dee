#pragma once

#include "store/Database.h"
#include "store/PartScan.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace brelova::store {

// A table-type record set: bound to one whole table, with a current index that fixes the
// order of first/next, and a current record. Text indexes walk in Slovak alphabetical order
// with letter case ignored, ties by insertion order; number indexes numerically, absent
// values first.
//
// Every update() and remove() is committed and durable when it returns, unless the caller
// holds a Database::WriteTransaction: then it becomes part of that and the caller commits.
// Nothing holds a read lock between two calls: rows are fetched in batches by statements
// that are reset at once. A walk sees another program's commits from its next moveFirst() or
// seek() on.
class RecordSet
{
public:
    RecordSet(Database& db, const QString& table);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    Database& database() const { return m_db; }
    const TableDef& table() const { return *m_table; }

    // Empty: stored order (insertion order). Unknown index names throw StoreError. Leaves no
    // record current.
    void setIndex(const QString& name);
    const QString& index() const { return m_index; }

    // First record, in the current index's order, whose key equals value (text indexes:
    // Slovak-equal ignoring case; number indexes: numerically). Sets noMatch(); after a
    // failed seek no record is current and moveNext() finds none either.
    void seek(const QString& value);
    bool noMatch() const { return m_noMatch; }

    // Moving (and seek, setIndex) drops a record being added or edited, as cancelUpdate().
    void moveFirst();
    void moveNext();
    // True when there is no current record (past the end, empty table, failed seek, just
    // removed).
    bool eof() const { return !m_current.has_value(); }

    // Exact number of records in the table (a record being added counts once saved).
    int recordCount();

    // Field of the current record (or of the record being added/edited, with the values set
    // so far); absent values and unknown names give a null QVariant.
    QVariant field(const QString& name) const;
    // The same as text: null gives the empty string.
    QString text(const QString& name) const;
    bool isNull(const QString& name) const { return field(name).isNull(); }

    // Starts a new record; its counter field (ID) is readable at once. The row is inserted
    // inside a write transaction that update() commits and cancelUpdate() rolls back; until
    // then the other program waits to write this file.
    void addNew();
    // Starts changing the current record (re-read, so the edit starts from what is stored).
    void edit();
    void setField(const QString& name, const QVariant& value);
    // Saves the new or edited record, which then is the current record, at its place in the
    // current index (moveNext() goes on from there). On any failure nothing is saved, the
    // insert of addNew() is undone and the record set leaves add/edit mode: a unique violation
    // throws DuplicateKeyError; a record that another program changed or removed since edit()
    // throws StoreError; a file held too long by another program throws a busy StoreError.
    void update();
    void cancelUpdate();
    bool editing() const { return m_editMode != EditMode::None; }
    // Deletes the current record (committed at once). No record is current afterwards;
    // moveNext() goes to the record that followed it. Throws StoreError, deleting nothing,
    // when another program changed or removed the record since it was read.
    void remove();

    // rowid of the current record, or 0.
    qint64 currentRowId() const;

    // The records that satisfy `where` (an SQL condition on the table's columns, with "?"
    // parameters; empty: every record), each made into a T by `make`, in the order a walk in
    // the current index visits them: text indexes in Slovak order, case ignored, ties by
    // rowid; number indexes numerically, absent values first; otherwise by rowid. `make` sees
    // the table's columns in table().columnNames() order, then the rowid, and is called in
    // the engine's order. The one place outside a walk that knows the walk's order.
    // With `fields`, only those columns (and the index's) are read; the others are null, which
    // spares a server sending whole records.
    template <class Make>
    auto selectInOrder(const QString& where, const QVariantList& params, Make make,
                       const QStringList& fields = {})
        -> std::vector<std::invoke_result_t<Make, const store::Row&>>
    {
        return select(where, params, make, 0, fields);
    }
    // The same for a `where` that no index narrows, so the engine reads the whole table: a
    // large one is read in rowid ranges of at least minRowsPerPart rows on several threads at
    // once (a server's large result is made into Ts in runs of that size on several threads),
    // so `make` is called on several threads at once.
    template <class Make>
    auto selectInOrderInParts(const QString& where, const QVariantList& params, Make make,
                              qint64 minRowsPerPart, const QStringList& fields = {})
        -> std::vector<std::invoke_result_t<Make, const store::Row&>>
    {
        return select(where, params, make, std::max<qint64>(1, minRowsPerPart), fields);
    }

private:
    template <class Make>
    auto select(const QString& where, const QVariantList& params, Make& make, qint64 rowsPerPart,
                const QStringList& fields)
        -> std::vector<std::invoke_result_t<Make, const store::Row&>>
    {
        std::vector<std::vector<std::invoke_result_t<Make, const store::Row&>>> parts(
            rowsPerPart > 0 ? kMaxScanParts : 1);
        const std::optional<std::vector<size_t>> order =
            matchOrder(where, params, rowsPerPart, fields, [&](int part, const store::Row& row) {
                parts[size_t(part)].push_back(make(row));
            });
        auto rows = std::move(parts[0]);
        for (size_t k = 1; k < parts.size(); ++k)
            std::move(parts[k].begin(), parts[k].end(), std::back_inserter(rows));
        if (!order)
            return rows;
        decltype(rows) ordered;
        ordered.reserve(order->size());
        for (size_t i : *order)
            ordered.push_back(std::move(rows[i]));
        return ordered;
    }
    // Calls `row` for each match (in parts when rowsPerPart > 0; otherwise all in part 0); the
    // positions of those rows in walk order, or nullopt when they came in that order already.
    std::optional<std::vector<size_t>>
    matchOrder(const QString& where, const QVariantList& params, qint64 rowsPerPart,
               const QStringList& fields,
               const std::function<void(int part, const store::Row&)>& row);

    struct Row
    {
        qint64 rowid = 0; // 0: no such row
        QVector<QVariant> values;
    };
    enum class EditMode { None, Adding, Editing };
    enum class IndexKind { Stored, RowidKey, Number, Text };
    // Number walks: where the last row handed out stands.
    enum class Cursor { Start, Nulls, Values };

    void reset();
    Ordering& ordering();
    // Text indexes: the row at the walk position m_pos, fetching a batch when needed.
    void stepText();
    void fetchTextBatch(qint64 pos);
    // Other indexes: the rows after the cursor, in key order.
    void stepKeyset();
    void fetchAhead();
    void runInto(sqlite3_stmt* st, const QVariantList& params, QVector<Row>& out);
    void setCursor(const Row& row);
    sqlite3_stmt* statement(const QString& sql);
    QString selectFrom() const;
    Row readRow(sqlite3_stmt* st) const;
    Row readRow(const store::Row& row) const;
    // Rows of a query on the table's columns (rowid first) appended to out.
    void fetchRows(const QString& sql, const QVariantList& params, QVector<Row>& out);
    // `lock`: on the server, held against other writers until the transaction ends.
    std::optional<Row> fetchRow(qint64 rowid, bool lock = false);
    // Text indexes of a file walk an order kept in memory; the server's walk its index.
    bool orderedInMemory() const { return m_kind == IndexKind::Text && !m_db.onServer(); }
    int columnIndex(const QString& name) const;
    int nextBatchSize();
    void patchOrderings(bool exact, quint64 before, quint64 after, qint64 rowid,
                        const std::optional<Row>& oldRow, const std::optional<Row>& newRow);
    void relocate();
    void requireWritable() const;

    Database& m_db;
    const TableDef* m_table = nullptr;
    QString m_columnList; // "rowid", then every column, quoted
    QString m_from;       // main."table"
    QString m_index;
    int m_indexCol = -1;
    IndexKind m_kind = IndexKind::Stored;
    bool m_noMatch = false;

    std::optional<Row> m_current;
    int m_batchGrowth = 0;
    int m_firstBatch = 0; // rows of the next fetch after a seek, instead of the growing size
    // Text walk: position in the order snapshot, and rows for positions from m_batchStart.
    std::shared_ptr<const std::vector<qint64>> m_order;
    qint64 m_pos = -1;
    qint64 m_batchStart = 0;
    QVector<Row> m_textBatch;
    // Keyset walk: the last row handed out, and the rows fetched after it.
    Cursor m_cursor = Cursor::Start;
    QVariant m_cursorKey;
    qint64 m_cursorRowid = 0;
    QVector<Row> m_ahead;
    int m_aheadIdx = 0;
    bool m_exhausted = false;

    EditMode m_editMode = EditMode::None;
    Row m_buffer;
    Row m_editBase; // the stored record when edit() began
    QVector<bool> m_dirty;
    quint64 m_stampBefore = 0;      // before addNew's insert
    quint64 m_stampAfterInsert = 0; // right after it
    std::optional<Database::WriteTransaction> m_tx;

    quint64 m_countStamp = ~0ull;
    int m_count = 0;

    QHash<QString, sqlite3_stmt*> m_statements;
};

} // namespace brelova::store
