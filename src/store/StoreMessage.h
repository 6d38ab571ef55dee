#pragma once

#include <QString>

namespace brelova::store {

class StoreError;

// The Slovak sentences for the user when the data store fails: what happened to which
// database (by its file name) and what to do. The developer's text of the failure goes to
// standard error only, never into the message.
QString storeErrorText(const StoreError& e);

// The same for a failure that is no StoreError object: the sentence of a SQLite result code.
QString storeErrorText(const QString& file, int sqliteCode);

} // namespace brelova::store
