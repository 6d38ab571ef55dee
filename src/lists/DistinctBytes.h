#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>
#include <string>
#include <vector>

namespace brelova::lists {

// The distinct byte strings of one column in order of first occurrence: an open-addressing
// table over one byte arena, so a repeated value costs a hash and one compare, no allocation.
class DistinctBytes
{
public:
    void add(const char* bytes, size_t size) { add(bytes, size, hash(bytes, size), 1); }
    // The values of a later part of the same column: new ones follow in their own order of
    // first occurrence, counts add up.
    void merge(const DistinctBytes& later)
    {
        for (const Entry& e : later.m_entries)
            add(later.m_arena.data() + e.offset, e.size, e.hash, e.count);
    }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    // The entry of a value still held by some record, or -1.
    qsizetype find(const char* bytes, size_t size) const
    {
        if (m_slots.empty())
            return -1;
        const quint64 h = hash(bytes, size);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0)
                return -1;
            const Entry& e = m_entries[slot - 1];
            if (e.hash == h && e.size == size &&
                std::memcmp(m_arena.data() + e.offset, bytes, size) == 0)
                return e.count > 0 ? qsizetype(slot - 1) : -1;
        }
    }
    // One record fewer holds the entry's value; true when none holds it any more.
    bool release(qsizetype entry) { return --m_entries[size_t(entry)].count == 0; }
    QString string(qsizetype entry) const
    {
        const Entry& e = m_entries[size_t(entry)];
        return QString::fromUtf8(m_arena.data() + e.offset, qsizetype(e.size));
    }
    QStringList strings() const
    {
        QStringList out;
        out.reserve(qsizetype(m_entries.size()));
        for (const Entry& e : m_entries)
            out.append(QString::fromUtf8(m_arena.data() + e.offset, qsizetype(e.size)));
        return out;
    }

private:
    void add(const char* bytes, size_t size, quint64 h, quint32 count)
    {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0) {
                m_entries.push_back({h, quint32(m_arena.size()), quint32(size), count});
                m_arena.append(bytes, size);
                m_slots[i] = quint32(m_entries.size());
                return;
            }
            Entry& e = m_entries[slot - 1];
            if (e.hash == h && e.size == size &&
                std::memcmp(m_arena.data() + e.offset, bytes, size) == 0) {
                e.count += count;
                return;
            }
        }
    }

    struct Entry
    {
        quint64 hash;
        quint32 offset;
        quint32 size;
        quint32 count; // records holding the value
    };
    static quint64 hash(const char* p, size_t n)
    {
        quint64 h = 1469598103934665603ull ^ n; // FNV-1a
        for (size_t i = 0; i < n; ++i)
            h = (h ^ quint8(p[i])) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    void grow()
    {
        std::vector<quint32> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
        const size_t mask = slots.size() - 1;
        for (size_t k = 0; k < m_entries.size(); ++k) {
            size_t i = size_t(m_entries[k].hash) & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = quint32(k + 1);
        }
        m_slots = std::move(slots);
    }

    std::vector<quint32> m_slots; // 0: empty, else entry number + 1
    std::vector<Entry> m_entries;
    std::string m_arena;
};

} // namespace brelova::lists
