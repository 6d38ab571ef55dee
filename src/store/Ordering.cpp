/*
 * Keeps a table's rowids sorted by the collation key of one text column, equal keys by rowid.
 * refresh() comes first and rereads the table only when the change stamp has moved; the lookups
 * then binary-search the entries without checking the stamp themselves. Own writes go through
 * rowChanged(), which patches the entries and carries the stamp forward. Entries hold an index
 * into a shared key list, so a repeated text is collated once.
 */
#include "store/Ordering.h"

#include "store/Database.h"
#include "store/Slovak.h"

#include <algorithm>
#include <sqlite3.h>

namespace brelova::store {

Ordering::Ordering(Database& db, QString table, QString column)
    : m_db(db), m_table(std::move(table)), m_column(std::move(column))
{
}

// NULL and empty text get the same key, since a null QString equals an empty one in the hash. An
// index stays valid until refresh() clears the list, even when no row uses its key any more.
int Ordering::keyFor(const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    auto it = m_keyOf.constFind(text);
    if (it != m_keyOf.constEnd())
        return it.value();
    const int k = int(m_keys.size());
    m_keys.push_back(slovakSortKey(text));
    m_keyOf.insert(text, k);
    return k;
}

bool Ordering::less(const Entry& a, const Entry& b) const
{
    if (a.key != b.key) {
        // Different indexes can still compare equal, as for texts that differ only in case; the
        // rowid decides then too.
        const int c = m_keys[size_t(a.key)].compare(m_keys[size_t(b.key)]);
        if (c != 0)
            return c < 0;
    }
    return a.rowid < b.rowid;
}

void Ordering::refresh()
{
    // Taken before the read, so a commit that arrives during it leaves the older stamp here and
    // the next refresh() reads again.
    const quint64 stamp = m_db.changeStamp();
    if (m_built && stamp == m_stamp)
        return;
    m_built = false; // stays so if the read fails half-way
    m_keys.clear();
    m_keyOf.clear();
    m_entries.clear();
    m_snapshot.reset();
    const QString sql =
        QStringLiteral("SELECT rowid, \"%1\" FROM main.\"%2\"").arg(m_column, m_table);
    m_db.query(sql, {}, [&](const Row& row) {
        QString text;
        if (!row.isNull(1))
            text = row.text(1);
        m_entries.push_back({keyFor(text), row.integer(0)});
    });
    // Sort the distinct keys once, then entries by key rank: far fewer collation compares.
    std::vector<int> byKey(m_keys.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return m_keys[size_t(a)].compare(m_keys[size_t(b)]) < 0; });
    // Keys that compare equal share a rank. For Novák, novák and Adam as keys 0, 1 and 2, Adam
    // ranks 0 and both others 1, so their rows fall back to rowid order.
    std::vector<int> rank(m_keys.size());
    int r = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && m_keys[size_t(byKey[i - 1])].compare(m_keys[size_t(byKey[i])]) != 0)
            ++r;
        rank[size_t(byKey[i])] = r;
    }
    std::sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
        const int ra = rank[size_t(a.key)], rb = rank[size_t(b.key)];
        return ra != rb ? ra < rb : a.rowid < b.rowid;
    });
    m_stamp = stamp;
    m_built = true;
}

std::shared_ptr<const std::vector<qint64>> Ordering::snapshot()
{
    if (!m_snapshot) {
        auto v = std::make_shared<std::vector<qint64>>();
        v->reserve(m_entries.size());
        for (const Entry& e : m_entries)
            v->push_back(e.rowid);
        m_snapshot = std::move(v);
    }
    return m_snapshot;
}

qint64 Ordering::lowerBound(int key, qint64 rowid) const
{
    const Entry probe{key, rowid};
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), probe,
                               [&](const Entry& a, const Entry& b) { return less(a, b); });
    return qint64(it - m_entries.begin());
}

std::optional<qint64> Ordering::find(const QString& value) const
{
    // Only keys are compared, so among equal texts the lowest rowid is found. This key is not
    // added to m_keys.
    const QCollatorSortKey key = slovakSortKey(value);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [&](const Entry& e, const QCollatorSortKey& k) {
                                   return m_keys[size_t(e.key)].compare(k) < 0;
                               });
    if (it == m_entries.end() || m_keys[size_t(it->key)].compare(key) != 0)
        return std::nullopt;
    return qint64(it - m_entries.begin());
}

std::optional<qint64> Ordering::positionOf(const QVariant& value, qint64 rowid) const
{
    auto* self = const_cast<Ordering*>(this);
    const qint64 pos = lowerBound(self->keyFor(value), rowid);
    if (pos < size() && m_entries[size_t(pos)].rowid == rowid)
        return pos;
    return std::nullopt;
}

qint64 Ordering::insertionPoint(const QVariant& value, qint64 rowid)
{
    return lowerBound(keyFor(value), rowid);
}

void Ordering::rowChanged(quint64 stampBefore, quint64 stampAfter, qint64 rowid,
                          const std::optional<QVariant>& oldValue,
                          const std::optional<QVariant>& newValue)
{
    m_snapshot.reset();
    if (!m_built || stampBefore != m_stamp) {
        m_built = false;
        return;
    }
    // An update passes both values, and the old entry must go before the new place is counted: in
    // (A,1), (B,2), (C,3), moving row 1 to C leaves (B,2), (C,3) and puts (C,1) at position 1.
    if (oldValue) {
        const int k = keyFor(*oldValue);
        const qint64 pos = lowerBound(k, rowid);
        if (pos < size() && m_entries[size_t(pos)].rowid == rowid) {
            m_entries.erase(m_entries.begin() + pos);
        } else {
            m_built = false;
            return;
        }
    }
    if (newValue) {
        const int k = keyFor(*newValue);
        const qint64 pos = lowerBound(k, rowid);
        m_entries.insert(m_entries.begin() + pos, Entry{k, rowid});
    }
    m_stamp = stampAfter;
}

} // namespace brelova::store
