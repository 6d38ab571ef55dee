#include "lists/FieldValueQuery.h"

#include "lists/DistinctBytes.h"
#include "store/Database.h"
#include "store/Parallel.h"
#include "store/PartScan.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/Slovak.h"

#include <algorithm>
#include <vector>

namespace brelova::lists {

namespace {

// A row of a statement, fields by the names of the selected columns.
class StatementRecord : public FilterRecord
{
public:
    StatementRecord(const store::Row& row, const QHash<QString, int>& columns)
        : m_row(row), m_columns(columns)
    {
    }
    QVariant field(const QString& name) const override
    {
        const auto it = m_columns.constFind(name);
        return it == m_columns.constEnd() ? QVariant() : m_row.value(it.value());
    }

private:
    const store::Row& m_row;
    const QHash<QString, int>& m_columns;
};

const QVector<QStringList> kNoLists;

// Value-list entries from which the columns are finished on threads of their own.
constexpr qint64 kParallelEntries = 50000;

} // namespace

struct FieldValueQuery::Fill
{
    quint64 stamp = 0; // the database's change stamp the lists belong to
    std::vector<DistinctBytes> distinct;
    QVector<QStringList> values; // sorted, as the lists show them
};

RecordSnapshot::RecordSnapshot(const store::RecordSet& rs)
{
    for (const QString& name : rs.table().columnNames())
        m_values.insert(name, rs.field(name));
}

QString FilterRecord::text(const QString& name) const
{
    const QVariant v = field(name);
    return v.isNull() ? QString() : v.toString();
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

FieldValueQuery::FieldValueQuery(FieldValueQueryConfig config) : m_config(std::move(config)) {}

FieldValueQuery::~FieldValueQuery() = default;

const QVector<QStringList>& FieldValueQuery::values() const
{
    return m_fill ? m_fill->values : kNoLists;
}

void FieldValueQuery::forget()
{
    m_fill.reset();
}

const QVector<QStringList>& FieldValueQuery::fill()
{
    m_fill.reset();
    store::RecordSet& rs = m_config.records();
    const int n = fieldCount();

    // One streamed read of the searchable columns (and of what the predicate needs), in rowid
    // order. A hash on the UTF-8 bytes keeps the first occurrence of each distinct value,
    // compared exactly as the lists' entries are; only the distinct values become QStrings and
    // are sorted. This gives the same lists as comparing each value with every entry already
    // listed, without the quadratic cost.
    QStringList columns;
    for (const FilterField& f : m_config.fields)
        columns << f.field;
    QHash<QString, int> columnOf;
    for (int i = 0; i < columns.size(); ++i)
        columnOf.insert(columns[i], i);
    for (const QString& f : m_config.feedFields) {
        if (!columnOf.contains(f)) {
            columnOf.insert(f, int(columns.size()));
            columns << f;
        }
    }

    ++m_tableReads;
    auto fill = std::make_unique<Fill>();
    // Taken before the read: a change that slips in between makes the stamps differ later,
    // which only costs a full fill.
    fill->stamp = rs.database().changeStamp();
    // A large table is read in rowid ranges on several cores, each with its own hashes;
    // merged in rowid order they hold the values in the order of one read.
    store::TableScan scan{rs.table().name, {}, {}, {}};
    for (int i = 0; i < columns.size(); ++i)
        scan.columns += (i > 0 ? QStringLiteral(", ") : QString()) + store::quoted(columns[i]);
    std::vector<std::vector<DistinctBytes>> parts(store::kMaxScanParts,
                                                  std::vector<DistinctBytes>(size_t(n)));
    const auto& feeds = m_config.feedsValueLists;
    const int used =
        store::scanInParts(rs.database(), scan, store::scanParts(), m_config.rowsPerReadPart,
                           [&](int part, const store::Row& row) {
                               if (feeds && !feeds(StatementRecord(row, columnOf)))
                                   return;
                               std::vector<DistinctBytes>& distinct = parts[size_t(part)];
                               for (int i = 0; i < n; ++i) {
                                   // Null gives no text: one call less per value than asking for
                                   // the type first.
                                   const QByteArrayView bytes = row.utf8(i);
                                   if (bytes.isEmpty())
                                       continue;
                                   distinct[size_t(i)].add(bytes.data(), size_t(bytes.size()));
                               }
                           });

    fill->distinct.resize(size_t(n));
    fill->values.resize(n);
    const auto finish = [&](int i) {
        DistinctBytes& merged = fill->distinct[size_t(i)];
        merged = std::move(parts[0][size_t(i)]);
        for (int k = 1; k < used; ++k) {
            merged.merge(parts[size_t(k)][size_t(i)]);
            parts[size_t(k)][size_t(i)] = DistinctBytes();
        }
        QStringList values = merged.strings();
        store::slovakSort(values);
        fill->values[i] = std::move(values);
    };
    // Long lists are merged and sorted at once; for short ones a thread (and its collator)
    // costs more than it saves.
    qint64 entries = 0;
    for (int k = 0; k < used; ++k)
        for (const DistinctBytes& d : parts[size_t(k)])
            entries += d.size();
    if (entries >= kParallelEntries) {
        store::inParallel(n, finish);
    } else {
        for (int i = 0; i < n; ++i)
            finish(i);
    }
    m_fill = std::move(fill);
    return m_fill->values;
}

bool FieldValueQuery::takeOutValues(const FilterRecord& removed)
{
    const auto& feeds = m_config.feedsValueLists;
    if (feeds && !feeds(removed))
        return true;
    // Every value is matched first: one that is not found leaves the counts untouched.
    const int n = fieldCount();
    std::vector<qsizetype> entries(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const QVariant v = removed.field(m_config.fields[i].field);
        if (v.isNull())
            continue;
        // The bytes SQLite gives as the column's text: text as UTF-8, a blob as it is.
        QByteArray bytes;
        switch (v.typeId()) {
        case QMetaType::QString:
            bytes = v.toString().toUtf8();
            break;
        case QMetaType::QByteArray:
            bytes = v.toByteArray();
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
            bytes = QByteArray::number(v.toLongLong());
            break;
        default:
            return false; // a number SQLite may write otherwise
        }
        if (bytes.isEmpty())
            continue;
        entries[size_t(i)] =
            m_fill->distinct[size_t(i)].find(bytes.constData(), size_t(bytes.size()));
        if (entries[size_t(i)] < 0)
            return false;
    }
    for (int i = 0; i < n; ++i) {
        DistinctBytes& d = m_fill->distinct[size_t(i)];
        const qsizetype e = entries[size_t(i)];
        if (e < 0 || !d.release(e))
            continue;
        QStringList& values = m_fill->values[i];
        const qsizetype row = values.indexOf(d.string(e));
        if (row >= 0)
            values.removeAt(row);
    }
    return true;
}

bool FieldValueQuery::matchesTable()
{
    return m_fill && m_fill->stamp == m_config.records().database().changeStamp();
}

bool FieldValueQuery::takeOut(const FilterRecord& removed, quint64 stampBefore, quint64 stampAfter)
{
    if (!m_fill || m_fill->stamp != stampBefore || !takeOutValues(removed)) {
        m_fill.reset();
        return false;
    }
    m_fill->stamp = stampAfter;
    return true;
}

FieldValueQuery::Results FieldValueQuery::search(const QString& field, const QString& value)
{
    store::RecordSet& rs = m_config.records();
    if (rs.recordCount() == 0)
        return {};
    rs.setIndex(m_config.searchIndex);
    const store::TableDef& table = rs.table();
    const QString col = store::quoted(field);

    // One query for the matching records instead of comparing every record in a walk; the
    // comparison is the walk's: SQLite's trim() removes only blanks, as the trimmed match
    // does, and an absent value matches nothing.
    QString where;
    QVariantList params;
    if (m_config.match == FilterMatch::Trimmed) {
        where = QStringLiteral("trim(") + col + QStringLiteral(") = ?");
        params << trimBlanks(value);
    } else {
        where = col + QStringLiteral(" = ?");
        params << value;
    }
    QHash<QString, int> columnOf;
    const QStringList names = table.columnNames();
    for (int i = 0; i < names.size(); ++i)
        columnOf.insert(names[i], i);
    struct Match
    {
        QString line;
        QString key;
    };
    // Each row's line and key are made as the row is read: only the fields they use are
    // converted. The rows come in the search index's walk order.
    // No index narrows the comparison, so a large table is read in parts on several threads.
    std::vector<Match> matches = rs.selectInOrderInParts(
        where, params,
        [&](const store::Row& row) {
            const StatementRecord r(row, columnOf);
            return Match{m_config.displayText ? m_config.displayText(r) : QString(),
                         r.text(m_config.idField)};
        },
        m_config.rowsPerReadPart,
        m_config.resultFields.isEmpty() ? QStringList()
                                        : m_config.resultFields + QStringList{m_config.idField});

    Results out;
    out.lines.reserve(qsizetype(matches.size()));
    out.keys.reserve(qsizetype(matches.size()));
    for (Match& m : matches) {
        out.lines << std::move(m.line);
        out.keys << std::move(m.key);
    }
    return out;
}

} // namespace brelova::lists
