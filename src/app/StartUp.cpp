/*
 * Prepares and opens the library's data, turning each fatal problem into one message and an empty
 * result. openData() reads the database settings and takes one of two paths: a database server, or
 * files in the data folder. The file path ensures the folder, marks the run as open, creates
 * absent databases from templates and opens them with the check the mark calls for. Both paths
 * then look for the pupils' and teachers' files of the MOVA server, whose absence is reported but
 * does not stop the program.
 */
#include "app/StartUp.h"

#include "common/BusyWait.h"
#include "common/CrLf.h"
#include "common/DatabaseSettings.h"
#include "common/TextFile.h"
#include "store/FileSync.h"
#include "store/ForeignDatabase.h"
#include "store/ServerConnection.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>
#include <cstdio>

namespace brelova::startup {

using store::Database;
using store::DbKind;
using store::OpenError;

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString backToLogin()
{
    return kCrLf + kCrLf + QStringLiteral("Program sa vráti k prihláseniu.");
}

// Added to the messages of findServer(), after which start-up goes on, unlike those ending with
// backToLogin().
QString withoutServer()
{
    return QStringLiteral(
        "V aplikácii budeš môcť pokračovať bez funkcií využívajúce tieto služby.");
}

// Takes the path apart from the error, so a failure found in a temporary copy can be reported
// under the template's name. Reasons without a text of their own fall through to the general
// sentence.
QString reasonText(const QString& path, OpenError::Reason reason)
{
    const QString f = shown(path);
    switch (reason) {
    case OpenError::Reason::Missing:
        return QStringLiteral("Súbor ") + f + QStringLiteral(" neexistuje.");
    case OpenError::Reason::NotADatabase:
        return QStringLiteral("Súbor ") + f + QStringLiteral(" nie je databáza.");
    case OpenError::Reason::Damaged:
        return QStringLiteral("Databáza ") + f + QStringLiteral(" je poškodená.");
    case OpenError::Reason::WrongSchema:
        return QStringLiteral("Súbor ") + f +
               QStringLiteral(" nemá tabuľky a polia, ktoré program očakáva.");
    case OpenError::Reason::Locked:
        return QStringLiteral("Databázu ") + f +
               QStringLiteral(" práve používa iný počítač. Skús to znova o chvíľu.");
    case OpenError::Reason::ReadOnly:
        return QStringLiteral("Do databázy ") + f +
               QStringLiteral(" nie je možné zapisovať: súbor alebo priečinok ") +
               shown(QFileInfo(path).absolutePath()) +
               QStringLiteral(" je len na čítanie. Požiadaj správcu počítača o právo zápisu.");
    case OpenError::Reason::JetFile:
        return QStringLiteral("Súbor ") + f +
               QStringLiteral(" je databáza Access zo staršej inštalácie. Program ju priamo "
                              "nepoužíva.") +
               kCrLf +
               QStringLiteral("Údaje z nej prevezme nástroj brelova-migrate, postup opisuje "
                              "návod v kapitole Prechod zo staršej inštalácie.");
    case OpenError::Reason::Other:
        break;
    }
    return QStringLiteral("Databázu ") + f + QStringLiteral(" nie je možné otvoriť.");
}

} // namespace

