#include "export/ExportRun.h"

#include "common/Dialogs.h"
#include "common/TextFile.h"
#include "store/Database.h"
#include "store/Ordering.h"
#include "store/RecordSet.h"
#include "store/Row.h"
#include "store/Slovak.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace brelova::exporting {

std::vector<TitleRow> readTitles(store::RecordSet& titles)
{
    // The walk in index "Titul" as one read: the store's Slovak order of the index (the order
    // the record set walks in) and one statement for the fields, under one read lock so both
    // see the same file.
    titles.setIndex(QStringLiteral("Titul"));
    store::Database& db = titles.database();
    const store::Database::ReadTransaction read(db);
    store::Ordering& order = db.ordering(QStringLiteral("Knihy"), QStringLiteral("Titul"));
    order.refresh();
    const std::shared_ptr<const std::vector<qint64>> rowids = order.snapshot();
    QHash<qint64, qint64> position;
    position.reserve(qsizetype(rowids->size()));
    for (size_t i = 0; i < rowids->size(); ++i)
        position.insert((*rowids)[i], qint64(i));
    std::vector<TitleRow> rows(rowids->size());
    std::vector<bool> seen(rowids->size(), false);
    db.query(QStringLiteral("SELECT rowid, ID, Typ, Titul, TitulCislo, Autor, Vydavatelstvo, "
                            "Popis FROM Knihy"),
             {}, [&](const store::Row& r) {
                 const auto it = position.constFind(r.integer(0));
                 if (it == position.constEnd())
                     return;
                 TitleRow& t = rows[size_t(*it)];
                 t.id = r.integer(1);
                 t.typ = r.value(2);
                 t.titul = r.text(3);
                 t.titulCislo = r.text(4);
                 t.autor = r.text(5);
                 t.vydavatelstvo = r.text(6);
                 t.popis = r.text(7);
                 seen[size_t(*it)] = true;
             });
    // Rows the order names but the table no longer holds would show as empty titles.
    std::vector<TitleRow> present;
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (seen[i])
                present.push_back(std::move(rows[i]));
        return present;
    }
    return rows;
}

std::vector<LoanRow> readOpenLoans(store::Database& loans)
{
    struct Open
    {
        QCollatorSortKey key;
        qint64 id;
        LoanRow row;
    };
    std::vector<Open> open;
    loans.query(QStringLiteral("SELECT ID, Titul, TitulID, Pozicane, Vratene FROM Vypozicky "
                               "WHERE Vratene = '0'"),
                {}, [&](const store::Row& r) {
                    open.push_back({store::slovakSortKey(r.text(1)), r.integer(0),
                                    LoanRow{r.value(2), r.value(3), r.value(4)}});
                });
    std::stable_sort(open.begin(), open.end(), [](const Open& a, const Open& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    std::vector<LoanRow> rows;
    rows.reserve(open.size());
    for (Open& o : open)
        rows.push_back(std::move(o.row));
    return rows;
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

bool runExport(const ExportJob& job, Dialogs& dialogs)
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

} // namespace brelova::exporting
