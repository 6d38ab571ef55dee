#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/RecordCopy.h"

namespace brelova::store {
class DataFiles;
}

namespace brelova::backup {

// Backups of the library's data: the three databases, copied consistently while the program
// works, and the data folder's text files (read through the library's DataFiles, written as
// files), in a folder Zaloha-RRRR-MM-DD-HHMMSS. A backup
// folder is written under a temporary name and gets its final name only when every file in
// it is complete and checked, so a folder under a backup's name is always a whole backup.

// The data folder's text files a backup holds (those that exist).
const QStringList& textFiles();
// The library's three tables when they are on a server, else none: the files of the data
// folder are copied.
store::LibraryTables serverTables(store::Database& titles, store::Database& borrowers,
                                  store::Database& loans);
// The backup folder's name for a moment, Zaloha-2026-12-22-143005.
QString folderName(const QDateTime& when);
// The moment of a backup from its folder's name; nullopt for any other name.
std::optional<QDateTime> folderTime(const QString& name);
// Where backups go when the librarian has not picked a folder: Zaloha next to the data
// folder.
QString defaultParent(const QString& dataPath);

struct Result
{
    bool ok = false;
    QString folder;  // the backup folder made, or the staged data folder of a restore
    QString message; // why not, in Slovak, for the librarian
    explicit operator bool() const { return ok; }
};

// Makes a backup of the data folder's databases and of the text files `files` holds into a new
// folder under `parent` (created when missing). A backup of the same second is kept unless
// `replaceSameName`; without it (a backup the librarian asked for) the backup is marked so
// that the pruning at closing never removes it. A library kept on a server (`server`, its three
// tables) has its records copied through the store into the same three files, as one moment of the
// server shows them, so that a restore works on either engine.
Result make(const QString& dataPath, store::DataFiles& files, const QString& parent,
            const QDateTime& now, bool replaceSameName = false,
            const store::LibraryTables& server = {});

// The backup made at the main window's closing: at most one a day in `parent` (the newest of
// the day replaces the earlier ones of that day) and only the newest `keep` kept; backups the
// librarian made with make() stay.
Result atClosing(const QString& dataPath, store::DataFiles& files, const QString& parent,
                 const QDateTime& now, int keep = 14, const store::LibraryTables& server = {});

// First half of a restore: copies the backup into a new folder next to the data folder,
// checking every database as start-up would (quick_check, kind, schema). Nothing of the data
// folder is touched. On success `folder` is the staged copy.
Result stage(const QString& backupFolder, const QString& dataPath);
// The moment a backup was taken, for the question before a restore: from the folder's name,
// else the newest of its databases' times.
QDateTime takenAt(const QString& backupFolder);
// Second half: moves the data folder aside whole to Data-pred-obnovou-RRRR-MM-DD-HHMMSS next
// to it (never deleting it) and puts the staged copy in its place. The databases must be
// closed. On failure the data folder is as it was. On success `folder` is the moved-aside
// folder.
Result swapIn(const QString& staged, const QString& dataPath, const QDateTime& now);
// Throws away a staged copy that is not wanted.
void discard(const QString& staged);

// The second half for a library kept on a server: first the server's records and text files
// are copied aside into Data-pred-obnovou-RRRR-MM-DD-HHMMSS next to the data folder (as a
// backup holds them), then the staged copy's records and text files replace the server's in
// one transaction. On failure the server is as it was. The staged copy is removed; on success
// `folder` is the copy put aside.
Result restoreOnServer(const QString& staged, const QString& dataPath, store::DataFiles& files,
                       const store::LibraryTables& server, const QDateTime& now);

// Writes the text files of a backup (or staged copy) back through `files`, for a library
// whose text files are not the data folder's own (a server): each one the backup holds gets
// its bytes, each one it lacks is removed, so the files are the backup's. On failure the
// message names the file; the ones before it are written already.
Result restoreTextFiles(const QString& backupFolder, store::DataFiles& files);

} // namespace brelova::backup