// Drops every trailing slash but leaves a lone one, so the root folder stays the root: "C:/data//"
// becomes "C:/data" and "/" is unchanged.
QString withoutSlash(const QString& folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// Replaces the last five characters of the folder's path with the file name, so C:/skola/knihy
// gives C:/skola/mova.inf. A path of five characters or fewer gives an empty string, which
// findServer() treats like an absent file.
QString pointerFilePath(const QString& programFolder)
{
    const QString folder = withoutSlash(programFolder);
    if (folder.size() <= 5)
        return QString();
    return folder.left(folder.size() - 5) + QStringLiteral("mova.inf");
}

QString openErrorText(const OpenError& e)
{
    QString text = reasonText(e.file(), e.reason());
    if (!e.keptCopy().isEmpty())
        text += kCrLf +
                QStringLiteral("Súbor zostal taký, aký bol pred otvorením; jeho kópia "
                               "je uložená aj ako ") +
                shown(e.keptCopy()) + QStringLiteral(".");
    return text;
}

// Returns nothing on success. An existing folder is accepted as it is, an absent one is created
// with its parents, and then a real write is tried in either case.
std::optional<Failure> ensureDataFolder(const QString& dataPath)
{
    const QString folder = withoutSlash(dataPath);
    if (!QFileInfo(folder).isDir() && !(QDir().mkpath(folder) && QFileInfo(folder).isDir()))
        return Failure{QStringLiteral("Priečinok ") + shown(folder) +
                       QStringLiteral(" nie je možné vytvoriť.") + backToLogin()};
    // The databases' journals are made in this folder at every save.
    QFile probe(folder + QStringLiteral("/.brelova-zapis-") +
                QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A trial file shows what permission flags may not, as on a network share. The unique name and
    // NewOnly keep it from touching an existing file.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Failure{QStringLiteral("Do priečinka ") + shown(folder) +
                       QStringLiteral(" nie je možné zapisovať (je len na čítanie). Požiadaj "
                                      "správcu počítača o právo zápisu.") +
                       backToLogin()};
    probe.close();
    probe.remove();
    return std::nullopt;
}

// Creates a database from its template in steps that never show a half-written file under the
// final name: copy to a temporary name, make writable, flush, check by opening, rename. Each
// failure removes the temporary file.
std::optional<Failure> ensureDatabase(const QString& programFolder, const QString& dataPath,
                                      DbKind kind)
{
    const store::DatabaseDef& def = store::databaseDef(kind);
    const QString target = dataPath + def.fileName;
    // Whatever already stands under the name is left alone, even if damaged; openLibrary() judges
    // it later. Replacing it here could destroy the library's records.
    if (QFileInfo::exists(target))
        return std::nullopt;
    const QString source = programFolder + def.templateFileName;
    if (!QFileInfo(source).isFile())
        return Failure{QStringLiteral("Chýba vzorová databáza ") + shown(source) +
                       QStringLiteral(".") + kCrLf +
                       QStringLiteral("Bez nej nie je možné vytvoriť databázu ") + shown(target) +
                       QStringLiteral(".") + backToLogin()};

    // What a start-up killed while copying left behind.
    store::removeStaleTemporaries(target);
    // The temporary file lies beside the target, so the final step is a rename within one folder
    // and not another copy.
    const QString temp =
        target + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Prepared once for the copy, the flush and the rename, which all report the same failure.
    const Failure copyFailed{QStringLiteral("Databázu ") + shown(target) +
                             QStringLiteral(" sa nepodarilo vytvoriť zo vzoru ") + shown(source) +
                             QStringLiteral(".") + backToLogin()};
    // A failed copy may or may not leave a file; removing one that does not exist does no harm.
    if (!QFile::copy(source, temp)) {
        QFile::remove(temp);
        return copyFailed;
    }
    // A template installed read-only would give a database nobody can write to.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::ReadOwner |
                                    QFileDevice::WriteOwner);
    // The contents reach the disk before the name does; otherwise a power cut after the rename
    // could leave an incomplete database under the final name.
    if (!store::syncFile(temp)) {
        QFile::remove(temp);
        return copyFailed;
    }
    try {
        // Lives only inside the try block, so the file is closed again before it is renamed, which
        // Windows requires of an open database.
        Database check(temp, kind, Database::Mode::Library);
    } catch (const OpenError& e) {
        QFile::remove(temp);
        return Failure{QStringLiteral("Vzorová databáza nie je použiteľná: ") +
                       reasonText(source, e.reason()) + kCrLf + QStringLiteral("Databázu ") +
                       shown(target) + QStringLiteral(" nie je možné vytvoriť.") + backToLogin()};
    }
    // QFile::rename does not overwrite, so a database created by another instance since the first
    // look is kept.
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        // Another instance may have created it in the meantime: then its file is used.
        if (QFileInfo(target).isFile())
            return std::nullopt;
        return copyFailed;
    }
    // Flushes the folder entry as well, so that the new name survives a power cut. The result is
    // not consulted, as the database is already usable.
    store::syncFolder(withoutSlash(dataPath));
    return std::nullopt;
}

// Returns null on failure and fills the message if the caller passed a place for it. OpenError is
// caught before StoreError, its base, because it carries the file, the reason and perhaps a kept
// copy.
std::unique_ptr<Database> openLibrary(const QString& path, DbKind kind, Failure* failure,
                                      Database::Check check)
{
    try {
        auto db = std::make_unique<Database>(path, kind, Database::Mode::Library, check);
        // The wait hook belongs to a graphical run; with a plain core application, or none, the
        // cast gives null and the hook is not set.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            db->setWaitHook(&gui::waitWithWindowPainted);
        return db;
    } catch (const OpenError& e) {
        if (failure)
            failure->message = openErrorText(e) + backToLogin();
    } catch (const store::StoreError& e) {
        if (failure)
            failure->message = store::storeErrorText(e) + backToLogin();
    }
    return nullptr;
}

