#include "store/RecordSet.h"

#include "store/Ordering.h"
#include "store/StoreError.h"

#include <limits>
#include <sqlite3.h>

namespace brelova::store {

namespace {

constexpr int kMaxBatch = 256;

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct ResetGuard
{
    sqlite3_stmt* st;
    // Reset at once: a statement left stepping would hold a read lock between user actions.
    ~ResetGuard()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

// A number key given as text: compared numerically when it is a number.
QVariant numericKey(const QString& value)
{
    bool ok = false;
    const qlonglong n = value.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return value;
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
        return a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString();
}

} // namespace

RecordSet::RecordSet(Database& db, const QString& table) : m_db(db)
{
    for (const TableDef& t : databaseDef(db.kind()).tables)
        if (t.name == table)
            m_table = &t;
    if (!m_table)
        throw StoreError(db.path(), QStringLiteral("no table %1 in this file").arg(table));
    QStringList cols{QStringLiteral("rowid")};
    for (const ColumnDef& c : m_table->columns)
        cols << quoted(c.name);
    m_columnList = cols.join(QStringLiteral(", "));
    moveFirst();
}

RecordSet::~RecordSet()
{
    m_tx.reset();
    for (sqlite3_stmt* st : std::as_const(m_statements))
        sqlite3_finalize(st);
}

sqlite3_stmt* RecordSet::statement(const QString& sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return it.value();
    sqlite3_stmt* st = m_db.prepare(sql);
    m_statements.insert(sql, st);
    return st;
}

int RecordSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < int(m_table->columns.size()); ++i)
        if (m_table->columns[size_t(i)].name == name)
            return i;
    return -1;
}

RecordSet::Row RecordSet::readRow(sqlite3_stmt* st) const
{
    Row r;
    r.rowid = sqlite3_column_int64(st, 0);
    const int n = int(m_table->columns.size());
    r.values.resize(n);
    for (int i = 0; i < n; ++i)
        r.values[i] = columnValue(st, i + 1);
    return r;
}

std::optional<RecordSet::Row> RecordSet::fetchRow(qint64 rowid)
{
    sqlite3_stmt* st = statement(QStringLiteral("SELECT ") + m_columnList +
                                 QStringLiteral(" FROM ") + quoted(m_table->name) +
                                 QStringLiteral(" WHERE rowid = ?"));
    ResetGuard g{st};
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return readRow(st);
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("read record"), sqlite3_extended_errcode(m_db.handle()));
    return std::nullopt;
}

void RecordSet::setIndex(const QString& name)
{
    if (name.isEmpty()) {
        m_index.clear();
        m_indexCol = -1;
        m_kind = IndexKind::Stored;
    } else {
        const IndexDef* ix = m_table->index(name);
        if (!ix)
            throw StoreError(m_db.path(),
                             QStringLiteral("no index %1 on %2").arg(name, m_table->name));
        m_index = name;
        m_indexCol = columnIndex(ix->column);
        switch (m_table->columns[size_t(m_indexCol)].kind) {
        case ColumnKind::Counter:
            m_kind = IndexKind::RowidKey;
            break;
        case ColumnKind::Integer:
        case ColumnKind::YesNo:
            m_kind = IndexKind::Number;
            break;
        case ColumnKind::Text:
            m_kind = IndexKind::Text;
            break;
        }
    }
    reset();
}

void RecordSet::reset()
{
    m_current.reset();
    m_order.reset();
    m_pos = -1;
    m_batch.clear();
    m_batchStart = 0;
    m_batchIdx = 0;
    m_cursorSet = false;
    m_cursorInNulls = true;
    m_cursorKey = QVariant();
    m_cursorRowid = std::numeric_limits<qint64>::min();
    m_exhausted = false;
    m_batchGrowth = 0;
}

int RecordSet::nextBatchSize()
{
    // Small first: a seek or a short walk reads a few rows; a long walk soon reads many.
    static constexpr int sizes[] = {8, 32, 128, kMaxBatch};
    const int s = sizes[std::min(m_batchGrowth, 3)];
    ++m_batchGrowth;
    return s;
}

void RecordSet::moveFirst()
{
    reset();
    m_noMatch = false;
    if (m_kind == IndexKind::Text) {
        Ordering& o = m_db.ordering(m_table->name, m_table->columns[size_t(m_indexCol)].name);
        o.refresh();
        m_order = o.snapshot();
        stepText();
    } else {
        stepNumeric();
    }
}

void RecordSet::moveNext()
{
    if (m_kind == IndexKind::Text) {
        if (m_order)
            stepText();
    } else {
        stepNumeric();
    }
}

