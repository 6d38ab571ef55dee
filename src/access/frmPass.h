#pragma once

#include "access/Hesla.h"
#include "access/PasswordHash.h"
#include "access/Rights.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelova {

class Dialogs;
class EditorKeys;
class RightsDatabase;
class ShadowLabel;

// The login window: the user picks a name, types a password, and a good password opens the
// main window with that user's rights. Three wrong passwords in one opening end the program.
//
// The window never deletes itself. After loggedIn() or endProgram() it is closed; the caller
// may call start() on it again for the next opening (a fresh count of three, a fresh list) or
// deleteLater() it from a slot — not delete it directly from inside the signal.
class frmPass : public QWidget
{
    Q_OBJECT
public:
    // openMain opens the main window (its start-up runs then) for that user and those rights;
    // it returns false when start-up failed, and the login window then stays open.
    using OpenMain = std::function<bool(const QString& user, const Rights& rights)>;
    frmPass(const QString& programFolder, Dialogs& dialogs, OpenMain openMain,
            QWidget* parent = nullptr);
    ~frmPass() override;

    // Opening steps: checks Hesla.inf and Brelova.mdb (message on failure), loads names, shows
    // the window. Returns false when the program must end (the message has been shown).
    bool start();

    // Replaces the password check (tests simulate a check that cannot run).
    void setPasswordChecker(PasswordChecker checker) { m_checker = std::move(checker); }
    // Wrong passwords so far in this opening.
    int failedAttempts() const { return m_failures; }

    // Controls, named as in the form.
    QComboBox* Combo1 = nullptr;
    QLineEdit* TextPassword1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdEnd = nullptr;
    ShadowLabel* Label1 = nullptr; // "Užívateľ:"
    ShadowLabel* Label2 = nullptr; // "Heslo:"
    QWidget* Frame1 = nullptr;     // the dark grey panel inside the black frame
    // The small area over the right end of Combo1 (its drop-down arrow).
    QWidget* ComboArrow = nullptr;

Q_SIGNALS:
    void endProgram(); // "x", the third wrong password
    void loggedIn();   // openMain returned true; the window has closed itself

public Q_SLOTS:
    // A click on Image1 or Enter in the password box.
    void verify();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void fillNames();
    void wrongPassword();
    void closeSelf();
    void failStart(const QString& reason);

    QString m_folder;
    Dialogs& m_dialogs;
    OpenMain m_openMain;
    PasswordChecker m_checker = checkPassword;
    std::optional<Hesla> m_table;
    std::unique_ptr<RightsDatabase> m_rights;
    EditorKeys* m_keys = nullptr;
    int m_failures = 0;
    bool m_busy = false;
    bool m_closingSelf = false;
};

} // namespace brelova