QString OpenMark::lastCheckFile(const QString& dataPath)
{
    return QDir(dataPath).filePath(QStringLiteral("kontrola.inf"));
}

// Decides between the full and the quicker schema check. A full one is due when an earlier run
// left its mark behind, when a mark belongs to another computer or cannot be read, when the last
// recorded check is absent, in the future or too old, or when this run cannot set its own mark.
// The existing marks are listed before this run's is made, so it does not count itself.
OpenMark::OpenMark(const QString& dataPath, QDate today) : m_dataPath(dataPath), m_today(today)
{
    bool reason = false;
    const QDir dir(dataPath);
    for (const QString& name : dir.entryList({markPattern()}, QDir::Files | QDir::Hidden)) {
        auto mark = std::make_unique<QLockFile>(dir.filePath(name));
        // Zero means that age alone never makes a lock stale; a long-running program keeps its
        // mark, and only a vanished process loses it.
        mark->setStaleLockTime(0);
        // Success means that nobody holds the mark any more. The lock is then kept in m_left, so
        // the file remains as evidence until the databases have passed.
        if (mark->tryLock(0)) {
            // Its run is gone without closing: the lock file was stale.
            m_left.push_back(std::move(mark));
            reason = true;
            continue;
        }
        qint64 pid = 0;
        QString host, app;
        // Another workstation's run cannot be told from one that crashed there.
        if (!mark->getLockInfo(&pid, &host, &app) || host != QSysInfo::machineHostName())
            reason = true;
    }
    QFile record(lastCheckFile(dataPath));
    QDate last;
    if (record.open(QIODevice::ReadOnly))
        last = QDate::fromString(QString::fromLatin1(record.readLine().trimmed()), Qt::ISODate);
    // A date after today, as when the clock was set back, is not believed; otherwise it could put
    // off the check for a long time. A check made today gives a distance of 0 days and no reason.
    if (!last.isValid() || last > today || last.daysTo(today) > kCheckEveryDays)
        reason = true;

    // The unique name gives each running instance a mark of its own, even several on one computer
    // or in a shared folder.
    m_own = std::make_unique<QLockFile>(
        dir.filePath(QStringLiteral("otvorene-") +
                     QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".lck")));
    m_own->setStaleLockTime(0);
    if (!m_own->tryLock(0))
        reason = true; // no mark, so no trust in the next start-up's word either
    m_check = reason ? Database::Check::Full : Database::Check::Schema;
}

// Destroying the lock objects releases them and removes their files, so an orderly end leaves no
// mark of this run.
OpenMark::~OpenMark() = default;

// Called once all the databases have opened. After a mere schema check the record stays as it was,
// so the days are counted from the last full check.
void OpenMark::passed()
{
    if (m_check != Database::Check::Full)
        return;
    // QSaveFile replaces the old record only at commit, so a failed write leaves the earlier date,
    // and a full check comes sooner rather than later.
    QSaveFile record(lastCheckFile(m_dataPath));
    if (record.open(QIODevice::WriteOnly)) {
        record.write(m_today.toString(Qt::ISODate).toLatin1() + "\r\n");
        record.commit();
    }
    m_left.clear(); // their files are whole again
}

// Without the record the next start-up finds no valid date and checks fully, even though this
// run's marks are gone by then.
void OpenMark::failed()
{
    QFile::remove(lastCheckFile(m_dataPath));
}

