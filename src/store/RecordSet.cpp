/*
 * Walks, searches and edits the records of one table, held in an SQLite file or on a PostgreSQL
 * server, with one current record at a time. A text index on the file is walked by position
 * through a snapshot of an in-memory Ordering; other walks fetch pages of rows that lie beyond a
 * cursor made of key and rowid. After setIndex() a moveFirst() or seek() has to place the walk.
 * Changes go from addNew() or edit() through setField() into a buffer, and update() writes them; a
 * move before that drops them. Saves and removals patch the orderings and reposition the walk.
 */
#include "store/RecordSet.h"

#include "store/Ordering.h"
#include "store/PartScan.h"
#include "store/ServerConnection.h"
#include "store/Slovak.h"
#include "store/StoreError.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace brelova::store {

namespace {

// Serves as the "before everything" bound in conditions of the form rowid > ?, so the first page
// and later pages can share one statement.
constexpr qint64 kMinRowid = std::numeric_limits<qint64>::min();
// Small first: a seek or a short walk reads a few rows; a long walk soon reads many. Fixed
// sizes keep the number of prepared statements small.
constexpr int kBatchSizes[] = {8, 32, 128, 256};
// A seek reads only what it is likely to be asked for: the one record of a unique key; of
// another, the found record and the next, so a walk over a key held once needs no second read
// (a walk that goes on fetches more). Each further row is a random page of the table.
constexpr int kSeekBatchUnique = 1;
constexpr int kSeekBatch = 2;

// Declared right after a cached statement is taken, so every way out, a throw included, leaves it
// ready for its next use. Resetting alone would keep the old parameter values bound.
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
    // Whole numbers are tried first because a double cannot hold every 64-bit integer exactly. "
    // 12 " gives the integer 12, "12.5" the double 12.5, and "abc" comes back as the text it was,
    // untrimmed.
    const QString t = value.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (ok)
        return d;
    return value;
}

bool isNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Tells whether the record a seek landed on really holds the key asked for. A null matches
// nothing, not even another null, and a number does not match a text that looks like it.
bool sameKey(const QVariant& stored, const QVariant& key)
{
    if (stored.isNull() || key.isNull())
        return false;
    if (isNumber(stored) && isNumber(key)) {
        // Two integers are compared as integers, since large neighbours can turn into the same
        // double. Only a mixed pair goes through double, so 5 matches 5.0.
        if (stored.typeId() == QMetaType::LongLong && key.typeId() == QMetaType::LongLong)
            return stored.toLongLong() == key.toLongLong();
        return stored.toDouble() == key.toDouble();
    }
    if (isNumber(stored) != isNumber(key))
        return false;
    return stored.toString() == key.toString();
}

// Stricter than sameKey(), because it detects changes: the types must agree, so integer 1 and
// double 1.0 differ, while two nulls of one type count as equal.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    return a.isNull() || a == b;
}

// Compares whole rows, column by column, for the conflict checks of edit(), update() and remove().
// A change in any one column is enough to make the rows differ.
bool sameValues(const QVector<QVariant>& a, const QVector<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return false;
    return true;
}

// The server's Slovak order of a text column, as its indexes hold it.
QString orderKey(const QString& column)
{
    // The same expression has to appear in the WHERE and the ORDER BY of a walk. The COALESCE
    // gives absent texts a place in the order; without it a comparison with null would drop those
    // rows from every later page.
    return QStringLiteral("(COALESCE(%1, '') COLLATE sk_ci)").arg(quoted(column));
}

const QString kChanged = QStringLiteral("the record was changed or removed by another program "
                                        "since it was read");

} // namespace

// Finds the table's definition, builds the column list and FROM name that the queries share, and
// moves to the first record. An unknown table throws before anything is read. The object keeps a
// reference to the database, which must outlive it.
RecordSet::RecordSet(Database& db, const QString& table) : m_db(db)
{
    for (const TableDef& t : databaseDef(db.kind()).tables)
        if (t.name == table)
            m_table = &t;
    if (!m_table)
        throw StoreError(db.path(), QStringLiteral("no table %1 in this file").arg(table));
    // The rowid comes first, so column i of the table is column i + 1 of each result; both
    // readRow() versions count on this.
    QStringList cols{QStringLiteral("rowid")};
    for (const ColumnDef& c : m_table->columns)
        cols << quoted(c.name);
    m_columnList = cols.join(QStringLiteral(", "));
    // In SQLite an unqualified name would find a temporary table of the same name first; the
    // prefix pins it to the main database.
    m_from =
        db.onServer() ? quoted(m_table->name) : QStringLiteral("main.") + quoted(m_table->name);
    moveFirst();
}

RecordSet::~RecordSet()
{
    // An open add is rolled back before the statements go, while the connection is still in use.
    m_tx.reset();
    for (sqlite3_stmt* st : std::as_const(m_statements))
        sqlite3_finalize(st);
}

// Prepares each SQL text once and keeps it until the destructor. The record set owns the result:
// callers reset it but must not finalize it. Values belong in parameters, because each different
// text adds another entry that stays.
sqlite3_stmt* RecordSet::statement(const QString& sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return it.value();
    sqlite3_stmt* st = m_db.prepare(sql);
    m_statements.insert(sql, st);
    return st;
}

