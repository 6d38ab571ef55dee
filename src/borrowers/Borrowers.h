#pragma once

#include <QString>
#include <QStringList>

namespace brelova::store {
class Database;
class RecordSet;
} // namespace brelova::store

namespace brelova::borrowers {

// The borrower fields in input order: the order of the editor's inputs, of storing and of the
// removal log's columns.
const QStringList& fieldNames();

// The removal log's name in the data files.
QString removalLogName();

// The borrower card shown in the help panel, from the current record (absent values empty).
QString card(const store::RecordSet& borrowers);

// Index "RC", then the record whose RC is exactly rc (the index compares letter case
// ignored). False, with no record current, when there is none.
bool seekExact(store::RecordSet& rs, const QString& rc);

// Display line of a result entry: surname, name, school and kind joined by ", ".
QString displayLine(const store::RecordSet& borrowers);

} // namespace brelova::borrowers
