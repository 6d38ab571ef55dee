#include "support/FakeMainWindow.h"

#include "common/Dates.h"

#include <QDir>
#include <QWidget>

namespace brelova::test {

using store::Database;
using store::DbKind;

FakeMainWindow::FakeMainWindow(QDate today)
    : m_clock(today), m_workDate(today), m_area(std::make_unique<QWidget>()),
      m_library(store::Library::open(m_folder.dataPath()))
{
    m_area->resize(6915 / 15, 4575 / 15);
}

FakeMainWindow::~FakeMainWindow() = default;

QString FakeMainWindow::enableServer()
{
    const QString server = m_folder.path() + QStringLiteral("server");
    QDir().mkpath(server);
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
