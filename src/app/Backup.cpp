/*
 * Makes backups of the library's three databases and its text files, prunes old ones and puts a
 * chosen one back. Every copy is first built in a folder of its own and gets its final role only
 * when whole, so a failure on the way leaves the earlier data or backup in place. A restore begins
 * with stage(), whose folder then goes to swapIn() for local files, to restoreOnServer() for
 * tables on a server, or to discard(). Failures of the store come back as a Result with a message
 * for the user, not as exceptions.
 */
#include "app/Backup.h"

#include "store/Backup.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/FileSync.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace brelova::backup {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// folderTime() repeats this prefix inside its pattern, so the two must change together.
const QString kPrefix = QStringLiteral("Zaloha-");
// Fixed-width fields with the largest unit first, so sorting folder names as text also sorts them
// by time; atClosing() depends on that.
const QString kStamp = QStringLiteral("yyyy-MM-dd-HHmmss");
// In a backup the librarian asked for: the closing's pruning leaves it (a restore reads only
// the databases and the text files).
const QString kKeptMark = QStringLiteral("rucna-zaloha.txt");

// The order matters: copyFromServer() and restoreOnServer() pair these kinds by index with the
// tables that serverTables() returns as titles, borrowers, loans.
constexpr std::array<store::DbKind, 3> kLibraries = {
    store::DbKind::Titles, store::DbKind::Borrowers, store::DbKind::Loans};

QString withoutSlash(QString folder)
{
    // The length test keeps a lone "/" from being cut down to an empty path.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(withoutSlash(path));
}

