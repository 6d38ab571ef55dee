#pragma once

#include <QString>

namespace brelova::store {

// Flushes a file's contents to the disk (QFile has no such call). False when it cannot.
bool syncFile(const QString& path);
// Makes a rename or a new entry in the folder durable (POSIX; Windows commits directory
// entries itself).
void syncFolder(const QString& folder);

} // namespace brelova::store