void RecordSet::stepText()
{
    m_current.reset();
    const qint64 n = qint64(m_order->size());
    while (++m_pos < n) {
        if (m_pos < m_batchStart || m_pos >= m_batchStart + m_batch.size())
            fetchTextBatch(m_pos);
        const Row& r = m_batch[int(m_pos - m_batchStart)];
        if (r.rowid != 0) {
            m_current = r;
            return;
        }
        // deleted since the order was taken: skip it
    }
    m_pos = n;
}

void RecordSet::fetchTextBatch(qint64 pos)
{
    const qint64 n = qint64(m_order->size());
    const int size = int(std::min<qint64>(nextBatchSize(), n - pos));
    QString placeholders;
    for (int i = 0; i < size; ++i)
        placeholders += (i ? QStringLiteral(",?") : QStringLiteral("?"));
    sqlite3_stmt* st = statement(QStringLiteral("SELECT ") + m_columnList +
                                 QStringLiteral(" FROM ") + quoted(m_table->name) +
                                 QStringLiteral(" WHERE rowid IN (") + placeholders +
                                 QStringLiteral(")"));
    ResetGuard g{st};
    QHash<qint64, int> slot;
    slot.reserve(size);
    m_batch.clear();
    m_batch.resize(size);
    m_batchStart = pos;
    for (int i = 0; i < size; ++i) {
        const qint64 rowid = (*m_order)[size_t(pos + i)];
        sqlite3_bind_int64(st, i + 1, rowid);
        slot.insert(rowid, i);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r = readRow(st);
        m_batch[slot.value(r.rowid)] = std::move(r);
    }
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("walk"), sqlite3_extended_errcode(m_db.handle()));
}

void RecordSet::stepNumeric()
{
    m_current.reset();
    if (m_batchIdx >= m_batch.size()) {
        if (m_exhausted)
            return;
        fetchNumericBatch();
        if (m_batch.isEmpty())
            return;
    }
    m_current = m_batch[m_batchIdx++];
    m_cursorSet = true;
    m_cursorRowid = m_current->rowid;
    if (m_kind == IndexKind::Number) {
        m_cursorKey = m_current->values[m_indexCol];
        m_cursorInNulls = m_cursorKey.isNull();
    }
}

void RecordSet::fetchNumericBatch()
{
    m_batch.clear();
    m_batchIdx = 0;
    const int limit = nextBatchSize();
    const QString from = QStringLiteral(" FROM ") + quoted(m_table->name);
    auto run = [&](sqlite3_stmt* st) {
        ResetGuard g{st};
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            m_batch.append(readRow(st));
        if (rc != SQLITE_DONE)
            m_db.fail(QStringLiteral("walk"), sqlite3_extended_errcode(m_db.handle()));
    };
    if (m_kind != IndexKind::Number) {
        // Stored order and the counter index both follow the rowid.
        sqlite3_stmt* st = statement(QStringLiteral("SELECT ") + m_columnList + from +
                                     QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT ?"));
        sqlite3_bind_int64(st, 1, m_cursorSet ? m_cursorRowid : std::numeric_limits<qint64>::min());
        sqlite3_bind_int(st, 2, limit);
        run(st);
    } else {
        const QString col = quoted(m_table->columns[size_t(m_indexCol)].name);
        if (m_cursorInNulls) {
            sqlite3_stmt* st = statement(QStringLiteral("SELECT ") + m_columnList + from +
                                         QStringLiteral(" WHERE ") + col +
                                         QStringLiteral(" IS NULL AND rowid > ? ORDER BY rowid LIMIT ?"));
            sqlite3_bind_int64(st, 1,
                               m_cursorSet ? m_cursorRowid : std::numeric_limits<qint64>::min());
            sqlite3_bind_int(st, 2, limit);
            run(st);
            if (m_batch.isEmpty()) {
                // the null keys are done: go on with the first non-null key
                sqlite3_stmt* first = statement(QStringLiteral("SELECT ") + m_columnList + from +
                                                QStringLiteral(" WHERE ") + col +
                                                QStringLiteral(" IS NOT NULL ORDER BY ") + col +
                                                QStringLiteral(", rowid LIMIT ?"));
                sqlite3_bind_int(first, 1, limit);
                run(first);
            }
        } else {
            fetchNumericFrom(m_cursorKey, m_cursorRowid, limit);
            return;
        }
    }
    if (m_batch.isEmpty())
        m_exhausted = true;
}

void RecordSet::fetchNumericFrom(const QVariant& key, qint64 afterRowid, int limit)
{
    const QString col = quoted(m_table->columns[size_t(m_indexCol)].name);
    sqlite3_stmt* st = statement(QStringLiteral("SELECT ") + m_columnList +
                                 QStringLiteral(" FROM ") + quoted(m_table->name) +
                                 QStringLiteral(" WHERE ") + col + QStringLiteral(" IS NOT NULL AND (") +
                                 col + QStringLiteral(" > ?1 OR (") + col +
                                 QStringLiteral(" = ?1 AND rowid > ?2)) ORDER BY ") + col +
                                 QStringLiteral(", rowid LIMIT ?3"));
    ResetGuard g{st};
    Database::bind(st, {key, afterRowid, limit});
    m_batch.clear();
    m_batchIdx = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        m_batch.append(readRow(st));
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("walk"), sqlite3_extended_errcode(m_db.handle()));
    if (m_batch.isEmpty())
        m_exhausted = true;
}