QString RecordSet::selectFrom() const
{
    return QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM ") + m_from;
}

// Exact, case-sensitive match on the column name; -1 when there is none, which callers must check
// before using it as an index.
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

RecordSet::Row RecordSet::readRow(const store::Row& row) const
{
    Row r;
    r.rowid = row.integer(0);
    const int n = int(m_table->columns.size());
    r.values.resize(n);
    for (int i = 0; i < n; ++i)
        r.values[i] = row.value(i + 1);
    return r;
}

// Appends to out without clearing it. fetchAhead() relies on that when it fills one page from two
// queries.
void RecordSet::fetchRows(const QString& sql, const QVariantList& params, QVector<Row>& out)
{
    if (m_db.onServer())
        m_db.query(sql, params, [&](const store::Row& row) { out.append(readRow(row)); });
    else
        runInto(statement(sql), params, out);
}

// Reads one record afresh by its rowid, and returns nothing when it is gone. The lock flag changes
// the query only on the server; for the file the surrounding write transaction has to keep other
// writers out.
std::optional<RecordSet::Row> RecordSet::fetchRow(qint64 rowid, bool lock)
{
    if (m_db.onServer()) {
        // Locked until the write that follows commits: no other workstation changes it between
        // the comparison and the write.
        QVector<Row> rows;
        fetchRows(selectFrom() + (lock ? QStringLiteral(" WHERE rowid = ? FOR UPDATE")
                                       : QStringLiteral(" WHERE rowid = ?")),
                  {rowid}, rows);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.front();
    }
    sqlite3_stmt* st = statement(selectFrom() + QStringLiteral(" WHERE rowid = ?"));
    ResetGuard g{st};
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return readRow(st);
    // A result that is neither a row nor the end is an error and must not pass for a missing
    // record, which callers would report as a conflict.
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("read record"), sqlite3_extended_errcode(m_db.handle()));
    return std::nullopt;
}

void RecordSet::runInto(sqlite3_stmt* st, const QVariantList& params, QVector<Row>& out)
{
    ResetGuard g{st};
    Database::bind(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out.append(readRow(st));
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("walk"), sqlite3_extended_errcode(m_db.handle()));
}

// Needs an index to be set: without one m_indexCol is -1 and selects no column.
Ordering& RecordSet::ordering()
{
    return m_db.ordering(m_table->name, m_table->columns[size_t(m_indexCol)].name);
}

// Switches the order of the walk; an empty name means stored order. The name is looked up before
// any member changes, so an unknown index throws and leaves the present walk and edit as they
// were. Afterwards there is no current record until moveFirst() or seek().
void RecordSet::setIndex(const QString& name)
{
    IndexKind kind = IndexKind::Stored;
    int col = -1;
    if (!name.isEmpty()) {
        const IndexDef* ix = m_table->index(name);
        if (!ix)
            throw StoreError(m_db.path(),
                             QStringLiteral("no index %1 on %2").arg(name, m_table->name));
        col = columnIndex(ix->column);
        switch (m_table->columns[size_t(col)].kind) {
        case ColumnKind::Counter:
            kind = IndexKind::RowidKey;
            break;
        case ColumnKind::Integer:
        case ColumnKind::YesNo:
            kind = IndexKind::Number;
            break;
        case ColumnKind::Text:
            kind = IndexKind::Text;
            break;
        }
    }
    cancelUpdate();
    m_index = name;
    m_indexCol = col;
    m_kind = kind;
    m_noMatch = false;
    reset();
}

// Forgets the position and all rows read ahead, but keeps the index, the no-match flag and any
// edit, which callers handle themselves. The position starts at -1 because stepText() advances
// before it reads.
void RecordSet::reset()
{
    m_current.reset();
    m_batchGrowth = 0;
    m_firstBatch = 0;
    m_order.reset();
    m_pos = -1;
    m_textBatch.clear();
    m_batchStart = 0;
    m_cursor = Cursor::Start;
    m_cursorKey = QVariant();
    m_cursorRowid = kMinRowid;
    m_ahead.clear();
    m_aheadIdx = 0;
    m_exhausted = false;
}

// Gives 8, 32, 128 and then 256 for each further read. After a seek the small first size is used
// once, without counting as growth, so the reads go 2, 8, 32 and so on.
int RecordSet::nextBatchSize()
{
    if (m_firstBatch > 0) {
        const int s = m_firstBatch;
        m_firstBatch = 0;
        return s;
    }
    const int s = kBatchSizes[std::min(m_batchGrowth, 3)];
    ++m_batchGrowth;
    return s;
}

void RecordSet::moveFirst()
{
    // An add still open has its inserted row in the file, visible to this connection. It must be
    // rolled back before the order is refreshed and read, or the walk would include it.
    cancelUpdate();
    reset();
    m_noMatch = false;
    // Held over the refresh and the first page, so the rowids in the order and the rows read for
    // them come from the same state of the file.
    const Database::ReadTransaction lock(m_db);
    if (orderedInMemory()) {
        Ordering& o = ordering();
        o.refresh();
        m_order = o.snapshot();
        stepText();
    } else {
        stepKeyset();
    }
}

