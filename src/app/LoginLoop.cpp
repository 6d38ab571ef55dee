/*
 * Alternates between the login window and the main window and owns both through guarded pointers.
 * The login window calls openMain() on a good password; the main window's loginRequested leads to
 * mainClosed(), which shows a new login. Windows that emit a signal are deleted later, not inside
 * it.
 */
#include "app/LoginLoop.h"

#include "access/frmPass.h"
#include "app/frm_MDI.h"

namespace brelova {

LoginLoop::LoginLoop(const QString& programFolder, Dialogs& dialogs, const Clock& clock,
                     QObject* parent)
    : QObject(parent), m_programFolder(programFolder), m_dialogs(dialogs), m_clock(clock)
{
}

LoginLoop::~LoginLoop()
{
    delete m_main.data();
    delete m_login.data();
}

frmPass* LoginLoop::login() const
{
    return m_login.data();
}

frm_MDI* LoginLoop::mainWindow() const
{
    return m_main.data();
}

bool LoginLoop::start()
{
    return showLogin();
}

bool LoginLoop::showLogin()
{
    // A new login window each time: a fresh count of three tries.
    auto* login =
        new frmPass(m_programFolder, m_dialogs, [this](const QString& user, const Rights& rights) {
            return openMain(user, rights);
        });
    m_login = login;
    connect(login, &frmPass::endProgram, this, &LoginLoop::finished);
    connect(login, &frmPass::loggedIn, this, [this, login] {
        // The pointer is cleared only if it still names this window, so a newer login is not
        // forgotten.
        if (m_login == login)
            m_login = nullptr;
        login->deleteLater();
    });
    if (!login->start()) {
        m_login = nullptr;
        login->deleteLater();
        Q_EMIT finished();
        return false;
    }
    return true;
}

bool LoginLoop::openMain(const QString& user, const std::array<bool, 6>& rights)
{
    // A second main window is refused while one is open.
    if (m_main)
        return false;
    auto* main = new frm_MDI(m_programFolder, m_dialogs, m_clock);
    if (!main->startUp()) {
        delete main;
        return false;
    }
    m_main = main;
    // User and rights are set before begin(), so they are in place when it runs.
    main->setLabUziv(user);
    main->setRights(rights);
    connect(main, &frm_MDI::loginRequested, this, &LoginLoop::mainClosed);
    main->begin();
    return true;
}

void LoginLoop::mainClosed()
{
    frm_MDI* main = m_main;
    // Cleared before the login appears, because openMain() refuses while it is set.
    m_main = nullptr;
    // The login window comes before the main window goes, so the run never lacks a window.
    showLogin();
    if (main)
        main->deleteLater();
}

} // namespace brelova
