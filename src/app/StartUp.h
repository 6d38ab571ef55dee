#pragma once

#include "common/Dialogs.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/Schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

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
std::unique_ptr<store::Database>
openLibrary(const QString& path, store::DbKind kind, Failure* failure,
            store::Database::Check check = store::Database::Check::Full);

// Whether start-up reads every page of the library files, and the mark that tells the next
// start-up this run did not close them cleanly. Every page is read when a run ended without
// closing the files (its mark is left in the data folder), when the data folder holds no
// record of a full check or the last one is more than kCheckEveryDays old. (A journal left
// by a crash makes the store read its file in full anyway.) Each run marks itself with a
// lock file of its own, so a second program instance working on the same folder is no
// reason for a check, and closes its mark at a clean close (destruction).
class OpenMark
{
public:
    static constexpr int kCheckEveryDays = 7;

    OpenMark(const QString& dataPath, QDate today);
    ~OpenMark();
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;

    store::Database::Check check() const { return m_check; }
    // Every library file passed the full check: its date is kept, and the marks of runs that
    // ended unclean are removed.
    void passed();
    // A library file was refused: the next start-up checks every page again.
    void failed();

    // The record of the last full check and the marks of the runs, in the data folder.
    static QString lastCheckFile(const QString& dataPath);
    static QString markPattern() { return QStringLiteral("otvorene-*.lck"); }

private:
    QString m_dataPath;
    QDate m_today;
    store::Database::Check m_check = store::Database::Check::Full;
    std::unique_ptr<QLockFile> m_own;
    std::vector<std::unique_ptr<QLockFile>> m_left; // marks of runs that ended unclean
};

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
    std::unique_ptr<OpenMark> mark; // held while the library is open, gone at its clean close
};

// Start-up's steps on the data: the data folder, the three library databases (from their
// templates when missing), the school server, then the library's record sets with their start
// indexes. Every message goes through `dialogs`; a failure is shown as critical and gives no
// library. The library files are read in full when the OpenMark of `today` says so.
// When Databaza.inf names a server, the library is opened there instead (no files in Data are
// made): an unreachable server, a missing schema or a refused setting is a message and no
// library. A password the server asks for is asked through `dialogs` and kept in
// *serverPassword for the next login (memory only).
Opened openData(const QString& programFolder, const QString& dataPath, Dialogs& dialogs,
                QDate today, QString* serverPassword = nullptr);

} // namespace brelova::startup