void RecordSet::seek(const QString& value)
{
    reset();
    m_noMatch = true;
    if (m_kind == IndexKind::Stored)
        throw StoreError(m_db.path(), QStringLiteral("seek needs an index"));
    if (m_kind == IndexKind::Text) {
        Ordering& o = m_db.ordering(m_table->name, m_table->columns[size_t(m_indexCol)].name);
        o.refresh();
        const auto pos = o.find(value);
        if (!pos)
            return;
        m_order = o.snapshot();
        m_pos = *pos - 1;
        stepText();
        m_noMatch = !m_current.has_value();
        return;
    }
    const QVariant key = numericKey(value);
    if (m_kind == IndexKind::RowidKey) {
        if (key.typeId() != QMetaType::LongLong)
            return;
        if (key.toLongLong() == std::numeric_limits<qint64>::min())
            return;
        m_cursorSet = true;
        m_cursorRowid = key.toLongLong() - 1;
        stepNumeric();
        if (m_current && m_current->rowid != key.toLongLong())
            m_current.reset();
    } else {
        m_cursorSet = true;
        m_cursorInNulls = false;
        m_cursorKey = key;
        m_cursorRowid = std::numeric_limits<qint64>::min();
        fetchNumericFrom(key, std::numeric_limits<qint64>::min(), nextBatchSize());
        stepNumeric();
        if (m_current && !sameKey(m_current->values[m_indexCol], key))
            m_current.reset();
    }
    m_noMatch = !m_current.has_value();
}

int RecordSet::recordCount()
{
    const quint64 stamp = m_db.changeStamp();
    if (stamp != m_countStamp) {
        m_count = m_db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoted(m_table->name))
                      .toInt();
        m_countStamp = stamp;
    }
    return m_count;
}

QVariant RecordSet::field(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        return QVariant();
    if (m_editMode != EditMode::None)
        return m_buffer.values[i];
    if (!m_current)
        return QVariant();
    return m_current->values[i];
}

QString RecordSet::text(const QString& name) const
{
    const QVariant v = field(name);
    return v.isNull() ? QString() : v.toString();
}

qint64 RecordSet::currentRowId() const
{
    if (m_editMode == EditMode::Adding)
        return m_buffer.rowid;
    return m_current ? m_current->rowid : 0;
}

void RecordSet::addNew()
{
    if (m_db.readOnly())
        throw StoreError(m_db.path(), QStringLiteral("read-only"));
    cancelUpdate();
    m_stampBefore = m_db.changeStamp();
    if (!m_db.inTransaction())
        m_tx.emplace(m_db);
    try {
        m_db.exec(QStringLiteral("INSERT INTO ") + quoted(m_table->name) +
                  QStringLiteral(" DEFAULT VALUES"));
    } catch (...) {
        m_tx.reset();
        throw;
    }
    m_buffer = Row{sqlite3_last_insert_rowid(m_db.handle()),
                   QVector<QVariant>(int(m_table->columns.size()))};
    for (int i = 0; i < int(m_table->columns.size()); ++i)
        if (m_table->columns[size_t(i)].kind == ColumnKind::Counter)
            m_buffer.values[i] = qlonglong(m_buffer.rowid);
    m_dirty = QVector<bool>(int(m_table->columns.size()), false);
    m_editMode = EditMode::Adding;
}

void RecordSet::edit()
{
    if (m_db.readOnly())
        throw StoreError(m_db.path(), QStringLiteral("read-only"));
    if (!m_current)
        throw StoreError(m_db.path(), QStringLiteral("edit without a current record"));
    cancelUpdate();
    m_buffer = *m_current;
    m_dirty = QVector<bool>(int(m_table->columns.size()), false);
    m_editMode = EditMode::Editing;
}

void RecordSet::setField(const QString& name, const QVariant& value)
{
    if (m_editMode == EditMode::None)
        throw StoreError(m_db.path(), QStringLiteral("setField outside addNew/edit"));
    const int i = columnIndex(name);
    if (i < 0)
        throw StoreError(m_db.path(), QStringLiteral("no field %1 in %2").arg(name, m_table->name));
    if (m_table->columns[size_t(i)].kind == ColumnKind::Counter)
        throw StoreError(m_db.path(), QStringLiteral("the counter %1 is not written").arg(name));
    m_buffer.values[i] = value;
    m_dirty[i] = true;
}

