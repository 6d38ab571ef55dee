#pragma once

#include "store/Database.h"

#include <QString>
#include <QHash>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace brelova::store {

// A table-type record set: bound to one whole table, with a current index that fixes the
// order of first/next, and a current record. Text indexes walk in Slovak alphabetical order
// with letter case ignored, ties by insertion order; number indexes numerically.
//
// Every update() and remove() is committed and durable when it returns. Nothing holds a read
// lock between two calls: rows are fetched in batches by statements that are reset at once.
class RecordSet
{
public:
    RecordSet(Database& db, const QString& table);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    Database& database() const { return m_db; }
    const TableDef& table() const { return *m_table; }

    // Empty: stored order (insertion order). Unknown index names throw StoreError.
    void setIndex(const QString& name);
    const QString& index() const { return m_index; }

    // First record, in the current index's order, whose key equals value (text indexes:
    // Slovak-equal ignoring case; number indexes: numerically). Sets noMatch().
    void seek(const QString& value);
    bool noMatch() const { return m_noMatch; }

    void moveFirst();
    void moveNext();
    // True when there is no current record (past the end, empty table, failed seek).
    bool eof() const { return !m_current.has_value(); }

    // Exact number of records in the table.
    int recordCount();

    // Field of the current record (or of the record being added/edited, with the values set
    // so far); absent values and unknown names give a null QVariant.
    QVariant field(const QString& name) const;
    // The same as text: null gives the empty string.
    QString text(const QString& name) const;
    bool isNull(const QString& name) const { return field(name).isNull(); }

    // Starts a new record; its counter field (ID) is readable at once. The row is inserted
    // inside a write transaction that update() commits and cancelUpdate() rolls back.
    void addNew();
    // Starts changing the current record.
    void edit();
    void setField(const QString& name, const QVariant& value);
    // Saves the new or edited record. Throws DuplicateKeyError on a unique violation (the
    // record is then not saved, and for addNew the insert is undone).
    void update();
    void cancelUpdate();
    bool editing() const { return m_editMode != EditMode::None; }
    // Deletes the current record (committed at once).
    void remove();

    // rowid of the current record, or 0.
    qint64 currentRowId() const;

private:
    struct Row
    {
        qint64 rowid = 0; // 0: no such row
        QVector<QVariant> values;
    };
    enum class EditMode { None, Adding, Editing };
    enum class IndexKind { Stored, RowidKey, Number, Text };

    void reset();
    // Text indexes: the row at the walk position m_pos, fetching a batch when needed.
    void stepText();
    void fetchTextBatch(qint64 pos);
    // Other indexes: rows after the cursor in key order.
    void stepNumeric();
    void fetchNumericBatch();
    void fetchNumericFrom(const QVariant& key, qint64 afterRowid, int limit);
    sqlite3_stmt* statement(const QString& sql);
    Row readRow(sqlite3_stmt* st) const;
    std::optional<Row> fetchRow(qint64 rowid);
    int columnIndex(const QString& name) const;
    int nextBatchSize();
    void afterWrite(quint64 stampBefore, bool ownTransaction, qint64 rowid,
                    const std::optional<Row>& oldRow, const std::optional<Row>& newRow);
    void relocate();

    Database& m_db;
    const TableDef* m_table = nullptr;
    QString m_columnList; // "rowid", then every column, quoted
    QString m_index;
    int m_indexCol = -1;
    IndexKind m_kind = IndexKind::Stored;
    bool m_noMatch = false;

    std::optional<Row> m_current;
    // Text walk: position in the order snapshot, and rows for positions from m_batchStart.
    std::shared_ptr<const std::vector<qint64>> m_order;
    qint64 m_pos = -1;
    qint64 m_batchStart = 0;
    QVector<Row> m_batch;
    // Number walk: the last row handed out or fetched, and the rows fetched after it.
    bool m_cursorSet = false;
    bool m_cursorInNulls = true; // null keys come first
    QVariant m_cursorKey;
    qint64 m_cursorRowid = 0;
    int m_batchIdx = 0;
    bool m_exhausted = false;
    int m_batchGrowth = 0;

    EditMode m_editMode = EditMode::None;
    Row m_buffer;
    QVector<bool> m_dirty;
    quint64 m_stampBefore = 0;
    std::optional<Database::WriteTransaction> m_tx;

    mutable quint64 m_countStamp = ~0ull;
    mutable int m_count = 0;

    QHash<QString, sqlite3_stmt*> m_statements;
};

} // namespace brelova::store
