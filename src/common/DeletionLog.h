#pragma once

#include "common/TextFile.h"

#include <QString>
#include <QStringList>

namespace brelova::deletionlog {

// A deletion log: lines of columns, each column its text in double quotes, joined by ", ";
// the first line holds the field names. A quote inside a text is written doubled, so every
// line splits into its columns for any CSV reader.
QString formatLine(const QStringList& columns);

// Creates the log holding only its header line when it does not exist. False when it cannot.
bool ensure(const QString& path, const QStringList& header);

// Rewrites the log whole: its non-empty lines in order (the header line first, written again
// when the file has vanished), then the new line. The old file stays as it was on failure.
textfile::WriteResult append(const QString& path, const QStringList& header,
                             const QStringList& columns);

} // namespace brelova::deletionlog