// Follows the pointer file to the server's folder and opens both databases there. An empty message
// in the result means success; otherwise the message tells the first obstacle found, and no
// database is handed over.
ServerLookup findServer(const QString& programFolder)
{
    ServerLookup r;
    const QString pointer = pointerFilePath(programFolder);
    if (pointer.isEmpty() || !QFileInfo(pointer).isFile()) {
        r.message = QStringLiteral("Nemáš inštalovaný MOVA SERVER.") + kCrLf + withoutServer();
        return r;
    }
    // An absent pointer file keeps the result's initial icon, while everything from here on is
    // shown as a warning.
    r.icon = Dialogs::Icon::Warning;
    // Written by other programs of the family, which may end lines with a lone CR. Only the
    // first line counts, even when it is empty.
    const textfile::ReadResult file =
        textfile::read(pointer, /*keepEmpty=*/true, textfile::LineEnds::CrLfOrLoneCr);
    if (!file.ok) {
        r.message = QStringLiteral("Súbor ") + shown(pointer) +
                    QStringLiteral(" sa nedá prečítať.") + kCrLf + withoutServer();
        return r;
    }
    if (file.lines.isEmpty() || file.lines.first().isEmpty()) {
        r.message = QStringLiteral("Súbor ") + shown(pointer) +
                    QStringLiteral(" neobsahuje cestu k MOVA SERVERU.") + kCrLf + withoutServer();
        return r;
    }
    const QString server = file.lines.first();
    if (!QFileInfo(server).isDir()) {
        r.message = QStringLiteral("Priečinok MOVA SERVERA ") + shown(server) +
                    QStringLiteral(" neexistuje.") + kCrLf + withoutServer();
        return r;
    }
    const QString pupilsPath = server + QStringLiteral("/all.mdb");
    const QString teachersPath = server + QStringLiteral("/Standardy.mdb");
    // Both files are looked for before reporting, so one message names all that is absent: "chýba
    // all.mdb" for one, "chýbajú all.mdb a Standardy.mdb" for two.
    QStringList missing;
    if (!QFileInfo(pupilsPath).isFile())
        missing << QStringLiteral("all.mdb");
    if (!QFileInfo(teachersPath).isFile())
        missing << QStringLiteral("Standardy.mdb");
    if (!missing.isEmpty()) {
        r.message = QStringLiteral("V priečinku MOVA SERVERA ") + shown(server) +
                    (missing.size() == 1
                         ? QStringLiteral(" chýba ") + missing.first()
                         : QStringLiteral(" chýbajú ") + missing.join(QStringLiteral(" a "))) +
                    QStringLiteral(".") + kCrLf + withoutServer();
        return r;
    }
    try {
        // The server's files may be SQLite or Access files: either is read the same way.
        r.pupils = store::openForeignDatabase(pupilsPath, DbKind::Pupils);
        r.teachers = store::openForeignDatabase(teachersPath, DbKind::Teachers);
    } catch (const store::StoreError& e) {
        // The second file may fail after the first has opened. Both are dropped, so the caller
        // gets the pair or nothing.
        r.pupils.reset();
        r.teachers.reset();
        // A store error that is not an OpenError has no reason to give, so the general sentence is
        // used.
        const auto* oe = dynamic_cast<const OpenError*>(&e);
        r.message = reasonText(e.file(), oe ? oe->reason() : OpenError::Reason::Other) + kCrLf +
                    withoutServer();
        return r;
    }
    r.serverPath = server;
    return r;
}

