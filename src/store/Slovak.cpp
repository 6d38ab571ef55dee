#include "store/Slovak.h"

#include "store/Parallel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <vector>

namespace brelova::store {

namespace {
QCollator slovakCollator()
{
    QCollator col(QLocale(QLocale::Slovak, QLocale::Slovakia));
    col.setCaseSensitivity(Qt::CaseInsensitive);
    col.setNumericMode(false);
    col.setIgnorePunctuation(false);
    return col;
}

// One per thread: lists are sorted on several threads at once, and a collator makes its ICU
// collator on first use.
const QCollator& collator()
{
    static thread_local const QCollator c = slovakCollator();
    return c;
}
} // namespace

int slovakCompare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

std::vector<qsizetype> slovakOrder(const QStringList& list, int maxThreads)
{
    // Keys first: one collation key per entry is far cheaper than a comparison per pair.
    // Making the keys and sorting by them is most of a value list's refill, so a long list is
    // cut into runs that are keyed and sorted on several cores (a collator per thread), then
    // merged pairwise. Merging keeps equal entries in their given order, as one stable sort.
    const qsizetype n = list.size();
    std::vector<std::optional<QCollatorSortKey>> keys(static_cast<size_t>(n));
    std::vector<qsizetype> order(static_cast<size_t>(n));
    const auto less = [&](qsizetype a, qsizetype b) {
        return keys[size_t(a)]->compare(*keys[size_t(b)]) < 0;
    };
    const auto sortRun = [&](const QCollator& col, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            keys[size_t(i)].emplace(col.sortKey(list.at(i)));
            order[size_t(i)] = i;
        }
        std::stable_sort(order.begin() + from, order.begin() + to, less);
    };
    const qsizetype threads = threadsFor(n, 8192, maxThreads);
    if (threads < 2) {
        sortRun(collator(), 0, n);
    } else {
        const qsizetype width = (n + threads - 1) / threads;
        inParallel(int(threads), [&](int r) {
            const qsizetype from = std::min(n, r * width), to = std::min(n, from + width);
            if (r == 0)
                sortRun(collator(), from, to);
            else
                sortRun(slovakCollator(), from, to);
        });
        for (qsizetype w = width; w < n; w *= 2) {
            const qsizetype pairs = (n + 2 * w - 1) / (2 * w);
            inParallel(int(pairs), [&](int p) {
                const qsizetype from = p * 2 * w, mid = std::min(n, from + w),
                                to = std::min(n, from + 2 * w);
                std::inplace_merge(order.begin() + from, order.begin() + mid, order.begin() + to,
                                   less);
            });
        }
    }
    return order;
}

void slovakSort(QStringList& list, int maxThreads)
{
    const std::vector<qsizetype> order = slovakOrder(list, maxThreads);
    QStringList sorted;
    sorted.reserve(list.size());
    for (qsizetype i : order)
        sorted.append(std::move(list[i]));
    list = std::move(sorted);
}

QCollatorSortKey slovakSortKey(const QString& s)
{
    return collator().sortKey(s);
}

bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace brelova::store
