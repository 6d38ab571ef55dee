#include "support/FakeMainWindow.h"

#include "common/AccessKeys.h"
#include "common/Dates.h"

#include <QDir>
#include <QWidget>

namespace brelova::test {

using store::Database;
using store::DbKind;
using store::RecordSet;

FakeMainWindow::FakeMainWindow(QDate today) : m_clock(today), m_workDate(today)
{
    m_area = std::make_unique<QWidget>();
    m_area->resize(6915 / 15, 4575 / 15);
    // Access keys as the main window routes them: the page's controls, one press one action.
    QWidget* area = m_area.get();
    new AccessKeys(area, [area] { return area; }, {});
    m_titlesDb = std::make_unique<Database>(m_folder.dataFile("Knihy.mdb"), DbKind::Titles);
    m_borrowersDb = std::make_unique<Database>(m_folder.dataFile("KnUziv.mdb"), DbKind::Borrowers);
    m_loansDb = std::make_unique<Database>(m_folder.dataFile("KnVyp.mdb"), DbKind::Loans);
    m_titles = std::make_unique<RecordSet>(*m_titlesDb, QStringLiteral("Knihy"));
    m_titles->setIndex(QStringLiteral("Titul"));
    m_borrowers = std::make_unique<RecordSet>(*m_borrowersDb, QStringLiteral("Uzivatelia"));
    m_borrowers->setIndex(QStringLiteral("Priezvisko"));
    m_loans = std::make_unique<RecordSet>(*m_loansDb, QStringLiteral("Vypozicky"));
    m_loans->setIndex(QStringLiteral("RC"));
}

FakeMainWindow::~FakeMainWindow()
{
    // record sets before their files
    m_titles.reset();
    m_borrowers.reset();
    m_loans.reset();
    m_pupils.reset();
    m_teachers.reset();
}

QString FakeMainWindow::enableServer()
{
    const QString server = m_folder.path() + QStringLiteral("server");
    QDir().mkpath(server);
    m_folder.createDatabase(DbKind::Pupils, QStringLiteral("server/all.mdb"));
    m_folder.createDatabase(DbKind::Teachers, QStringLiteral("server/Standardy.mdb"));
    m_pupilsDb = std::make_unique<Database>(server + QStringLiteral("/all.mdb"), DbKind::Pupils,
                                            Database::Mode::ForeignReadOnly);
    m_teachersDb = std::make_unique<Database>(server + QStringLiteral("/Standardy.mdb"),
                                              DbKind::Teachers, Database::Mode::ForeignReadOnly);
    m_pupils = std::make_unique<RecordSet>(*m_pupilsDb, QStringLiteral("ziaci"));
    m_teachers = std::make_unique<RecordSet>(*m_teachersDb, QStringLiteral("Ucitelia"));
    m_serverPath = server;
    return server;
}

QString FakeMainWindow::useServer(std::unique_ptr<Database> pupils,
                                  std::unique_ptr<Database> teachers)
{
    const QString server = m_folder.path() + QStringLiteral("server");
    QDir().mkpath(server);
    m_pupilsDb = std::move(pupils);
    m_teachersDb = std::move(teachers);
    m_pupils = std::make_unique<RecordSet>(*m_pupilsDb, QStringLiteral("ziaci"));
    m_teachers = std::make_unique<RecordSet>(*m_teachersDb, QStringLiteral("Ucitelia"));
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
