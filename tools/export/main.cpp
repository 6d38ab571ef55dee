// brelova-export [--folder DIR] [--date D.M.RRRR]: writes the three catalogue pages with the
// settings of the program folder's ExportHTML.inf, as the export page's "&Export" does. The
// records come from where the program folder's Databaza.inf says: the files in Data, opened
// read-only so the program may be open meanwhile, or the server. Messages go to standard
// error; the exit code is 0 only when the three pages were written.

#include "common/AdminSettings.h"
#include "common/DatabaseSettings.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "export/ExportRun.h"
#include "export/ExportSettings.h"
#include "serverlogin/ServerLogin.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/ServerConnection.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTime>
#include <cstdio>

using namespace brelova;

namespace {

// Turns CRLF into LF and adds the final newline itself, so callers pass text without one.
void printError(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
}

// The export's messages, on standard error; nothing is ever asked.
class StderrDialogs : public Dialogs
{
public:
    void message(const QString& text, Icon, const QString& title) override
    {
        printError(title + QStringLiteral(": ") + text);
    }
    // The question is printed and answered with no at once, so an unattended run cannot stop here
    // waiting for a reply.
    bool ask(const QString& text, const QString& title) override
    {
        printError(title + QStringLiteral(": ") + text);
        return false;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

// Returns the exit code for a wrong command line, so main can return the call itself; failures
// after the arguments are accepted give 1 instead.
int usage()
{
    printError(QStringLiteral("Použitie: brelova-export [--folder PRIEČINOK] [--date D.M.RRRR]"));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QString folder = QCoreApplication::applicationDirPath();
    QDate date = QDate::currentDate();
    // An option takes the following argument as its value and skips it with ++i. An option
    // standing last has no value and ends in usage, as does an unknown word. When an option is
    // repeated, the later value wins.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if ((a == u"--folder" || a == u"--date") && i + 1 < args.size()) {
            const QString value = args.at(++i);
            if (a == u"--folder") {
                folder = value;
            } else if (const auto d = dates::parse(value)) {
                date = *d;
            } else {
                printError(QStringLiteral("Chybný dátum: ") + value);
                return 2;
            }
        } else {
            return usage();
        }
    }
    // The closing slash matters because file names are appended to this string directly: "lib"
    // given in /srv becomes /srv/lib/, and the data folder /srv/lib/Data/.
    folder = QDir(folder).absolutePath() + u'/';
    if (!QFileInfo(folder).isDir()) {
        printError(QStringLiteral("Priečinok programu neexistuje: ") +
                   QDir::toNativeSeparators(folder));
        return 1;
    }

    const DatabaseSettings where = DatabaseSettings::read(folder);
    if (!where.error.isEmpty()) {
        printError(where.error);
        return 1;
    }
    StderrDialogs dialogs;
    try {
        const QString data = folder + QStringLiteral("Data/");
        // Declared before the record sets that refer to them, so they are destroyed after them.
        // Moving these into the branches below would leave the record sets with dangling
        // references.
        std::unique_ptr<store::Database> titlesDb, loansDb;
        if (where.engine == DatabaseSettings::Engine::Server) {
            QTextStream err(stderr);
            // One connection serves both databases. An empty result ends the run with 1, and err
            // is flushed when this block is left.
            const auto server = serverlogin::connect(where.connection, err);
            if (!server)
                return 1;
            titlesDb = std::make_unique<store::Database>(server, store::DbKind::Titles);
            loansDb = std::make_unique<store::Database>(server, store::DbKind::Loans);
        } else {
            titlesDb = std::make_unique<store::Database>(data + QStringLiteral("Knihy.mdb"),
                                                         store::DbKind::Titles,
                                                         store::Database::Mode::ForeignReadOnly);
            loansDb = std::make_unique<store::Database>(data + QStringLiteral("KnVyp.mdb"),
                                                        store::DbKind::Loans,
                                                        store::Database::Mode::ForeignReadOnly);
        }
        store::RecordSet titles(*titlesDb, QStringLiteral("Knihy"));
        store::RecordSet loans(*loansDb, QStringLiteral("Vypozicky"));
        exporting::ExportJob job;
        // The job only points to the record sets, so they must live until runExport has returned.
        job.titles = &titles;
        job.loans = &loans;
        job.settings = exporting::loadSettings(folder).values;
        job.programFolder = folder;
        job.dataFolder = data;
        job.workDate = date;
        job.time = QTime::currentTime();
        // The administration's loan period where the library keeps its text files.
        std::unique_ptr<store::DataFiles> texts;
        // Both kinds of storage are reached through the same DataFiles interface, so loanDays
        // needs no knowledge of the engine. The server variant works on the titles database's
        // connection, which is why that database must still be open here.
        if (where.engine == DatabaseSettings::Engine::Server)
            texts = std::make_unique<store::TableFiles>(*titlesDb,
                                                        store::TableFiles::RowLock::ForUpdate);
        else
            texts = std::make_unique<store::FolderFiles>(data);
        job.loanDays = loanDays(*texts);
        // runExport reports success as true, which has to be turned round into exit code 0.
        return exporting::runExport(job, dialogs) ? 0 : 1;
    } catch (const store::StoreError& e) {
        // A server failure is worded with the help of the connection string; a failure on the
        // files is shown with the error's own message.
        printError(where.engine == DatabaseSettings::Engine::Server
                       ? serverlogin::failureText(e, where.connection)
                       : e.message());
        return 1;
    }
}