void RecordSet::moveNext()
{
    cancelUpdate();
    if (orderedInMemory()) {
        // Without a snapshot, as after a failed seek or a bare setIndex(), there is nothing to
        // walk and the record set simply stays without a current record.
        if (m_order)
            stepText();
        else
            m_current.reset();
    } else {
        stepKeyset();
    }
}

// Advances to the next position whose record still exists, loading a batch when the position falls
// outside the loaded one. With 10 rowids, positions 0 to 7 come from a batch of 8 and position 8
// loads the last two.
void RecordSet::stepText()
{
    m_current.reset();
    const qint64 n = qint64(m_order->size());
    while (++m_pos < n) {
        if (m_pos < m_batchStart || m_pos >= m_batchStart + m_textBatch.size())
            fetchTextBatch(m_pos);
        const Row& r = m_textBatch[int(m_pos - m_batchStart)];
        // A slot whose rowid is 0 was not filled by fetchTextBatch(), which means that its record
        // is gone.
        if (r.rowid != 0) {
            m_current = r;
            return;
        }
        // deleted since the order was taken: skip it
    }
    // Parks the position at the end, so repeated moves past the last record do not run it further
    // up.
    m_pos = n;
}

// Loads the records for the positions from pos on and puts each at its own place in the batch. At
// position 8 of 10 with a batch size of 32, size is 2 and the other 30 parameters repeat the first
// rowid.
void RecordSet::fetchTextBatch(qint64 pos)
{
    const qint64 n = qint64(m_order->size());
    const int slots = nextBatchSize();
    const int size = int(std::min<qint64>(slots, n - pos));
    QString placeholders;
    for (int i = 0; i < slots; ++i)
        placeholders += (i ? QStringLiteral(",?") : QStringLiteral("?"));
    sqlite3_stmt* st =
        statement(selectFrom() + QStringLiteral(" WHERE rowid IN (") + placeholders + u')');
    ResetGuard g{st};
    // An IN list returns its rows in no promised order, so this map leads each rowid back to its
    // position in the snapshot.
    QHash<qint64, int> slot;
    slot.reserve(size);
    m_textBatch.clear();
    // Fresh empty rows, so a rowid the query does not return leaves a recognizable gap instead of
    // shifting the records after it.
    m_textBatch.resize(size);
    m_batchStart = pos;
    for (int i = 0; i < slots; ++i) {
        // unused slots repeat the first rowid: one statement per batch size
        const qint64 rowid = (*m_order)[size_t(pos + (i < size ? i : 0))];
        sqlite3_bind_int64(st, i + 1, rowid);
        if (i < size)
            slot.insert(rowid, i);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r = readRow(st);
        m_textBatch[slot.value(r.rowid)] = std::move(r);
    }
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("walk"), sqlite3_extended_errcode(m_db.handle()));
}

// Remembers the row last handed out, not the last one fetched. That is why remove() and relocate()
// can throw away the rows read ahead and go on from here without skipping any.
void RecordSet::setCursor(const Row& row)
{
    m_cursorRowid = row.rowid;
    if (m_kind == IndexKind::Number) {
        m_cursorKey = row.values[m_indexCol];
        // Rows without a number come before all others and cannot be reached by comparing keys, so
        // fetchAhead() has to know which of the two stretches the walk is in.
        m_cursor = m_cursorKey.isNull() ? Cursor::Nulls : Cursor::Values;
    } else if (m_kind == IndexKind::Text) {
        // The server's order key: an absent text sorts as the empty one.
        const QVariant& v = row.values[m_indexCol];
        m_cursorKey = v.isNull() ? QStringLiteral("") : v.toString();
        m_cursor = Cursor::Values;
    } else {
        m_cursor = Cursor::Values;
    }
}

// Hands out the next row read ahead and fetches a page when none is left. Once the end was seen,
// further moves run no query.
void RecordSet::stepKeyset()
{
    m_current.reset();
    if (m_aheadIdx >= m_ahead.size()) {
        if (m_exhausted)
            return;
        fetchAhead();
        if (m_ahead.isEmpty())
            return;
    }
    m_current = m_ahead[m_aheadIdx++];
    setCursor(*m_current);
}

