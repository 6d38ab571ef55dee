#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

namespace brelova {

class Clock;
class Dialogs;
class frmPass;
class frm_MDI;

// The life of a run: the login window, after a good password the main window, after the main
// window the login window again with a fresh count of three tries; the run ends only from the
// login window.
class LoginLoop : public QObject
{
    Q_OBJECT
public:
    LoginLoop(const QString& programFolder, Dialogs& dialogs, const Clock& clock,
              QObject* parent = nullptr);
    ~LoginLoop() override;

    // Shows the first login window. False when the program must end at once (the message has
    // been shown).
    bool start();

    // What a good password does: the main window runs start-up, takes the user's name and
    // rights, and shows the start page. False when start-up failed; the login window stays.
    bool openMain(const QString& user, const std::array<bool, 6>& rights);

    // The login window while it is open, the main window while it is open.
    frmPass* login() const;
    frm_MDI* mainWindow() const;

Q_SIGNALS:
    // The program ends.
    void finished();

private:
    bool showLogin();
    void mainClosed();

    QString m_programFolder;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QPointer<frmPass> m_login;
    QPointer<frm_MDI> m_main;
};

} // namespace brelova