void RecordSet::update()
{
    if (m_editMode == EditMode::None)
        throw StoreError(m_db.path(), QStringLiteral("update without addNew/edit"));
    const EditMode mode = m_editMode;
    const std::optional<Row> oldRow = mode == EditMode::Editing ? m_current : std::nullopt;
    if (mode == EditMode::Editing)
        m_stampBefore = m_db.changeStamp();
    const bool own = m_tx.has_value() || !m_db.inTransaction();
    try {
        if (!m_db.inTransaction())
            m_tx.emplace(m_db);
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < m_dirty.size(); ++i) {
            if (!m_dirty[i])
                continue;
            sets << quoted(m_table->columns[size_t(i)].name) + QStringLiteral(" = ?");
            params << m_buffer.values[i];
        }
        if (!sets.isEmpty()) {
            params << m_buffer.rowid;
            m_db.exec(QStringLiteral("UPDATE ") + quoted(m_table->name) + QStringLiteral(" SET ") +
                          sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                      params);
        }
        if (m_tx) {
            m_tx->commit();
            m_tx.reset();
        }
    } catch (...) {
        m_tx.reset(); // rolls back, the insert of addNew with it
        m_editMode = EditMode::None;
        for (Ordering* o : m_db.orderingsOf(m_table->name))
            o->invalidate();
        throw;
    }
    m_editMode = EditMode::None;
    const qint64 rowid = m_buffer.rowid;
    const std::optional<Row> newRow = fetchRow(rowid);
    afterWrite(m_stampBefore, own, rowid, oldRow, newRow);
    m_current = newRow;
    relocate();
}

void RecordSet::cancelUpdate()
{
    if (m_editMode == EditMode::Adding && m_tx) {
        m_tx.reset();
        for (Ordering* o : m_db.orderingsOf(m_table->name))
            o->invalidate();
    }
    m_editMode = EditMode::None;
}

void RecordSet::remove()
{
    if (m_db.readOnly())
        throw StoreError(m_db.path(), QStringLiteral("read-only"));
    cancelUpdate();
    if (!m_current)
        throw StoreError(m_db.path(), QStringLiteral("remove without a current record"));
    const quint64 stampBefore = m_db.changeStamp();
    const bool own = !m_db.inTransaction();
    {
        std::optional<Database::WriteTransaction> tx;
        if (own)
            tx.emplace(m_db);
        m_db.exec(QStringLiteral("DELETE FROM ") + quoted(m_table->name) +
                      QStringLiteral(" WHERE rowid = ?"),
                  {m_current->rowid});
        if (tx)
            tx->commit();
    }
    const Row old = *m_current;
    afterWrite(stampBefore, own, old.rowid, old, std::nullopt);
    m_current.reset();
    if (m_kind == IndexKind::Text && m_order) {
        // the next record now stands where the deleted one stood
        Ordering& o = m_db.ordering(m_table->name, m_table->columns[size_t(m_indexCol)].name);
        o.refresh();
        m_order = o.snapshot();
        m_pos = o.insertionPoint(old.values[m_indexCol], old.rowid) - 1;
        m_batchStart = 0;
    }
    m_batch.clear();
    m_batchIdx = 0;
}

void RecordSet::afterWrite(quint64 stampBefore, bool ownTransaction, qint64 rowid,
                           const std::optional<Row>& oldRow, const std::optional<Row>& newRow)
{
    m_countStamp = ~0ull;
    for (Ordering* o : m_db.orderingsOf(m_table->name)) {
        if (!ownTransaction) {
            // not committed yet: a rollback would leave a patched order wrong
            o->invalidate();
            continue;
        }
        const int col = columnIndex(o->column());
        std::optional<QVariant> oldValue, newValue;
        if (oldRow)
            oldValue = oldRow->values[col];
        if (newRow)
            newValue = newRow->values[col];
        o->rowChanged(stampBefore, rowid, oldValue, newValue);
    }
}

void RecordSet::relocate()
{
    // After a save the walk goes on from the saved record's new place.
    m_batch.clear();
    m_batchIdx = 0;
    m_exhausted = false;
    if (!m_current)
        return;
    if (m_kind == IndexKind::Text) {
        Ordering& o = m_db.ordering(m_table->name, m_table->columns[size_t(m_indexCol)].name);
        o.refresh();
        m_order = o.snapshot();
        const auto pos = o.positionOf(m_current->values[m_indexCol], m_current->rowid);
        m_pos = pos ? *pos : qint64(m_order->size());
        m_batchStart = 0;
    } else {
        m_cursorSet = true;
        m_cursorRowid = m_current->rowid;
        if (m_kind == IndexKind::Number) {
            m_cursorKey = m_current->values[m_indexCol];
            m_cursorInNulls = m_cursorKey.isNull();
        }
    }
}

} // namespace brelova::store
