/*
 * Runs the closing and restore steps without widget knowledge of its own: refreshing the record
 * sets, running the export page once, making the day's backup and putting a staged backup in
 * place. Failures end here: a store error becomes false, a backup or restore error becomes a
 * message, so the caller's sequence goes on.
 */
#include "app/ClosingSteps.h"

#include "app/Backup.h"
#include "common/AdminSettings.h"
#include "common/Clock.h"
#include "common/CrLf.h"
#include "common/Dialogs.h"
#include "common/PageFrame.h"
#include "store/Library.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QDir>
#include <memory>

namespace brelova::closing {

bool reopenForExport(store::Library* library)
{
    if (!library)
        return false;
    try {
        library->reopenForExport();
        return true;
    } catch (const store::StoreError&) {
        return false;
    }
}

void runExport(const PageStack::Factory& exportPage, MainWindowState& state, QWidget* area)
{
    if (!exportPage)
        return;
    // The unique_ptr deletes the page on return, after closing() has run. The page is shown and
    // raised before activate(), as for a page opened by hand.
    std::unique_ptr<PageFrame> p(exportPage(state, area));
    if (!p)
        return;
    p->show();
    p->raise();
    p->activate();
    p->closing();
}

void runBackup(const QString& dataPath, store::DataFiles& files, const Clock& clock,
               Dialogs& dialogs, const store::LibraryTables& server)
{
    const AdminSettings settings = AdminSettings::read(files);
    const QString parent =
        settings.backupFolder.isEmpty() ? backup::defaultParent(dataPath) : settings.backupFolder;
    // Today's date and time are joined into one moment, which names the folder and decides which
    // earlier backup is of the same day.
    const backup::Result r = backup::atClosing(dataPath, files, parent,
                                               QDateTime(clock.today(), clock.now()), 14, server);
    if (!r)
        dialogs.message(r.message, Dialogs::Icon::Warning);
}

void swapInBackup(const QString& staged, const QString& dataPath, const Clock& clock,
                  Dialogs& dialogs, store::DataFiles* files, const store::LibraryTables& server)
{
    const QDateTime now(clock.today(), clock.now());
    // The server path needs both its tables and its text files; with either absent the staged
    // folder is swapped for the data folder.
    const backup::Result r = server[0] && files
                                 ? backup::restoreOnServer(staged, dataPath, *files, server, now)
                                 : backup::swapIn(staged, dataPath, now);
    if (r)
        dialogs.message(QStringLiteral("Údaje sú obnovené zo zálohy. Predchádzajúce údaje sú "
                                       "odložené v priečinku") +
                            kCrLf + QDir::toNativeSeparators(r.folder),
                        Dialogs::Icon::Information);
    else
        dialogs.message(r.message, Dialogs::Icon::Warning);
}

} // namespace brelova::closing
