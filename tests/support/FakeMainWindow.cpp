/*
 * Gives page tests a main window state on a real library, kept in a temporary folder's files or on
 * a test server. The constructor reads the environment to choose between them and opens the
 * library accordingly. Afterwards the library can be reopened with its text files in a table, or
 * be given two school databases, which also sets the server path that pages see.
 */
#include "support/FakeMainWindow.h"

#include "common/AccessKeys.h"
#include "common/Dates.h"

#include <QDir>
#include <QWidget>

namespace brelova::test {

using store::Database;
using store::DbKind;

// The initialisers rely on the declaration order: m_folder and m_server exist before m_library is
// opened on one of them. Destruction runs the other way, so the library goes first.
FakeMainWindow::FakeMainWindow(QDate today)
    : m_clock(today), m_workDate(today), m_area(std::make_unique<QWidget>()),
      m_server(serverEngine() ? TestServer::make() : nullptr),
      m_library(m_server ? openOnServer() : store::Library::open(m_folder.dataPath()))
{
    // With no server available the library has just been opened on the files; throwing keeps a run
    // meant for the server from quietly testing those.
    if (serverEngine() && !m_server)
        throw std::runtime_error("BRELOVA_TEST_ENGINE=server needs BRELOVA_TEST_PG");
    m_area->resize(6915 / 15, 4575 / 15);
    // Access keys as the main window routes them: the page's controls, one press one action.
    QWidget* area = m_area.get();
    new AccessKeys(area, [area] { return area; }, {});
}

FakeMainWindow::~FakeMainWindow() = default;

std::unique_ptr<store::Library> FakeMainWindow::openOnServer()
{
    // The records on the server; the text files stay in Data, where the page tests look at
    // their bytes (the server's table of them has its own tests).
    const auto c = m_server->connect();
    store::Library::Files f;
    f.titles = std::make_unique<Database>(c, DbKind::Titles);
    f.borrowers = std::make_unique<Database>(c, DbKind::Borrowers);
    f.loans = std::make_unique<Database>(c, DbKind::Loans);
    f.texts = std::make_unique<store::FolderFiles>(m_folder.dataPath());
    return std::make_unique<store::Library>(std::move(f));
}

bool FakeMainWindow::serverEngine()
{
    return qEnvironmentVariable("BRELOVA_TEST_ENGINE") == QLatin1String("server");
}

std::unique_ptr<Database> FakeMainWindow::elsewhere(DbKind kind) const
{
    if (m_server)
        return std::make_unique<Database>(m_server->connect(), kind);
    return std::make_unique<Database>(m_folder.dataFile(store::databaseDef(kind).fileName), kind);
}

void FakeMainWindow::keepTextFilesInTable()
{
    // The old library is let go before its database files are opened again. References taken
    // earlier from library() or the Data methods are invalid from here on.
    m_library.reset();
    store::Library::Files f;
    for (auto [kind, db] :
         {std::pair{DbKind::Titles, &f.titles}, std::pair{DbKind::Borrowers, &f.borrowers},
          std::pair{DbKind::Loans, &f.loans}})
        *db = std::make_unique<Database>(m_folder.dataPath() + store::databaseDef(kind).fileName,
                                         kind);
    f.titles->exec(store::TableFiles::createStatement(QStringLiteral("BLOB")));
    // TableFiles is given the Database object itself, which stays where it is when the pointers in
    // f are moved into the library.
    f.texts =
        std::make_unique<store::TableFiles>(*f.titles, store::TableFiles::RowLock::Transaction);
    m_library = std::make_unique<store::Library>(std::move(f));
}

QString FakeMainWindow::enableServer()
{
    // No slash is added, so path() has to end in one for this to be the folder that
    // createDatabase() fills below.
    const QString server = m_folder.path() + QStringLiteral("server");
    QDir().mkpath(server);
    // Both files have to exist before they are opened below, since that is done read-only.
    m_folder.createDatabase(DbKind::Pupils, QStringLiteral("server/all.mdb"));
    m_folder.createDatabase(DbKind::Teachers, QStringLiteral("server/Standardy.mdb"));
    m_library->attachServer(
        std::make_unique<Database>(server + QStringLiteral("/all.mdb"), DbKind::Pupils,
                                   Database::Mode::ForeignReadOnly),
        std::make_unique<Database>(server + QStringLiteral("/Standardy.mdb"), DbKind::Teachers,
                                   Database::Mode::ForeignReadOnly));
    m_serverPath = server;
    return server;
}

QString FakeMainWindow::useServer(std::unique_ptr<Database> pupils,
                                  std::unique_ptr<Database> teachers)
{
    const QString server = m_folder.path() + QStringLiteral("server");
    QDir().mkpath(server);
    // The library takes over both databases; the folder made above only gives LabServerPath() a
    // real place to name.
    m_library->attachServer(std::move(pupils), std::move(teachers));
    m_serverPath = server;
    return server;
}

QString FakeMainWindow::LblDatum() const
{
    return dates::text(m_workDate);
}

QString FakeMainWindow::LblSkRok() const
{
    return dates::schoolYear(m_workDate);
}

void FakeMainWindow::setHelpText(const QString& text)
{
    m_help = text;
    m_helpHistory << text;
    m_helpVisible = true;
}

} // namespace brelova::test