// Reads the page after the cursor. To be called when the rows read ahead are used up or dropped,
// because it clears them; the cursor itself moves only when stepKeyset() hands a row out.
void RecordSet::fetchAhead()
{
    m_ahead.clear();
    m_aheadIdx = 0;
    const int limit = nextBatchSize();
    const qint64 after = m_cursor == Cursor::Start ? kMinRowid : m_cursorRowid;
    if (m_kind == IndexKind::Stored || m_kind == IndexKind::RowidKey) {
        // Stored order and the counter index both follow the rowid.
        fetchRows(selectFrom() + QStringLiteral(" WHERE rowid > ?1 ORDER BY rowid LIMIT ?2"),
                  {after, limit}, m_ahead);
    } else if (m_kind == IndexKind::Text) {
        // The server walks its index on (key, rowid) in pages from the last row handed out.
        const QString key = orderKey(m_table->columns[size_t(m_indexCol)].name);
        // The pair comparison keeps ties in rowid order: after ("b", 5) come ("b", 7) and then
        // ("c", 1). Comparing the key alone would skip the remaining records of "b".
        if (m_cursor == Cursor::Start)
            fetchRows(selectFrom() + QStringLiteral(" ORDER BY ") + key +
                          QStringLiteral(", rowid LIMIT ?1"),
                      {limit}, m_ahead);
        else
            fetchRows(selectFrom() + QStringLiteral(" WHERE (") + key +
                          QStringLiteral(", rowid) > (?1, ?2) ORDER BY ") + key +
                          QStringLiteral(", rowid LIMIT ?3"),
                      {m_cursorKey, after, limit}, m_ahead);
    } else {
        // Two range scans instead of one OR: each uses the index (key, rowid) directly, so
        // a batch never rescans the records of an equal key.
        const QString col = quoted(m_table->columns[size_t(m_indexCol)].name);
        // At the start or among the nulls: finish the nulls by rowid, then fill the page with the
        // lowest numbers. With a limit of 8 and 3 nulls left, the second query asks for 5 rows.
        if (m_cursor != Cursor::Values) {
            fetchRows(selectFrom() + QStringLiteral(" WHERE ") + col +
                          QStringLiteral(" IS NULL AND rowid > ?1 ORDER BY rowid LIMIT ?2"),
                      {after, limit}, m_ahead);
            if (m_ahead.size() < limit)
                fetchRows(selectFrom() + QStringLiteral(" WHERE ") + col +
                              QStringLiteral(" IS NOT NULL ORDER BY ") + col +
                              QStringLiteral(", rowid LIMIT ?1"),
                          {limit - int(m_ahead.size())}, m_ahead);
        } else {
            // First the rest of the equal key, then the larger keys. After key 7 at rowid 40 with
            // a limit of 32, two more records of key 7 leave room for 30 with a key above 7.
            fetchRows(selectFrom() + QStringLiteral(" WHERE ") + col +
                          QStringLiteral(" = ?1 AND rowid > ?2 ORDER BY rowid LIMIT ?3"),
                      {m_cursorKey, after, limit}, m_ahead);
            if (m_ahead.size() < limit)
                fetchRows(selectFrom() + QStringLiteral(" WHERE ") + col +
                              QStringLiteral(" > ?1 ORDER BY ") + col +
                              QStringLiteral(", rowid LIMIT ?2"),
                          {m_cursorKey, limit - int(m_ahead.size())}, m_ahead);
        }
    }
    // A short page means that the end was reached. A page that is exactly full at the end costs
    // one more read, which comes back empty.
    if (m_ahead.size() < limit)
        m_exhausted = true;
}

// Moves to the first record holding the key, from where moveNext() goes on in index order. When
// none matches there is no current record, the no-match flag is set and moveNext() finds nothing
// either.
void RecordSet::seek(const QString& value)
{
    if (m_kind == IndexKind::Stored)
        throw StoreError(m_db.path(), QStringLiteral("seek needs an index"));
    cancelUpdate();
    reset();
    // Set before anything can throw, so a seek that fails with an error also counts as having
    // found nothing.
    m_noMatch = true;
    // The order's freshness check and the first rows under one lock.
    const Database::ReadTransaction lock(m_db);
    // Must follow reset(), which clears this size. The index is known to exist here, because a
    // kind other than Stored is set together with a name that was looked up.
    m_firstBatch = m_table->index(m_index)->unique ? kSeekBatchUnique : kSeekBatch;
    if (m_kind == IndexKind::Text && m_db.onServer()) {
        const QString key = orderKey(m_table->columns[size_t(m_indexCol)].name);
        // The query stops at the equal keys, so a short result does not mean the end of the table
        // and m_exhausted stays false.
        fetchRows(selectFrom() + QStringLiteral(" WHERE ") + key +
                      QStringLiteral(" = ?1 ORDER BY ") + key + QStringLiteral(", rowid LIMIT ?2"),
                  {value, nextBatchSize()}, m_ahead);
        // The walk goes on from the last row read, past the equal keys into the next ones.
        if (!m_ahead.isEmpty()) {
            m_current = m_ahead[m_aheadIdx++];
            setCursor(*m_current);
        } else {
            m_exhausted = true; // nothing follows a failed seek
        }
    } else if (m_kind == IndexKind::Text) {
        Ordering& o = ordering();
        o.refresh();
        if (const auto pos = o.find(value)) {
            m_order = o.snapshot();
            // One before the found position, because stepText() advances first.
            m_pos = *pos - 1;
            stepText();
            // Found rows that another program removed meanwhile are skipped: what follows
            // them may hold another key.
            if (m_current && slovakCompare(m_current->values[m_indexCol].toString(), value) != 0)
                m_current.reset();
        }
        // Dropping the snapshot makes moveNext() stay without a record after a failed seek.
        if (!m_current)
            m_order.reset();
    } else {
        QVariant key = numericKey(value);
        // The server compares a number column only with numbers; text equals no number.
        if (m_db.onServer() && key.typeId() == QMetaType::Double) {
            const double d = key.toDouble();
            // 12.0 becomes the integer 12, while 12.5 becomes null, which skips the search and
            // ends as no match.
            key = d == double(qint64(d)) ? QVariant(qlonglong(d)) : QVariant();
        }
        if (m_db.onServer() && key.typeId() != QMetaType::LongLong)
            key = QVariant();
        if (m_kind == IndexKind::RowidKey) {
            // The cursor is put just before the key: for 42 the page is read with rowid > 41, and
            // its first row counts only if it is 42 itself. The smallest rowid is left out because
            // subtracting one from it would overflow.
            if (key.typeId() == QMetaType::LongLong && key.toLongLong() != kMinRowid) {
                m_cursor = Cursor::Values;
                m_cursorRowid = key.toLongLong() - 1;
                stepKeyset();
                if (m_current && m_current->rowid != key.toLongLong())
                    m_current.reset();
            }
        } else if (!key.isNull()) {
            m_cursor = Cursor::Values;
            m_cursorKey = key;
            // Starts below every rowid, so the scan for the equal key begins with its first
            // record.
            m_cursorRowid = kMinRowid;
            stepKeyset();
            // With no equal key the page is filled from larger ones. Seeking 7 among 5 and 9 lands
            // on 9, which has to be rejected here.
            if (m_current && !sameKey(m_current->values[m_indexCol], key))
                m_current.reset();
        }
        // A skipped search leaves the cursor at the start, and a rejected one leaves rows read
        // ahead. Without this, moveNext() would hand out records unrelated to the key.
        if (!m_current) {
            m_ahead.clear();
            m_aheadIdx = 0;
            m_exhausted = true;
        }
    }
    m_noMatch = !m_current.has_value();
}

