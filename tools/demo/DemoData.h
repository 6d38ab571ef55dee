#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <stdexcept>

namespace brelova::demo {

struct Options
{
    QString folder; // the program folder; its Data subfolder is filled
    int titles = 2000;
    int borrowers = 400;
    int loans = 8000;
    quint64 seed = 1;
    QDate today;        // the last day of the made-up history
    bool force = false; // replace the records of databases that hold some
    QString connection; // a PostgreSQL server to fill instead of the folder
};

struct Summary
{
    int titles = 0;
    int borrowers = 0;
    int loans = 0;
    int openLoans = 0;
    int discardedTitles = 0;
    int discardedBorrowers = 0;
    int counters[3] = {0, 0, 0}; // ID0 books, ID1 CDs, ID2 periodicals
    QStringList notes;           // what the user should know (lists kept, loans left out)
};

// A failure to report to the user as it is.
class DemoError : public std::runtime_error
{
public:
    explicit DemoError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Fills the Data folder of options.folder: creates the folder and the three library
// databases when missing, refuses databases that hold records unless options.force, then
// writes the titles, borrowers and loans (one transaction per table), the code counter file
// id.inf and the lists periodika.inf and vydavatel.inf. The data depends only on the counts,
// the seed and options.today. Throws DemoError or store::StoreError.
Summary fill(const Options& options);

// Fills the server of options.connection with the same records and files that fill() writes
// into a folder for the same options: made in a temporary folder, then copied onto the
// server as brelova-migrate --to-server does (one transaction, counts checked, a server with
// records refused unless options.force). Returns the exit code; the copy's messages go to
// `out` and `err`.
int fillServer(const Options& options, Summary& summary, QTextStream& out, QTextStream& err);

struct ParseResult
{
    std::optional<Options> options; // set when the arguments are good
    bool help = false;              // --help was asked for
    QString error;                  // why the arguments are refused
};

// Reads the command line without the program name; `today` is the default of --date.
ParseResult parseArguments(const QStringList& args, QDate today);
QString usage();

} // namespace brelova::demo
