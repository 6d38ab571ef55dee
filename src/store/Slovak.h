#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

#include <vector>

namespace brelova::store {

// Slovak alphabetical order with letter case ignored (C, Č, ..., H, CH, I); accents that are
// not letters of their own (á, é, ...) only break ties.
int slovakCompare(const QString& a, const QString& b);
// Long lists are sorted on up to maxThreads threads.
void slovakSort(QStringList& list, int maxThreads = 8);
// The positions of list's entries in that order, equal entries in their given order.
std::vector<qsizetype> slovakOrder(const QStringList& list, int maxThreads = 8);
QCollatorSortKey slovakSortKey(const QString& s);
// True when text begins with prefix, letter case ignored (Slovak letters too).
bool startsWithNoCase(const QString& text, const QString& prefix);

} // namespace brelova::store