// Counts the table again only when the change stamp differs from the one of the last count. The
// lock keeps the stamp and the count on the same state.
int RecordSet::recordCount()
{
    const Database::ReadTransaction lock(m_db);
    const quint64 stamp = m_db.changeStamp();
    if (stamp != m_countStamp) {
        m_count = m_db.scalar(QStringLiteral("SELECT count(*) FROM ") + m_from).toInt();
        // Stored after the count, so a failed query does not mark an old number as current. With
        // 10 records and an add open on the file, the count is 11 and 10 is returned.
        m_countStamp = stamp;
    }
    // The row that addNew() inserted is no record until it is saved.
    // (On the server it is written only by update().)
    return m_count - (m_editMode == EditMode::Adding && !m_db.onServer() ? 1 : 0);
}

// During an add or edit this reads the buffer, so values set but not yet saved are seen. An
// unknown name gives a null value here, whereas setField() throws.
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

// During an add this is already the new record's rowid, before it is saved; 0 means that there is
// no current record.
qint64 RecordSet::currentRowId() const
{
    if (m_editMode == EditMode::Adding)
        return m_buffer.rowid;
    return m_current ? m_current->rowid : 0;
}

void RecordSet::requireWritable() const
{
    if (m_db.readOnly())
        throw StoreError(m_db.path(), QStringLiteral("read-only"));
}

// Starts a new record and fixes its rowid at once, so the caller can use it before saving. In the
// file a row of defaults is inserted and its transaction stays open until update() or
// cancelUpdate().
void RecordSet::addNew()
{
    requireWritable();
    cancelUpdate();
    if (m_db.onServer()) {
        // No transaction waits for the user: the new rowid (and ID) is taken now, the record
        // is written by update().
        const qint64 rowid =
            m_db.scalar(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, 'rowid'))"),
                        {quoted(m_table->name)})
                .toLongLong();
        // Fields other than the counter read as null until they are set. Defaults of the table
        // show up only after update() has read the saved row back.
        m_buffer = Row{rowid, QVector<QVariant>(int(m_table->columns.size()))};
        for (int i = 0; i < int(m_table->columns.size()); ++i)
            if (m_table->columns[size_t(i)].kind == ColumnKind::Counter)
                m_buffer.values[i] = qlonglong(rowid);
        m_dirty = QVector<bool>(int(m_table->columns.size()), false);
        m_editMode = EditMode::Adding;
        return;
    }
    m_tx.emplace(m_db);
    try {
        // The stamps on both sides of the insert let update() tell whether anything else was
        // written on this connection in the meantime.
        m_stampBefore = m_db.changeStamp();
        m_db.exec(QStringLiteral("INSERT INTO ") + m_from + QStringLiteral(" DEFAULT VALUES"));
        m_stampAfterInsert = m_db.changeStamp();
    } catch (...) {
        // Without this, a failed insert would leave the write transaction open although no add is
        // in progress.
        m_tx.reset();
        throw;
    }
    // Has to be read before any other insert on this connection replaces it.
    m_buffer = Row{sqlite3_last_insert_rowid(m_db.handle()),
                   QVector<QVariant>(int(m_table->columns.size()))};
    for (int i = 0; i < int(m_table->columns.size()); ++i)
        if (m_table->columns[size_t(i)].kind == ColumnKind::Counter)
            m_buffer.values[i] = qlonglong(m_buffer.rowid);
    m_dirty = QVector<bool>(int(m_table->columns.size()), false);
    m_editMode = EditMode::Adding;
}

