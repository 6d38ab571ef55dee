#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

namespace brelova::store {

// Slovak alphabetical order with letter case ignored (C, Č, ..., H, CH, I); accents that are
// not letters of their own (á, é, ...) only break ties.
int slovakCompare(const QString& a, const QString& b);
void slovakSort(QStringList& list);
QCollatorSortKey slovakSortKey(const QString& s);
// True when text begins with prefix, letter case ignored (Slovak letters too).
bool startsWithNoCase(const QString& text, const QString& prefix);

} // namespace brelova::store
