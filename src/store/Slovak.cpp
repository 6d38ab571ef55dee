#include "store/Slovak.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace brelova::store {

namespace {
const QCollator& collator()
{
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Slovak, QLocale::Slovakia));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        col.setIgnorePunctuation(false);
        return col;
    }();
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
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        keyed.emplace_back(collator().sortKey(list[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList sorted;
    sorted.reserve(list.size());
    for (const auto& k : keyed)
        sorted.append(std::move(list[k.second]));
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
