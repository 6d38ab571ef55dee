#include "store/Slovak.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <thread>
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

const QCollator& collator()
{
    static const QCollator c = slovakCollator();
    return c;
}
} // namespace

int slovakCompare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

void slovakSort(QStringList& list)
{
    // Keys first: one collation key per entry is far cheaper than a comparison per pair.
    // Making the keys is most of the cost, so long lists make them on several cores, each
    // thread with a collator of its own.
    const qsizetype n = list.size();
    std::vector<std::optional<QCollatorSortKey>> keys(static_cast<size_t>(n));
    const auto makeKeys = [&](const QCollator& col, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            keys[size_t(i)].emplace(col.sortKey(list.at(i)));
    };
    constexpr qsizetype perThread = 8192;
    const qsizetype threads =
        std::min<qsizetype>({n / perThread, qsizetype(std::thread::hardware_concurrency()), 8});
    if (threads < 2) {
        makeKeys(collator(), 0, n);
    } else {
        std::vector<std::thread> pool;
        pool.reserve(size_t(threads - 1));
        const qsizetype chunk = (n + threads - 1) / threads;
        for (qsizetype t = 1; t < threads; ++t) {
            pool.emplace_back(
                [&, t] { makeKeys(slovakCollator(), t * chunk, std::min(n, (t + 1) * chunk)); });
        }
        makeKeys(collator(), 0, std::min(n, chunk));
        for (std::thread& th : pool)
            th.join();
    }
    std::vector<qsizetype> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return keys[size_t(a)]->compare(*keys[size_t(b)]) < 0;
    });
    QStringList sorted;
    sorted.reserve(n);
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