// Starts a change of the current record without holding a transaction while the user works. The
// row is read again and must equal the one shown; update() then compares it once more with
// m_editBase before writing.
void RecordSet::edit()
{
    requireWritable();
    if (!m_current)
        throw StoreError(m_db.path(), QStringLiteral("edit without a current record"));
    cancelUpdate();
    // The rowid of a removed borrower can be given to the next one: edit only the record
    // that was read.
    const std::optional<Row> stored = fetchRow(m_current->rowid);
    if (!stored || !sameValues(stored->values, m_current->values))
        throw ConflictError(m_db.path(), kChanged);
    m_buffer = *stored;
    m_editBase = *stored;
    m_dirty = QVector<bool>(int(m_table->columns.size()), false);
    m_editMode = EditMode::Editing;
}

// Changes the buffer alone; nothing is written before update(). A field counts as changed even
// when it gets the value it had.
void RecordSet::setField(const QString& name, const QVariant& value)
{
    if (m_editMode == EditMode::None)
        throw StoreError(m_db.path(), QStringLiteral("setField outside addNew/edit"));
    const int i = columnIndex(name);
    if (i < 0)
        throw StoreError(m_db.path(), QStringLiteral("no field %1 in %2").arg(name, m_table->name));
    // The counter column carries the rowid, by which the record is found again, so it must stay as
    // it is.
    if (m_table->columns[size_t(i)].kind == ColumnKind::Counter)
        throw StoreError(m_db.path(), QStringLiteral("the counter %1 is not written").arg(name));
    m_buffer.values[i] = value;
    m_dirty[i] = true;
}

// Saves in one transaction, whether an edit, an add whose row is already in the file, or an add
// the server has not seen yet. On any error the transaction is rolled back, the edit is over and
// the current record stays the one read before.
void RecordSet::update()
{
    if (m_editMode == EditMode::None)
        throw StoreError(m_db.path(), QStringLiteral("update without addNew/edit"));
    const EditMode mode = m_editMode;
    m_editMode = EditMode::None; // whatever happens below
    const qint64 rowid = m_buffer.rowid;
    std::optional<Row> oldRow;
    std::optional<Row> saved;
    quint64 before = 0, after = 0;
    bool exact = true;
    try {
        if (mode == EditMode::Editing) {
            // Opened before the comparison, so the row cannot change between the check and the
            // write.
            m_tx.emplace(m_db);
            before = m_db.changeStamp();
            // Never write over a record that is not the one edit() read.
            const std::optional<Row> stored = fetchRow(rowid, true);
            if (!stored || !sameValues(stored->values, m_editBase.values))
                throw ConflictError(m_db.path(), kChanged);
            // Stays empty for an add, which tells patchOrderings() that the record had no earlier
            // place.
            oldRow = stored;
        } else if (m_db.onServer()) {
            m_tx.emplace(m_db);
            // Only the rowid and the fields that were set are named, so the table's defaults fill
            // the others.
            QStringList cols{QStringLiteral("rowid")};
            QStringList marks{QStringLiteral("?")};
            QVariantList values{rowid};
            for (int i = 0; i < m_dirty.size(); ++i) {
                if (!m_dirty[i])
                    continue;
                cols << quoted(m_table->columns[size_t(i)].name);
                marks << QStringLiteral("?");
                values << m_buffer.values[i];
            }
            m_db.exec(QStringLiteral("INSERT INTO ") + m_from + QStringLiteral(" (") +
                          cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          marks.join(QStringLiteral(", ")) + u')',
                      values);
            // Leaves the list of columns for the UPDATE below empty, so the statement is skipped.
            m_dirty.fill(false); // written with the insert
        } else {
            before = m_stampBefore;
            // Another write on this connection since the insert: patching would miss it.
            exact = m_db.changeStamp() == m_stampAfterInsert;
        }
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < m_dirty.size(); ++i) {
            if (!m_dirty[i])
                continue;
            sets << quoted(m_table->columns[size_t(i)].name) + QStringLiteral(" = ?");
            params << m_buffer.values[i];
        }
        // An edit in which no field was set writes nothing, but still reads the record back and
        // commits.
        if (!sets.isEmpty()) {
            params << rowid;
            m_db.exec(QStringLiteral("UPDATE ") + m_from + QStringLiteral(" SET ") +
                          sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                      params);
        }
        // The stored form can differ from the buffer: SQLite keeps the text "12" as 12 in an
        // integer column. The row read back becomes the current record, which later conflict
        // checks compare with the table.
        saved = fetchRow(rowid);
        if (!saved)
            throw StoreError(m_db.path(), QStringLiteral("the saved record cannot be read back"));
        after = m_db.changeStamp();
        m_tx->commit();
        m_tx.reset();
    } catch (...) {
        m_tx.reset(); // rolls back, the insert of addNew with it
        throw;
    }
    // Done after the commit, so the orderings do not take in a change that is then rolled back.
    patchOrderings(exact, before, after, rowid, oldRow, saved);
    m_current = saved;
    relocate();
}

// Ends an add or edit without saving, and does nothing when none is open. The buffer keeps its old
// contents, which field() ignores from here on.
void RecordSet::cancelUpdate()
{
    m_tx.reset(); // an add's insert is rolled back
    m_editMode = EditMode::None;
}