// A fresh name next to `path` for work in progress: hidden, and never a backup's name.
QString tempSibling(const QString& folder, const QString& stem)
{
    return folder + QStringLiteral("/.") + stem + QStringLiteral(".tmp-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool copyFile(const QString& from, const QString& to)
{
    return QFile::copy(from, to) && store::syncFile(to);
}

bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // NewOnly makes open() fail when the file already exists, so nothing is ever overwritten here.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size())
        return false;
    // Closing hands Qt's buffered bytes to the system; syncing before that could miss them.
    f.close();
    return store::syncFile(path);
}

std::optional<QString> copyOne(const QString& from, const QString& to, store::DbKind kind)
{
    // Runs on a thread of its own when called from copyData(), so it shares no state and turns
    // store errors into a returned reason.
    const QString name = store::databaseDef(kind).fileName;
    try {
        store::copyDatabase(from + u'/' + name, to + u'/' + name, kind);
    } catch (const store::OpenError& e) {
        if (e.reason() == store::OpenError::Reason::Missing)
            return QStringLiteral("Chýba v nej databáza %1.").arg(name);
        return QStringLiteral("Databáza %1 je poškodená alebo nie je databázou programu.")
            .arg(name);
    } catch (const store::StoreError& e) {
        // Errors about the copy name the copy; about the original, the original.
        if (e.file() == from + u'/' + name)
            return QStringLiteral("Databázu %1 sa nepodarilo prečítať.").arg(name);
        return QStringLiteral("Databázu %1 sa nepodarilo zapísať (je disk plný?).").arg(name);
    }
    return std::nullopt;
}

// The three tables of a server written into new library files in `to`. Empty on success, else
// the message's reason.
std::optional<QString> copyFromServer(const store::LibraryTables& server, const QString& to)
{
    for (size_t i = 0; i < kLibraries.size(); ++i) {
        const QString name = store::databaseDef(kLibraries[i]).fileName;
        try {
            store::copyIntoNewFile(*server[i], kLibraries[i], to + u'/' + name);
        } catch (const store::StoreError& e) {
            // The error itself tells which side failed: with a server fault the reading broke,
            // without one the new file could not be written.
            if (e.serverFault() != store::StoreError::ServerFault::None)
                return QStringLiteral("Záznamy %1 sa zo servera nepodarilo prečítať.")
                    .arg(store::databaseDef(kLibraries[i]).tables.front().name);
            return QStringLiteral("Databázu %1 sa nepodarilo zapísať (je disk plný?).").arg(name);
        }
    }
    return std::nullopt;
}

// Copies the library's files from one folder into another (new, empty) one; the databases
// through the backup API with their check (or from the server's tables when given, in one
// snapshot with the text files), the text files from `texts` when given, else from the folder.
// Empty on success, else the message's reason.
std::optional<QString> copyData(const QString& from, const QString& to,
                                store::DataFiles* texts = nullptr,
                                const store::LibraryTables& server = {})
{
    // Declared outside the branch so that the snapshot is still held while the text files are read
    // further down; inside it, records and texts could come from different moments.
    std::optional<store::ServerSnapshot> snapshot;
    if (server[0]) {
        try {
            snapshot.emplace(*server[0]->server(), server[0]->path());
        } catch (const store::StoreError&) {
            return QStringLiteral("Server nie je dostupný.");
        }
        if (auto why = copyFromServer(server, to))
            return why;
    } else {
        // The three files at once: each copy and its check is mostly waiting for the disk.
        std::array<std::future<std::optional<QString>>, kLibraries.size()> copies;
        for (size_t i = 0; i < kLibraries.size(); ++i)
            copies[i] = std::async(std::launch::async, copyOne, from, to, kLibraries[i]);
        std::optional<QString> failure;
        // Each future is waited for even after a failure, because the callers delete the target
        // folder on an error and no copy may still be writing there. The reason reported is the
        // first in the order of kLibraries, not the first in time.
        for (auto& c : copies)
            if (auto why = c.get(); why && !failure)
                failure = why;
        if (failure)
            return failure;
    }
    for (const QString& name : textFiles()) {
        const QString target = to + u'/' + name;
        if (!texts) {
            const QString source = from + u'/' + name;
            // A text file missing from the source is skipped without an error. Its absence in the
            // copy carries meaning: a restore then removes the current file of that name.
            if (QFileInfo(source).isFile() && !copyFile(source, target))
                return QStringLiteral("Súbor %1 sa nepodarilo skopírovať (je disk plný?).")
                    .arg(name);
            continue;
        }
        const store::FileContent c = texts->read(name);
        if (c.failed())
            return QStringLiteral("Súbor %1 sa nepodarilo prečítať.").arg(name) + kCrLf + c.error;
        if (c.exists && !writeNewFile(target, c.bytes))
            return QStringLiteral("Súbor %1 sa nepodarilo skopírovať (je disk plný?).").arg(name);
    }
    store::syncFolder(to);
    return std::nullopt;
}

// Where the data a restore replaces is put: a new name next to the data folder.
QString asideName(const QString& parent, const QDateTime& now)
{
    // A restore at 14:15:00 on 5 March 2024 gives Data-pred-obnovou-2024-03-05-141500; if that
    // exists, the same name with -2 is tried, then -3, until one is free.
    QString aside = parent + QStringLiteral("/Data-pred-obnovou-") + now.toString(kStamp);
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = parent + QStringLiteral("/Data-pred-obnovou-") + now.toString(kStamp) + u'-' +
                QString::number(n);
    return aside;
}

QDateTime withoutMs(const QDateTime& t)
{
    // For example 12:00:05.250 has 250 ms, which are taken off to give 12:00:05.000.
    return t.addMSecs(-t.time().msec());
}

} // namespace

const QStringList& textFiles()
{
    // Backup and both ways of restoring go through this one list. A name added here is therefore
    // also removed from the current data when an older backup without that file is restored.
    static const QStringList files = {
        QStringLiteral("id.inf"),        QStringLiteral("periodika.inf"),
        QStringLiteral("vydavatel.inf"), QStringLiteral("DelTit.txt"),
        QStringLiteral("DelUziv.txt"),   QStringLiteral("Admin.inf"),
    };
    return files;
}

store::LibraryTables serverTables(store::Database& titles, store::Database& borrowers,
                                  store::Database& loans)
{
    // Only titles is asked; the three databases are expected to be all on the server or all local.
    // The empty result makes copyData() take the path of local files.
    if (!titles.onServer())
        return {};
    return {&titles, &borrowers, &loans};
}

QString folderName(const QDateTime& when)
{
    return kPrefix + when.toString(kStamp);
}