namespace {

// Tries to connect until it succeeds, the user gives up, or the server fails for a reason other
// than the password. The caller's password serves as the first attempt and, on success, receives
// the one that worked, so a later connection need not ask again.
std::shared_ptr<store::ServerConnection> connectServer(const QString& connection, Dialogs& dialogs,
                                                       QString* password)
{
    QString given = password ? *password : QString();
    for (;;) {
        try {
            auto c = store::ServerConnection::open(connection, given);
            if (password)
                *password = given;
            return c;
        } catch (const store::OpenError& e) {
            // Only a refused or absent password is worth another round; any other fault is
            // reported and ends the loop.
            if (e.serverFault() != store::StoreError::ServerFault::PasswordNeeded) {
                std::fprintf(stderr, "brelova: %s\n", e.what());
                QString text = store::storeErrorText(e);
                if (e.serverFault() == store::StoreError::ServerFault::Other)
                    text = e.message(); // the setting's own refusal, in Slovak
                dialogs.message(text + backToLogin(), Dialogs::Icon::Critical);
                return nullptr;
            }
            // Asked again after a wrong one; kept in memory only, never written anywhere.
            const std::optional<QString> typed = dialogs.secret(
                given.isEmpty() ? QStringLiteral("Server databázy knižnice žiada heslo:")
                                : QStringLiteral("Heslo nie je správne. Zadaj heslo pre server "
                                                 "databázy knižnice:"));
            // Cleared as soon as the password is refused, so that it is not offered again if the
            // user cancels.
            if (password)
                password->clear();
            if (!typed || typed->isEmpty()) {
                dialogs.message(QStringLiteral("Bez hesla sa k serveru databázy knižnice nedá "
                                               "pripojiť.") +
                                    backToLogin(),
                                Dialogs::Icon::Critical);
                return nullptr;
            }
            given = *typed;
        }
    }
}

// Opens the library on a database server. The data folder is still required, but no mark is set
// and no database file is created there. Any failure before the library is open returns an empty
// result after one message.
Opened openServerData(const QString& programFolder, const QString& dataPath,
                      const DatabaseSettings& settings, Dialogs& dialogs, QString* password)
{
    Opened r;
    auto fail = [&](const QString& message) {
        dialogs.message(message, Dialogs::Icon::Critical);
        return Opened{};
    };
    // openData() also sends unreadable settings here whatever the engine, so this test comes
    // before any connection.
    if (!settings.error.isEmpty())
        return fail(settings.error + backToLogin());
    // The data folder keeps the settings of this workstation.
    if (auto f = ensureDataFolder(dataPath))
        return fail(f->message);
    std::shared_ptr<store::ServerConnection> connection =
        connectServer(settings.connection, dialogs, password);
    // connectServer() has already told the user why, so nothing more is shown.
    if (!connection)
        return Opened{};
    std::unique_ptr<store::Library> library;
    try {
        library = store::Library::openServer(connection);
    } catch (const store::StoreError& e) {
        return fail(store::storeErrorText(e) + backToLogin());
    }
    // This is the MOVA server's folder of pupils and teachers, separate from the database server
    // just connected. Its absence leaves the library open without them.
    ServerLookup server = findServer(programFolder);
    if (!server.message.isEmpty())
        dialogs.message(server.message, server.icon);
    library->attachServer(std::move(server.pupils), std::move(server.teachers));
    r.library = std::move(library);
    r.serverPath = server.serverPath;
    return r;
}

} // namespace

Opened openData(const QString& programFolder, const QString& dataPath, Dialogs& dialogs,
                QDate today, QString* serverPassword)
{
    const DatabaseSettings settings = DatabaseSettings::read(programFolder);
    // Faulty settings take the server path too, which reports the error and stops; opening the
    // folder's files instead could show the librarian a different library.
    if (settings.engine == DatabaseSettings::Engine::Server || !settings.error.isEmpty())
        return openServerData(programFolder, dataPath, settings, dialogs, serverPassword);
    Opened r;
    std::unique_ptr<OpenMark> mark;
    // The mark does not exist yet when the folder itself fails, hence the test. Once it does,
    // failed() makes the next start-up check fully.
    auto fail = [&](const QString& message) {
        dialogs.message(message, Dialogs::Icon::Critical);
        if (mark)
            mark->failed();
        return Opened{};
    };
    if (auto f = ensureDataFolder(dataPath))
        return fail(f->message);
    // Made after the folder is known to be writable, since its lock file goes there, and before
    // any database opens, since it chooses their check.
    mark = std::make_unique<OpenMark>(dataPath, today);

    store::Library::Files files;
    // Each database is created if absent and opened before the next is touched. A failure returns
    // at once, and those already opened are closed with the local Files object.
    for (auto [kind, db] :
         {std::pair{DbKind::Titles, &files.titles}, std::pair{DbKind::Borrowers, &files.borrowers},
          std::pair{DbKind::Loans, &files.loans}}) {
        if (auto f = ensureDatabase(programFolder, dataPath, kind))
            return fail(f->message);
        Failure failure;
        *db = openLibrary(dataPath + store::databaseDef(kind).fileName, kind, &failure,
                          mark->check());
        if (!*db)
            return fail(failure.message);
    }
    // Reached when all three have opened, so one damaged database is enough to keep the date from
    // being renewed.
    mark->passed();

    ServerLookup server = findServer(programFolder);
    if (!server.message.isEmpty())
        dialogs.message(server.message, server.icon);
    files.pupils = std::move(server.pupils);
    files.teachers = std::move(server.teachers);
    files.texts = std::make_unique<store::FolderFiles>(dataPath);

    try {
        // A failure here still goes through fail(), which removes the date just recorded.
        r.library = std::make_unique<store::Library>(std::move(files));
    } catch (const store::StoreError& e) {
        return fail(store::storeErrorText(e) + backToLogin());
    }
    r.serverPath = server.serverPath;
    // The mark travels with the library to the caller, so the run counts as open for as long as
    // the caller keeps it.
    r.mark = std::move(mark);
    return r;
}

} // namespace brelova::startup