// Deletes the current record if it is still the one that was read, and leaves the walk between its
// neighbours: no record is current until the next move.
void RecordSet::remove()
{
    requireWritable();
    cancelUpdate();
    if (!m_current)
        throw StoreError(m_db.path(), QStringLiteral("remove without a current record"));
    // A copy, since the current record is cleared below while its key and rowid are still needed
    // to find the place.
    const Row old = *m_current;
    quint64 before = 0, after = 0;
    {
        Database::WriteTransaction tx(m_db);
        before = m_db.changeStamp();
        const std::optional<Row> stored = fetchRow(old.rowid, true);
        if (!stored || !sameValues(stored->values, old.values))
            throw ConflictError(m_db.path(), kChanged);
        m_db.exec(QStringLiteral("DELETE FROM ") + m_from + QStringLiteral(" WHERE rowid = ?"),
                  {old.rowid});
        after = m_db.changeStamp();
        tx.commit();
    }
    patchOrderings(true, before, after, old.rowid, old, std::nullopt);
    m_current.reset();
    // The walk goes on with the record that followed the removed one.
    if (orderedInMemory()) {
        // Without a snapshot the walk had already ended, and it stays ended.
        if (m_order) {
            Ordering& o = ordering();
            o.refresh();
            m_order = o.snapshot();
            // The place the removed record would take now belongs to its follower. Removing B from
            // A, B, C gives insertion point 1, so the position becomes 0 and the next step reads C
            // at 1.
            m_pos = o.insertionPoint(old.values[m_indexCol], old.rowid) - 1;
            m_textBatch.clear();
            m_batchStart = 0;
        }
    } else {
        // The cursor may name a record that no longer exists, because pages are read with "greater
        // than" and not by finding that row.
        setCursor(old);
        m_ahead.clear();
        m_aheadIdx = 0;
        m_exhausted = false;
    }
}

// Brings the table's in-memory orderings up to date after one record changed, so they need not be
// built again. When other writes fell in between, they are invalidated instead.
void RecordSet::patchOrderings(bool exact, quint64 before, quint64 after, qint64 rowid,
                               const std::optional<Row>& oldRow, const std::optional<Row>& newRow)
{
    // A value no stamp is expected to have, so the next recordCount() counts again.
    m_countStamp = ~0ull;
    // Not just the ordering in use: a changed record can move in the order of any text column that
    // has one.
    for (Ordering* o : m_db.orderingsOf(m_table->name)) {
        if (!exact) {
            o->invalidate();
            continue;
        }
        const int col = columnIndex(o->column());
        // An absent value means that there was no record before or is none after, as for an add or
        // a removal. That is different from a present value that is null.
        std::optional<QVariant> oldValue, newValue;
        if (oldRow)
            oldValue = oldRow->values[col];
        if (newRow)
            newValue = newRow->values[col];
        o->rowChanged(before, after, rowid, oldValue, newValue);
    }
}

// A save can change the index key, and the walk follows it: a record whose number goes from 3 to 9
// is followed by what comes after 9. Rows read ahead belong to the old place and are dropped.
void RecordSet::relocate()
{
    // After a save the walk goes on from the saved record's place.
    m_ahead.clear();
    m_aheadIdx = 0;
    m_exhausted = false;
    m_textBatch.clear();
    m_batchStart = 0;
    if (!m_current)
        return;
    if (orderedInMemory()) {
        Ordering& o = ordering();
        o.refresh();
        m_order = o.snapshot();
        const auto pos = o.positionOf(m_current->values[m_indexCol], m_current->rowid);
        // If the order does not hold the saved record, the position goes to the end and the next
        // move finds nothing.
        m_pos = pos ? *pos : qint64(m_order->size());
    } else {
        setCursor(*m_current);
    }
}

