#include "export/ExportRun.h"

#include "common/Dialogs.h"
#include "common/TextFile.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QDir>
#include <QFileInfo>

namespace brelova::exporting {

std::vector<TitleRow> readTitles(store::RecordSet& titles)
{
    // The walk in index "Titul" as one read in that walk's order.
    titles.setIndex(QStringLiteral("Titul"));
    const QStringList cols = titles.table().columnNames();
    const int id = int(cols.indexOf(u"ID")), typ = int(cols.indexOf(u"Typ")),
              titul = int(cols.indexOf(u"Titul")), cislo = int(cols.indexOf(u"TitulCislo")),
              autor = int(cols.indexOf(u"Autor")), vydav = int(cols.indexOf(u"Vydavatelstvo")),
              popis = int(cols.indexOf(u"Popis"));
    const auto make = [&](const store::Row& r) {
        TitleRow t;
        t.id = r.integer(id);
        t.typ = r.value(typ);
        t.titul = r.text(titul);
        t.titulCislo = r.text(cislo);
        t.autor = r.text(autor);
        t.vydavatelstvo = r.text(vydav);
        t.popis = r.text(popis);
        return t;
    };
    // Only the shown fields: a server sends nothing else. The whole table, so in parts.
    return titles.selectInOrderInParts({}, {}, make, 20000,
                                       {QStringLiteral("ID"), QStringLiteral("Typ"),
                                        QStringLiteral("Titul"), QStringLiteral("TitulCislo"),
                                        QStringLiteral("Autor"), QStringLiteral("Vydavatelstvo"),
                                        QStringLiteral("Popis")});
}

std::vector<LoanRow> readOpenLoans(store::RecordSet& loans)
{
    // Only open loans can make a title lent: reading just those, in the walk order of index
    // "Titul", gives the lent status a walk of the whole table would.
    loans.setIndex(QStringLiteral("Titul"));
    const QStringList cols = loans.table().columnNames();
    const int titulId = int(cols.indexOf(u"TitulID")), pozicane = int(cols.indexOf(u"Pozicane")),
              vratene = int(cols.indexOf(u"Vratene"));
    return loans.selectInOrder(QStringLiteral("Vratene = '0'"), {}, [&](const store::Row& r) {
        return LoanRow{r.value(titulId), r.value(pozicane), r.value(vratene)};
    });
}

QString messageTitle()
{
    return QStringLiteral("Export do HTML");
}

QString resolvePath(const QString& path, const QString& programFolder)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(p));
}

QString folderOf(const QString& resolvedPath)
{
    return resolvedPath.left(resolvedPath.lastIndexOf(u'/') + 1);
}

namespace {

// The real path of a file or, when it does not exist yet, of its folder plus its name.
QString canonical(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + u'/' + fi.fileName();
}

QString canonicalFolder(const QString& folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return (c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c) + u'/';
}

} // namespace

bool allowedTarget(const QString& resolvedPath, const QString& programFolder,
                   const QString& dataFolder)
{
    const QString target = canonical(resolvedPath);
    if (target.startsWith(canonicalFolder(dataFolder)))
        return false;
    if (folderOf(target) == canonicalFolder(programFolder)) {
        const QString suffix = QFileInfo(target).suffix().toLower();
        return suffix == u"htm" || suffix == u"html";
    }
    return true;
}

namespace {

bool exportPages(const ExportJob& job, Dialogs& dialogs);

} // namespace

bool runExport(const ExportJob& job, Dialogs& dialogs)
{
    // A store failure must not escape into the event loop (the closing export runs in the main
    // window's close handler): it is reported, and no page is written before all is read.
    try {
        return exportPages(job, dialogs);
    } catch (const store::StoreError& e) {
        dialogs.message(store::storeErrorText(e) + QStringLiteral("\r\nExport sa neurobil."),
                        Dialogs::Icon::Warning, messageTitle());
        return false;
    }
}

namespace {

bool exportPages(const ExportJob& job, Dialogs& dialogs)
{
    if (job.titles->recordCount() == 0) {
        dialogs.message(QStringLiteral("Databáza kníh je prázdna. Nemám čo exportovať."));
        return false;
    }
    const QString templ = resolvePath(job.settings[TemplatePath], job.programFolder);
    if (!QFileInfo(templ).isFile()) {
        dialogs.message(QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu."),
                        Dialogs::Icon::None, messageTitle());
        return false;
    }
    const QString target = resolvePath(job.settings[TargetPath], job.programFolder);
    const QString folder = folderOf(target);
    const std::array<QString, kPageCount> paths = {target, folder + QLatin1String(kPeriodicalsFile),
                                                   folder + QLatin1String(kDescriptionsFile)};
    bool allowed = QFileInfo(target).isFile();
    for (const QString& p : paths)
        allowed = allowed && allowedTarget(p, job.programFolder, job.dataFolder);
    if (!allowed) {
        dialogs.message(QStringLiteral("Nemáš správne definovanú cieľovú cestu."),
                        Dialogs::Icon::None, messageTitle());
        return false;
    }
    const std::optional<QByteArray> templateBytes = textfile::readBytes(templ);
    if (!templateBytes) {
        dialogs.message(QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu."),
                        Dialogs::Icon::None, messageTitle());
        return false;
    }

    const std::vector<TitleRow> titles = readTitles(*job.titles);
    const std::vector<LoanRow> loans = readOpenLoans(*job.loans);
    Inputs in;
    in.titles = &titles;
    in.loans = &loans;
    in.settings = job.settings;
    in.workDate = job.workDate;
    in.time = job.time;
    in.loanDays = job.loanDays;
    // The template is read anew before each page: when it is one of the pages, the pages after
    // it are made from what was just written there.
    int templateIsPage = -1;
    const QString templCanon = canonical(templ);
    for (int p = 0; p < kPageCount && templateIsPage < 0; ++p)
        if (canonical(paths[size_t(p)]) == templCanon)
            templateIsPage = p;
    const std::array<QByteArray, kPageCount> pages = buildPages(in, *templateBytes, templateIsPage);

    for (int p = 0; p < kPageCount; ++p) {
        const textfile::WriteResult w = textfile::writeBytes(paths[size_t(p)], pages[size_t(p)]);
        if (!w) {
            dialogs.message(w.error, Dialogs::Icon::None, messageTitle());
            return false;
        }
    }
    return true;
}

} // namespace

} // namespace brelova::exporting
