#pragma once

#include <QCollatorSortKey>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

namespace brelova::store {

class Database;

// The Slovak order of one text column of a table: every rowid sorted by the column's
// collation key, ties by rowid. Built with one streamed read; kept while the file's change
// stamp stays, and patched in place for this connection's own writes.
class Ordering
{
public:
    Ordering(Database& db, QString table, QString column);

    const QString& table() const { return m_table; }
    const QString& column() const { return m_column; }

    // Makes sure the order reflects the file; rebuilds it after another connection's commit.
    void refresh();
    qint64 size() const { return qint64(m_entries.size()); }
    // The rowids in order, as they are now; a walk keeps its copy while the order changes.
    std::shared_ptr<const std::vector<qint64>> snapshot();
    // First position whose key equals value (case ignored), or nullopt.
    std::optional<qint64> find(const QString& value) const;
    // Position of this row, given its current value.
    std::optional<qint64> positionOf(const QVariant& value, qint64 rowid) const;

    void invalidate()
    {
        m_built = false;
        m_snapshot.reset();
    }
    // Where this (value, rowid) stands or would stand in the order.
    qint64 insertionPoint(const QVariant& value, qint64 rowid);
    // An own write of one row, between the change stamps before and after it (both taken
    // inside the write's transaction). When the order was current just before, it is patched
    // and current after; otherwise it is rebuilt on the next refresh().
    void rowChanged(quint64 stampBefore, quint64 stampAfter, qint64 rowid,
                    const std::optional<QVariant>& oldValue,
                    const std::optional<QVariant>& newValue);

private:
    struct Entry
    {
        int key; // index into m_keys
        qint64 rowid;
    };
    int keyFor(const QVariant& value);
    bool less(const Entry& a, const Entry& b) const;
    qint64 lowerBound(int key, qint64 rowid) const;

    Database& m_db;
    QString m_table;
    QString m_column;
    bool m_built = false;
    quint64 m_stamp = 0;
    // Distinct values share one key: loans repeat a borrower's RC many times.
    std::vector<QCollatorSortKey> m_keys;
    QHash<QString, int> m_keyOf;
    int m_nullKey = -1;
    std::vector<Entry> m_entries;
    std::shared_ptr<const std::vector<qint64>> m_snapshot;
};

} // namespace brelova::store