// Hands each row that meets the condition to the callback and arranges for index order. No result
// means that the rows, taken part by part, are already in order. Otherwise entry k is the index,
// counted through all parts in turn, of the row that belongs at place k. With parts the callback
// can run on several threads at once.
std::optional<std::vector<size_t>>
RecordSet::matchOrder(const QString& where, const QVariantList& params, qint64 rowsPerPart,
                      const QStringList& fields,
                      const std::function<void(int part, const store::Row&)>& row)
{
    // One read lock over the query and the order it is sorted by, so both see the same file.
    const Database::ReadTransaction lock(m_db);
    QString columns;
    for (int i = 0; i < int(m_table->columns.size()); ++i) {
        const QString& name = m_table->columns[size_t(i)].name;
        // A column that is not wanted is selected as NULL, so column i keeps its number for the
        // callback. The index column is read in any case, since the sort needs it.
        const bool wanted = fields.isEmpty() || i == m_indexCol || fields.contains(name);
        columns += (wanted ? quoted(name) : QStringLiteral("NULL")) + QStringLiteral(", ");
    }
    // The rowid comes last here, unlike in m_columnList, so the table's columns start at 0.
    columns += QStringLiteral("rowid");
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + m_from;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const int rowidColumn = int(m_table->columns.size());
    const auto inPartZero = [&](const store::Row& r) { row(0, r); };
    if (m_db.onServer()) {
        const QString col = m_indexCol >= 0 ? m_table->columns[size_t(m_indexCol)].name : QString();
        // Making the callers' values is most of a large read: with parts, consecutive runs of
        // the rows go to several threads at once.
        const auto handOn = [&](const ServerConnection::Result& res, int count,
                                const std::function<int(int)>& rowAt) {
            passOnInParts(res.get(), count, rowsPerPart > 0 ? scanParts() : 1,
                          std::max<qint64>(1, rowsPerPart), rowAt, row);
        };
        if (m_kind == IndexKind::Text) {
            // The server's sort by its Slovak collation costs more than the query itself (25,000
            // open loans: 80 ms): the rows come unsorted and take the index's order here, from
            // the same ICU collator at the same strength, ties by rowid.
            const ServerConnection::Result res = m_db.server()->run(sql, params, m_db.path());
            const int n = res.rows();
            store::Row r(res.get(), 0);
            std::vector<std::pair<qint64, int>> byRowid; // rowid, row of the result
            byRowid.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                r.setRow(i);
                byRowid.emplace_back(r.integer(rowidColumn), i);
            }
            // Sorting by rowid first settles the ties. Rows 0 to 2 with (9, b), (4, b), (6, a)
            // become rowids 4, 6, 9 with texts b, a, b; the text order is then 1, 0, 2, which
            // hands on rowids 6, 4, 9.
            std::sort(byRowid.begin(), byRowid.end());
            QStringList texts;
            texts.reserve(n);
            for (const auto& at : byRowid) {
                r.setRow(at.second);
                texts.append(r.text(m_indexCol));
            }
            // Equal texts keep their rowid order.
            const std::vector<qsizetype> order = slovakOrder(texts);
            handOn(res, n, [&](int k) { return byRowid[size_t(order[size_t(k)])].second; });
            return std::nullopt;
        }
        // PostgreSQL puts nulls last in ascending order unless told otherwise, while the walk
        // starts with them.
        if (m_kind == IndexKind::Number)
            sql +=
                QStringLiteral(" ORDER BY ") + quoted(col) + QStringLiteral(" NULLS FIRST, rowid");
        else
            sql += QStringLiteral(" ORDER BY rowid");
        const ServerConnection::Result res = m_db.server()->run(sql, params, m_db.path());
        handOn(res, res.rows(), [](int k) { return k; });
        return std::nullopt;
    }
    // Read in a single part, because rows split by rowid would not come out in the order of their
    // numbers.
    if (m_kind == IndexKind::Number) {
        sql += QStringLiteral(" ORDER BY ") + quoted(m_table->columns[size_t(m_indexCol)].name) +
               QStringLiteral(", rowid"); // absent keys first, as the walk
        m_db.query(sql, params, inPartZero);
        return std::nullopt;
    }
    // Parts come in rowid order, as the query ordered by rowid.
    const auto read = [&](const std::function<void(int, const store::Row&)>& each) {
        // A text index needs no ORDER BY in the single read, because its order is worked out
        // afterwards from the rowids collected.
        if (rowsPerPart > 0)
            scanInParts(m_db, TableScan{m_table->name, columns, where, params}, scanParts(),
                        rowsPerPart, each);
        else
            m_db.query(m_kind == IndexKind::Text ? sql : sql + QStringLiteral(" ORDER BY rowid"),
                       params, [&](const store::Row& r) { each(0, r); });
    };
    if (m_kind != IndexKind::Text) {
        read(row);
        return std::nullopt;
    }
    // One list per part, all made beforehand, so parts running at the same time do not append to
    // the same list.
    std::vector<std::vector<qint64>> partRowids(static_cast<size_t>(kMaxScanParts));
    read([&](int part, const store::Row& r) {
        partRowids[size_t(part)].push_back(r.integer(rowidColumn));
        row(part, r);
    });
    // Joined in part order, so an index into this list is also the row's place in the caller's
    // parts laid end to end.
    std::vector<qint64> rowids = std::move(partRowids[0]);
    for (size_t k = 1; k < partRowids.size(); ++k)
        rowids.insert(rowids.end(), partRowids[k].begin(), partRowids[k].end());
    // None or one row needs no sorting, which saves refreshing the ordering and running through
    // it.
    if (rowids.size() < 2)
        return std::nullopt;
    // The walk's own order: the order snapshot, visited once.
    QHash<qint64, size_t> at;
    at.reserve(qsizetype(rowids.size()));
    for (size_t i = 0; i < rowids.size(); ++i)
        at.insert(rowids[i], i);
    Ordering& o = ordering();
    o.refresh();
    const auto snapshot = o.snapshot();
    std::vector<size_t> order;
    order.reserve(rowids.size());
    // Runs through the whole order once and picks the rows that were read. Rowids 3, 5, 8 with a
    // snapshot of 8, 1, 3, 5 give the result 2, 0, 1.
    for (qint64 rowid : *snapshot) {
        const auto it = at.constFind(rowid);
        if (it != at.constEnd())
            order.push_back(it.value());
    }
    return order;
}

} // namespace brelova::store
