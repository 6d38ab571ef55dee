#pragma once

#include "store/Schema.h"

#include <QString>

namespace brelova::store {

// Copies a library database into a new file with SQLite's online backup API: the copy is the
// state of one committed moment, also while another connection writes. The new file is flushed
// to disk and then opened and checked as start-up checks a library file (quick_check, kind,
// schema). `target` must not exist. Throws StoreError naming the file that failed; a copy that
// failed is removed.
void copyDatabase(const QString& source, const QString& target, DbKind kind);

} // namespace brelova::store