std::optional<QDateTime> folderTime(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^Zaloha-\\d{4}-\\d{2}-\\d{2}-\\d{6}$"));
    // The pattern checks the shape and fromString() the values: Zaloha-2024-13-01-000000 passes
    // the first but fails the second, as there is no month 13.
    if (!re.match(name).hasMatch())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(name.mid(kPrefix.size()), kStamp);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString defaultParent(const QString& dataPath)
{
    // The slash has to go first: "/srv/Data" gives "/srv/Zaloha", while "/srv/Data/" would give
    // "/srv/Data/Zaloha", a backup inside the data it copies.
    return QFileInfo(withoutSlash(dataPath)).absolutePath() + QStringLiteral("/Zaloha");
}

Result make(const QString& dataPath, store::DataFiles& files, const QString& parentFolder,
            const QDateTime& now, bool replaceSameName, const store::LibraryTables& server)
{
    // The copy grows under a temporary name in the same parent and is renamed at the end, so a
    // folder with a backup's name is never half written by this function. On each failure the
    // temporary folder is removed before returning.
    const QString parent = withoutSlash(parentFolder);
    Result r;
    auto failed = [&](const QString& why) {
        r.message =
            QStringLiteral("Zálohu sa nepodarilo vytvoriť v priečinku %1.").arg(native(parent)) +
            kCrLf + why;
        return r;
    };
    if (!QDir().mkpath(parent))
        return failed(QStringLiteral("Priečinok sa nedá vytvoriť."));
    const QString final = parent + u'/' + folderName(now);
    if (QFileInfo::exists(final) && !replaceSameName)
        return failed(QStringLiteral("Záloha s týmto časom už existuje; skús to znova o chvíľu."));
    const QString temp = tempSibling(parent, folderName(now));
    if (!QDir().mkdir(temp))
        return failed(QStringLiteral("Do priečinka sa nedá zapisovať."));
    if (const auto why = copyData(withoutSlash(dataPath), temp, &files, server)) {
        QDir(temp).removeRecursively();
        return failed(*why);
    }
    // replaceSameName also tells the two kinds of backup apart: atClosing() passes true and gets
    // no mark, while false adds the mark file that keeps the backup out of pruning.
    if (!replaceSameName &&
        !writeNewFile(
            temp + u'/' + kKeptMark,
            QByteArrayLiteral("Z\xe1loha uroben\xe1 tla\xe8idlom Z\xe1loha; automatick\xe1 "
                              "z\xe1loha pri zatvoren\xed programu ju nezma\x9e\xe9.\r\n"))) {
        QDir(temp).removeRecursively();
        return failed(QStringLiteral("Do priečinka sa nedá zapisovať."));
    }
    // The earlier backup of the same name goes only once the new one is whole.
    QString old;
    if (replaceSameName && QFileInfo::exists(final)) {
        // The earlier backup is moved away, not deleted, so that it can get its name back if the
        // next rename fails.
        old = tempSibling(parent, folderName(now) + QStringLiteral("-old"));
        if (!QDir().rename(final, old)) {
            QDir(temp).removeRecursively();
            return failed(QStringLiteral("Staršiu zálohu s týmto časom sa nepodarilo nahradiť."));
        }
    }
    // rename() of a folder refuses an existing target: a backup of the same second is kept.
    if (!QDir().rename(temp, final)) {
        if (!old.isEmpty())
            QDir().rename(old, final);
        QDir(temp).removeRecursively();
        return failed(QStringLiteral("Hotovú zálohu sa nepodarilo premenovať."));
    }
    if (!old.isEmpty())
        QDir(old).removeRecursively();
    store::syncFolder(parent);
    r.ok = true;
    r.folder = final;
    return r;
}

Result atClosing(const QString& dataPath, store::DataFiles& files, const QString& parentFolder,
                 const QDateTime& now, int keep, const store::LibraryTables& server)
{
    const QString parent = withoutSlash(parentFolder);
    // A failed backup returns before the pruning, so no older backup is lost to it.
    Result r = make(dataPath, files, parent, now, true, server);
    if (!r)
        return r;
    // Only once the new one is whole do the older ones go.
    QStringList backups;
    for (const QString& name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (folderTime(name) && !QFileInfo::exists(parent + u'/' + name + u'/' + kKeptMark))
            backups << name;
    std::sort(backups.begin(), backups.end());
    const QString newest = QFileInfo(r.folder).fileName();
    const QDate today = now.date();
    QStringList kept;
    // Keeps one unmarked backup a day, then at most the given number. With keep 3, backups from 1,
    // 2 and 3 March, one from the morning of 4 March and the new one that evening: the morning one
    // goes, four are left, and 1 March goes too.
    for (const QString& name : backups) {
        if (name != newest && folderTime(name)->date() == today)
            QDir(parent + u'/' + name).removeRecursively();
        else
            kept << name;
    }
    while (kept.size() > keep) {
        const QString oldest = kept.takeFirst();
        // The new backup can sort first when the clock was set back or when keep is 0; it then
        // leaves the list but its folder stays.
        if (oldest != newest)
            QDir(parent + u'/' + oldest).removeRecursively();
    }
    return r;
}

Result stage(const QString& backupFolder, const QString& dataPath)
{
    Result r;
    const QString from = withoutSlash(backupFolder);
    auto failed = [&](const QString& why) {
        r.message = QStringLiteral("Zo zálohy v priečinku %1 nie je možné obnoviť údaje.")
                        .arg(native(from)) +
                    kCrLf + why + kCrLf + kCrLf +
                    QStringLiteral("Súčasné údaje zostali nezmenené.");
        return r;
    };
    if (!QFileInfo(from).isDir())
        return failed(QStringLiteral("Priečinok neexistuje."));
    const QString data = withoutSlash(dataPath);
    // Canonical paths resolve symbolic links, so a link to the data folder is refused too. The
    // backup folder exists at this point, so its path is not empty and cannot match that of a
    // missing data folder.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(data).canonicalFilePath())
        return failed(QStringLiteral("Je to priečinok súčasných údajov."));
    // Placed beside the data folder so that swapIn() can bring it in with a plain rename. The
    // current data is not touched at this stage.
    const QString temp = tempSibling(QFileInfo(data).absolutePath(), QStringLiteral("Data"));
    if (!QDir().mkdir(temp))
        return failed(QStringLiteral("Vedľa priečinka údajov sa nedá zapisovať."));
    // Without texts and server everything is read from the backup folder. A missing or damaged
    // database ends the restore here, a missing text file does not.
    if (const auto why = copyData(from, temp)) {
        QDir(temp).removeRecursively();
        return failed(*why);
    }
    r.ok = true;
    r.folder = temp;
    return r;
}

QDateTime takenAt(const QString& backupFolder)
{
    // The time in the folder's name wins; a renamed folder falls back to the latest modification
    // time among its databases. With no database present the result is an invalid time.
    if (const auto t = folderTime(QFileInfo(withoutSlash(backupFolder)).fileName()))
        return *t;
    QDateTime newest;
    for (store::DbKind kind : kLibraries) {
        const QFileInfo f(withoutSlash(backupFolder) + u'/' + store::databaseDef(kind).fileName);
        if (f.isFile() && (!newest.isValid() || f.lastModified() > newest))
            newest = f.lastModified();
    }
    // Cut to whole seconds, the precision that a time read from a folder name has.
    return withoutMs(newest);
}

Result swapIn(const QString& staged, const QString& dataPath, const QDateTime& now)
{
    Result r;
    const QString data = withoutSlash(dataPath);
    const QString parent = QFileInfo(data).absolutePath();
    auto failed = [&](const QString& why) {
        r.message = QStringLiteral("Obnova zo zálohy sa nepodarila.") + kCrLf + why + kCrLf +
                    kCrLf + QStringLiteral("Súčasné údaje zostali nezmenené.");
        return r;
    };
    const QString aside = asideName(parent, now);
    // Two renames swap the folders, and the replaced data stays under the name returned in
    // r.folder. On Unix, files still open follow the rename and would go on being written in the
    // folder put aside.
    if (!QDir().rename(data, aside)) {
        discard(staged);
        return failed(QStringLiteral("Priečinok %1 sa nedá presunúť (používa ho iný program?).")
                          .arg(native(data)));
    }
    if (!QDir().rename(staged, data)) {
        // Gives the current data its name back. The staged copy is discarded on both failures, so
        // another try has to begin with stage() again.
        QDir().rename(aside, data);
        discard(staged);
        return failed(QStringLiteral("Obnovené údaje sa nepodarilo dať na miesto priečinka %1.")
                          .arg(native(data)));
    }
    store::syncFolder(parent);
    r.ok = true;
    r.folder = aside;
    return r;
}

void discard(const QString& staged)
{
    // An empty path means the current directory to QDir, so without this test the program's
    // working folder would be deleted.
    if (!staged.isEmpty())
        QDir(staged).removeRecursively();
}

Result restoreTextFiles(const QString& backupFolder, store::DataFiles& files)
{
    Result r;
    const QString from = withoutSlash(backupFolder);
    // Makes the text files match the backup: those it has are written, those it lacks are removed.
    // The first failure ends the loop, and files handled before it stay as restored.
    for (const QString& name : textFiles()) {
        const QString source = from + u'/' + name;
        store::FileResult put;
        if (QFileInfo(source).isFile()) {
            QFile f(source);
            if (!f.open(QIODevice::ReadOnly)) {
                r.message = QStringLiteral("Súbor %1 zálohy sa nepodarilo prečítať.").arg(name);
                return r;
            }
            put = files.write(name, f.readAll());
        } else {
            put = files.remove(name);
        }
        if (!put) {
            r.message = QStringLiteral("Súbor %1 sa nepodarilo obnoviť zo zálohy.").arg(name) +
                        kCrLf + put.error;
            return r;
        }
    }
    r.ok = true;
    r.folder = from;
    return r;
}

Result restoreOnServer(const QString& staged, const QString& dataPath, store::DataFiles& files,
                       const store::LibraryTables& server, const QDateTime& now)
{
    Result r;
    const QString parent = QFileInfo(withoutSlash(dataPath)).absolutePath();
    auto failed = [&](const QString& why) {
        discard(staged);
        r.message = QStringLiteral("Obnova zo zálohy sa nepodarila.") + kCrLf + why + kCrLf +
                    kCrLf + QStringLiteral("Súčasné údaje zostali nezmenené.");
        return r;
    };
    // What the server holds now is kept as a backup holds it, never just overwritten.
    const QString aside = asideName(parent, now);
    if (!QDir().mkpath(aside))
        return failed(QStringLiteral("Vedľa priečinka údajov sa nedá zapisovať."));
    // The source folder can be empty because records come from the server and texts from files.
    // This needs server to be filled; an empty one would send copyData() to local paths.
    if (const auto why = copyData(QString(), aside, &files, server)) {
        QDir(aside).removeRecursively();
        return failed(*why);
    }
    // All texts are read into memory before the server is changed, so an unreadable file stops the
    // restore while the records are still as they were.
    store::TextFiles texts;
    QStringList removed;
    for (const QString& name : textFiles()) {
        QFile f(withoutSlash(staged) + u'/' + name);
        if (!f.exists()) {
            removed << name;
            continue;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            QDir(aside).removeRecursively();
            return failed(QStringLiteral("Súbor %1 zálohy sa nepodarilo prečítať.").arg(name));
        }
        texts[name] = f.readAll();
    }
    try {
        // The databases live only inside this block, so they are closed before discard() deletes
        // their files, both on success and when an exception leads to the handler.
        std::vector<std::unique_ptr<store::Database>> sources;
        for (store::DbKind kind : kLibraries)
            sources.push_back(std::make_unique<store::Database>(
                withoutSlash(staged) + u'/' + store::databaseDef(kind).fileName, kind));
        store::replaceServerRecords(server, {sources[0].get(), sources[1].get(), sources[2].get()},
                                    texts, removed);
    } catch (const store::StoreError&) {
        QDir(aside).removeRecursively();
        return failed(QStringLiteral("Záznamy sa na server nepodarilo zapísať."));
    }
    discard(staged);
    r.ok = true;
    r.folder = aside;
    return r;
}

} // namespace brelova::backup
