#pragma once

#include "access/PasswordHash.h"
#include "access/Rights.h"
#include "common/AdminSettings.h"
#include "common/PageFrame.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelova {

class ListBox;
class RightsDatabase;
class ShadowLabel;

// The administration page: the loan period and the library's name (Admin.inf), the program's
// users with their six rights, a new user, a new password, removing a user, and the backup and
// restore of the library's data. Users and rights are written through UserAdmin, the same code
// as brelova-users, with the lock-out rules of the logged-in user.
class frmAdmin : public PageFrame
{
    Q_OBJECT
public:
    frmAdmin(MainWindowState& state, QWidget* parent = nullptr,
             HashLimits limits = HashLimits::program());
    ~frmAdmin() override;

    void activate() override;

    // Controls, named as on the form.
    ShadowLabel* Label1 = nullptr; // "Počet dní na výpožičku"
    ShadowLabel* Label3 = nullptr; // "Názov knižnice"
    QLineEdit* TextDni = nullptr;
    QLineEdit* TextNazov = nullptr;
    QPushButton* cmdUlozit = nullptr;
    ListBox* ListUziv = nullptr;
    std::array<QCheckBox*, 6> ChckPravo{};
    QLabel* LabHeslo = nullptr;
    QPushButton* cmdPridat = nullptr;
    QPushButton* cmdOdstranit = nullptr;
    QPushButton* cmdHeslo = nullptr;
    QPushButton* cmdZaloha = nullptr;
    QPushButton* cmdObnova = nullptr;
    QLabel* LabZaloha = nullptr;

public Q_SLOTS:
    void cmdUlozit_Click();
    void cmdPridat_Click();
    void cmdOdstranit_Click();
    void cmdHeslo_Click();
    void ChckPravo_Click(int i);
    void cmdZaloha_Click();
    void cmdObnova_Click();

Q_SIGNALS:
    // The librarian confirmed a restore: `staged` is the checked copy of the backup, ready to
    // take the data folder's place once every database is closed.
    void restoreRequested(const QString& staged);

private:
    void build();
    void showSettings();
    // (Re)reads the users; keeps the selection on `select` when given.
    void fillUsers(const QString& select = {});
    void showUser(int row);
    QString selectedUser() const;
    bool openRights();
    // The password typed twice; nullopt for Cancel.
    std::optional<std::pair<QString, QString>> askPassword(const QString& name);
    QString backupParent() const;
    void storeSettings(const AdminSettings& s);

    HashLimits m_limits;
    AdminSettings m_settings;
    std::unique_ptr<RightsDatabase> m_rights;
    bool m_showingUser = false;
    bool m_rightsRefused = false;
};

} // namespace brelova
