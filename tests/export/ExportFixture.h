/*
 * Prepares a small library in a program folder and runs the export on it within the test process.
 * The constructor supplies a template and an existing target, the add methods append records to
 * the main window's two record sets, and job gathers those sets with settings, folders, work date
 * and a fixed time for runExport. What the export says goes to the main window's scripted dialogs,
 * which tests read after the run and clear before the next one they judge. Records have to be
 * added before run, which returns whether the export succeeded.
 */
#pragma once

#include "export/CatalogueExport.h"
#include "export/ExportRun.h"
#include "support/FakeMainWindow.h"

#include <QDir>
#include <QMap>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace brelova::test {

// The export puts its table in place of this line of the template.
inline const QByteArray kMarkerLine = QByteArray(exporting::kMarker);

// A library on a temporary program folder with records made as the editors and the loans page
// make them, a template and a web folder for the pages.
struct ExportFixture : ::testing::Test
{
    // The fixed work date ends up in the pages' "Aktualizované" stamp, so expected pages can be
    // written out in full.
    FakeMainWindow mw{QDate(2003, 3, 5)};

    QString webFolder() const { return mw.programFolder() + QStringLiteral("web/"); }
    QString templatePath() const { return webFolder() + QStringLiteral("sablona.htm"); }
    QString targetPath() const { return webFolder() + QStringLiteral("katalog.htm"); }
    // The main page is the target itself; the other two have fixed names beside it. This holds for
    // the default target only, so a test that moves the target builds its own paths.
    QString pagePath(int page) const
    {
        return page == exporting::MainPage ? targetPath()
               : page == exporting::PeriodicalsPage
                   ? webFolder() + QLatin1String(exporting::kPeriodicalsFile)
                   : webFolder() + QLatin1String(exporting::kDescriptionsFile);
    }

    ExportFixture()
    {
        QDir().mkpath(webFolder());
        writeBytes(templatePath(), "<html>\r\n" + kMarkerLine + "\r\n</html>\r\n");
        // An export refuses a target that does not exist, so an almost empty one is put there.
        writeBytes(targetPath(), "\r\n");
    }

    qint64 addTitle(int typ, const QString& titul, const QMap<QString, QVariant>& more = {})
    {
        store::RecordSet& rs = mw.Data1();
        rs.addNew();
        // The new record has its ID before it is saved; it is returned so that loans can refer to
        // the title.
        const qint64 id = rs.field(QStringLiteral("ID")).toLongLong();
        rs.setField(QStringLiteral("Typ"), typ);
        rs.setField(QStringLiteral("Titul"), titul);
        for (auto it = more.begin(); it != more.end(); ++it)
            rs.setField(it.key(), it.value());
        rs.update();
        return id;
    }
    // A loan record; a null value leaves the field absent.
    void addLoan(const QVariant& titulId, const QString& titul, const QVariant& pozicane,
                 const QString& vratene = QStringLiteral("0"))
    {
        // A loan carries its own copy of the title, which may differ from the title record's
        // present name; TitulID is what ties the two together.
        store::RecordSet& rs = mw.Data5();
        rs.addNew();
        if (!titulId.isNull())
            rs.setField(QStringLiteral("TitulID"), titulId.toString());
        rs.setField(QStringLiteral("Titul"), titul);
        rs.setField(QStringLiteral("Typ"), 0);
        rs.setField(QStringLiteral("RC"), QStringLiteral("851212/1234"));
        if (!pozicane.isNull())
            rs.setField(QStringLiteral("Pozicane"), pozicane);
        // "0" stands for a book still out, a date for one returned.
        rs.setField(QStringLiteral("Vratene"), vratene);
        rs.setField(QStringLiteral("KtoPozical"), QStringLiteral("knihovnik"));
        rs.update();
    }

    exporting::Settings settings() const
    {
        exporting::Settings s = exporting::defaultSettings();
        s[exporting::TemplatePath] = templatePath();
        s[exporting::TargetPath] = targetPath();
        return s;
    }
    exporting::ExportJob job(const exporting::Settings& s, QTime time = QTime(10, 0))
    {
        exporting::ExportJob j;
        // The job only points to the record sets, so it must not outlive the fixture.
        j.titles = &mw.Data1();
        j.loans = &mw.Data5();
        j.settings = s;
        j.programFolder = mw.programFolder();
        j.dataFolder = mw.LabDataPath();
        j.workDate = mw.workDate();
        j.time = time;
        return j;
    }
    bool run(const exporting::Settings& s, QTime time = QTime(10, 0))
    {
        return exporting::runExport(job(s, time), mw.scripted());
    }
    bool run() { return run(settings()); }

    // The bytes of every file in the program folder and below, by path.
    QMap<QString, QByteArray> allFiles() const
    {
        QMap<QString, QByteArray> files;
        const QString root = mw.programFolder();
        // A std::function, so that the lambda can call itself. Each folder is passed with its
        // closing slash, because names are appended directly.
        std::function<void(const QString&)> walk = [&](const QString& dir) {
            const QDir d(dir);
            // Hidden files count too, so a leftover whose name starts with a dot is noticed.
            for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
                files.insert(dir + f, readBytes(dir + f));
            for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                walk(dir + sub + u'/');
        };
        walk(root);
        return files;
    }
};

} // namespace brelova::test
