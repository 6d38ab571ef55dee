#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace brelova::store {

class Database;

// What a read of a data file found.
struct FileContent
{
    bool exists = false; // false: no such file, or it could not be read (error says why)
    QByteArray bytes;    // the file's exact bytes
    QString error;       // why the file could not be read, in Slovak; empty otherwise
    bool failed() const { return !error.isEmpty(); }
};

// The outcome of a change to a data file.
struct FileResult
{
    bool ok = false;
    QString error; // why not, in Slovak, for a message
    explicit operator bool() const { return ok; }
};

// The library's shared text files by name (id.inf, periodika.inf, vydavatel.inf, DelTit.txt,
// DelUziv.txt, Admin.inf): their exact bytes, wherever the library keeps them, so every
// workstation of one library sees the same lists, counters, settings and logs. A write replaces
// a file whole and is durable when it returns; one that fails leaves the old bytes. Nothing
// throws: a failure comes back as its Slovak reason.
class DataFiles
{
public:
    virtual ~DataFiles() = default;

    // The file as a message names it for the user: its path, or its place on the server.
    virtual QString shownName(const QString& name) const = 0;
    // Whether a message may tell the user to mend the file in a text editor.
    virtual bool editableByHand() const = 0;

    virtual FileContent read(const QString& name) = 0;
    virtual FileResult write(const QString& name, const QByteArray& bytes) = 0;
    // Creates the file with these bytes when there is none; an existing one stays as it is.
    virtual FileResult ensure(const QString& name, const QByteArray& bytes) = 0;
    // A missing file is no failure.
    virtual FileResult remove(const QString& name) = 0;

    // The new bytes for the current ones (nullopt: no such file); nullopt leaves the file as
    // it is.
    using Change =
        std::function<std::optional<QByteArray>(const std::optional<QByteArray>& current)>;
    // Reads, changes and writes the file as one step that another workstation's update of the
    // same file cannot fall into. A file that cannot be read is not changed. `change` may be
    // called again with fresher bytes, so it only computes.
    virtual FileResult update(const QString& name, const Change& change) = 0;
};

// The files in the data folder, as they always were: Windows-1250 text files beside the
// databases, replaced through a temporary file that is flushed to the disk and renamed over the
// old one. An update holds a lock file beside the file (name + ".lock") while it runs.
class FolderFiles : public DataFiles
{
public:
    // `folder` ends in '/'.
    explicit FolderFiles(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }
    QString path(const QString& name) const { return m_folder + name; }

    QString shownName(const QString& name) const override;
    bool editableByHand() const override { return true; }
    FileContent read(const QString& name) override;
    FileResult write(const QString& name, const QByteArray& bytes) override;
    FileResult ensure(const QString& name, const QByteArray& bytes) override;
    FileResult remove(const QString& name) override;
    FileResult update(const QString& name, const Change& change) override;

    // Milliseconds an update waits for another workstation's lock on the same file.
    static constexpr int kLockWaitMs = 8000;
    static constexpr int kStaleLockMs = 3000;

private:
    QString m_folder;
};

// The files as rows of the table "Subory" ("Nazov" the file's name, the key; "Obsah" its
// bytes) in a library database, so that a server keeps them for every workstation. Portable
// SQL through Database only. An update locks the file's row: with SELECT ... FOR UPDATE where
// the engine takes row locks, inside the write transaction that serializes writers where it
// does not.
class TableFiles : public DataFiles
{
public:
    enum class RowLock {
        Transaction, // the write transaction alone keeps other writers out (SQLite)
        ForUpdate    // the row is locked by the SELECT that reads it (a server)
    };

    // `db` must outlive this object and hold the table.
    TableFiles(Database& db, RowLock lock);

    static QString tableName() { return QStringLiteral("Subory"); }
    // SQL that creates the table, for tools and tests: `blobType` is the engine's type of a
    // column of bytes (BLOB, bytea).
    static QString createStatement(const QString& blobType);

    QString shownName(const QString& name) const override;
    bool editableByHand() const override { return false; }
    FileContent read(const QString& name) override;
    FileResult write(const QString& name, const QByteArray& bytes) override;
    FileResult ensure(const QString& name, const QByteArray& bytes) override;
    FileResult remove(const QString& name) override;
    FileResult update(const QString& name, const Change& change) override;

private:
    std::optional<QByteArray> select(const QString& name, bool lock);
    // One statement in its own write transaction.
    FileResult change(const QString& sql, const QVariantList& params);

    Database& m_db;
    RowLock m_lock;
};

// Replaces the file at `path` with exactly these bytes: a temporary file in the same folder,
// flushed to the disk, renamed over the old one. On any failure (a short write on a full disk
// included) the old file stays byte for byte; error then says why.
FileResult saveFileWhole(const QString& path, const QByteArray& bytes);

} // namespace brelova::store
