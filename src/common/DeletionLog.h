#pragma once

#include "common/TextFile.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace brelova::store {
class DataFiles;
}

namespace brelova::deletionlog {

// A deletion log: lines of columns, each column its text in double quotes, joined by ", ";
// the first line holds the field names. A quote inside a text is written doubled, so every
// line splits into its columns for any CSV reader.
QString formatLine(const QStringList& columns);

// Creates the log `name` of the data files holding only its header line when it does not
// exist. False when it cannot.
bool ensure(store::DataFiles& files, const QString& name, const QStringList& header);

// Rewrites the log whole in one update that another workstation's entry cannot fall into: its
// non-empty lines in order (the header line first, written again when the file has vanished),
// then the new line. The old file stays as it was on failure.
textfile::WriteResult append(store::DataFiles& files, const QString& name,
                             const QStringList& header, const QStringList& columns);

// Log first, then delete: appends the record's line, then calls remove(). A line that cannot
// be written comes back as the failed result and remove() is not called, so nothing goes
// without a trace. When remove() throws (the store refused), the log gets back its bytes from
// before, byte for byte (or goes again when it was not there), so it names only records that
// are gone, and the exception goes on to the caller. Should another workstation have logged a
// record meanwhile, only the line added here goes.
textfile::WriteResult appendThenRemove(store::DataFiles& files, const QString& name,
                                       const QStringList& header, const QStringList& columns,
                                       const std::function<void()>& remove);

} // namespace brelova::deletionlog
