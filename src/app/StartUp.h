#pragma once

#include "common/Dialogs.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/Schema.h"

#include <QString>
#include <memory>

namespace brelova::store {
class OpenError;
}

namespace brelova::startup {

// A folder path without its trailing '/' (a root stays "/").
QString withoutSlash(const QString& folder);

// The family's pointer file: the program folder's path without its last five characters, then
// "mova.inf" (for /school/Lib01 that is /school/mova.inf). Empty when the rule gives no place:
// a path of five characters or fewer would leave a relative name or none at all.
QString pointerFilePath(const QString& programFolder);

// The Slovak sentence that says why a database file could not be opened, naming the file.
QString openErrorText(const store::OpenError& e);

// What went wrong while making sure of a library database: the message for the user.
struct Failure
{
    QString message;
};

// Makes sure the data folder exists and takes new files. Empty on success.
std::optional<Failure> ensureDataFolder(const QString& dataPath);

// Makes sure the library database of that kind exists in the data folder: when it is missing,
// its template from the program folder is copied under a temporary name, flushed to disk,
// validated by opening it and only then renamed, so a crash never leaves half a database under
// the real name. An existing database is never touched.
std::optional<Failure> ensureDatabase(const QString& programFolder, const QString& dataPath,
                                      store::DbKind kind);

// Opens a library database (a window waiting for a lock keeps painting); on failure returns
// null and sets *failure.
std::unique_ptr<store::Database> openLibrary(const QString& path, store::DbKind kind,
                                             Failure* failure);

// Result of looking for the family's server.
struct ServerLookup
{
    QString serverPath = QStringLiteral("False"); // "False" without a usable server
    QString message;                              // shown to the user when not empty
    Dialogs::Icon icon = Dialogs::Icon::Information;
    std::unique_ptr<store::Database> pupils;   // all.mdb, read-only
    std::unique_ptr<store::Database> teachers; // Standardy.mdb, read-only
};

// Reads the pointer file and opens the server's two databases read-only. A missing, empty or
// unreadable pointer file, a server folder without all.mdb or Standardy.mdb, or a server
// database that cannot be opened all count as no server: the program goes on without it.
ServerLookup findServer(const QString& programFolder);

// What start-up opened: the library, and the server folder or "False".
struct Opened
{
    std::unique_ptr<store::Library> library; // null: the program cannot work with its data
    QString serverPath = QStringLiteral("False");
};

// Start-up's steps on the data: the data folder, the three library databases (from their
// templates when missing), the school server, then the library's record sets with their start
// indexes. Every message goes through `dialogs`; a failure is shown as critical and gives no
// library.
Opened openData(const QString& programFolder, const QString& dataPath, Dialogs& dialogs);

} // namespace brelova::startup
