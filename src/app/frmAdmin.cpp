/*
 * Runs the administration page, which covers the loan settings, the program's users with their
 * rights and passwords, and backup and restore. build creates and wires the widgets once, while
 * activate loads the data into them. m_settings holds the settings last read or successfully
 * written; changes are made on a copy and pass through storeSettings. Work on users shares one
 * rights database, opened on first need by openRights, with a fresh UserAdmin for each action. A
 * restore is just prepared here and then handed on through the restoreRequested signal.
 */
#include "app/frmAdmin.h"

#include "access/RightsDatabase.h"
#include "access/UserAdmin.h"
#include "app/Backup.h"
#include "common/Clock.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/Gui.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "common/ShadowLabel.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brelova {

using gui::placeTwips;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The rights as the start page names them, in button order.
const std::array<QString, 6> kRightNames = {
    QStringLiteral("Výpožičky kníh, ..."),
    QStringLiteral("Export do HTML"),
    QStringLiteral("Štatistika"),
    QStringLiteral("Konfigurácia kníh, ..."),
    QStringLiteral("Definovanie užívateľov"),
    QStringLiteral("Administrácia"),
};

QString quote(const QString& s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

// The label lets mouse events through, so it never catches a click meant for what lies under it.
// The parent owns it, as Qt does with child widgets, so callers need not delete it.
ShadowLabel* caption(const QString& text, QWidget* parent, int left, int top, int width)
{
    auto* l = new ShadowLabel(text, parent);
    l->setShadowOffsetTwips(15, 15);
    l->setTextColour(gui::kPageText);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeTwips(l, left, top, width, 285);
    return l;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, int left, int top,
                    int width)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    placeTwips(b, left, top, width, 330);
    return b;
}

// Sorts the stored value into three states, and the order of the tests matters: null or empty
// means no password, an Argon2id hash means a protected one, and whatever is left counts as old
// and asks for a new password. The value itself is never put on the page.
QString passwordState(const QVariant& heslo)
{
    if (heslo.isNull() || heslo.toString().isEmpty())
        return QStringLiteral("Heslo: nie je nastavené");
    if (isArgon2idHash(heslo.toString()))
        return QStringLiteral("Heslo: chránené");
    return QStringLiteral("Heslo: staré, nastav nové");
}

} // namespace

// The hash limits are kept because each UserAdmin, made anew for every action on users, is given
// them.
frmAdmin::frmAdmin(MainWindowState& state, QWidget* parent, HashLimits limits)
    : PageFrame(state, parent), m_limits(limits)
{
    setObjectName(QStringLiteral("frmAdmin"));
    build();
}

frmAdmin::~frmAdmin() = default;

// Positions and sizes are in twips and fixed, so moving one widget means checking its neighbours
// by hand. Being children of the page, the widgets are deleted with it.
void frmAdmin::build()
{
    setTitle(QStringLiteral("Administrácia"), 240, 120, 15, 30);
    placeLogo();

    Label1 = caption(QStringLiteral("Počet dní na výpožičku"), this, 240, 630, 2400);
    Label1->setObjectName(QStringLiteral("Label1"));
    TextDni = new QLineEdit(this);
    TextDni->setObjectName(QStringLiteral("TextDni"));
    TextDni->setAccessibleName(QStringLiteral("Počet dní na výpožičku"));
    gui::liftLengthLimit(TextDni);
    placeTwips(TextDni, 2700, 600, 600, 315);

    cmdUlozit = button(QStringLiteral("Uložiť na&stavenia"), "cmdUlozit", this, 3540, 593, 1800);

    Label3 = caption(QStringLiteral("Názov knižnice"), this, 240, 1020, 2400);
    Label3->setObjectName(QStringLiteral("Label3"));
    TextNazov = new QLineEdit(this);
    TextNazov->setObjectName(QStringLiteral("TextNazov"));
    TextNazov->setAccessibleName(QStringLiteral("Názov knižnice"));
    gui::liftLengthLimit(TextNazov);
    placeTwips(TextNazov, 2700, 990, 4035, 315);

    auto* users = caption(QStringLiteral("Užívatelia programu a ich práva"), this, 240, 1440, 4000);
    users->setObjectName(QStringLiteral("Label4"));
    ListUziv = new ListBox(this);
    ListUziv->setObjectName(QStringLiteral("ListUziv"));
    ListUziv->setAccessibleName(QStringLiteral("Užívatelia programu"));
    placeTwips(ListUziv, 240, 1740, 1920, 1860);

    // The index i ties together the name in kRightNames, the box in ChckPravo and the entry in a
    // user's rights, so the three must keep the same order. Rows are 270 twips apart: the last box
    // starts at 1740 + 5 * 270 = 3090 and ends at 3345, just above LabHeslo at 3390.
    for (int i = 0; i < 6; ++i) {
        auto* c = new QCheckBox(kRightNames[size_t(i)], this);
        c->setObjectName(QStringLiteral("ChckPravo(%1)").arg(i));
        gui::setColours(c, gui::kPageBack, gui::kPageText);
        // Styles that paint a check box's label on its button colour keep the page's too.
        QPalette pal = c->palette();
        pal.setColor(QPalette::Button, gui::kPageBack);
        pal.setColor(QPalette::ButtonText, gui::kPageText);
        c->setPalette(pal);
        placeTwips(c, 2280, 1740 + i * 270, 2760, 255);
        // The clicked signal comes from the user's action and not from setChecked, so filling the
        // boxes in showUser does not write rights back to the database.
        connect(c, &QCheckBox::clicked, this, [this, i] { ChckPravo_Click(i); });
        ChckPravo[size_t(i)] = c;
    }
    LabHeslo = new QLabel(this);
    LabHeslo->setObjectName(QStringLiteral("LabHeslo"));
    gui::setColours(LabHeslo, gui::kPageBack, gui::kPageText);
    LabHeslo->setAutoFillBackground(false);
    placeTwips(LabHeslo, 2280, 3390, 2700, 255);

    cmdPridat = button(QStringLiteral("&Pridať"), "cmdPridat", this, 5160, 1740, 1320);
    cmdOdstranit = button(QStringLiteral("O&dstrániť"), "cmdOdstranit", this, 5160, 2115, 1320);
    cmdHeslo = button(QStringLiteral("Nové hes&lo"), "cmdHeslo", this, 5160, 2490, 1320);

    cmdZaloha = button(QStringLiteral("&Záloha"), "cmdZaloha", this, 240, 3780, 1200);
    cmdObnova = button(QStringLiteral("O&bnova"), "cmdObnova", this, 1560, 3780, 1200);
    LabZaloha = new QLabel(this);
    LabZaloha->setObjectName(QStringLiteral("LabZaloha"));
    gui::setColours(LabZaloha, gui::kPageBack, gui::kPageText);
    LabZaloha->setAutoFillBackground(false);
    LabZaloha->setWordWrap(true);
    placeTwips(LabZaloha, 240, 4170, 4200, 375);

    connect(cmdUlozit, &QPushButton::clicked, this, &frmAdmin::cmdUlozit_Click);
    // Enter in either field does the same as the button and saves both values together.
    connect(TextDni, &QLineEdit::returnPressed, this, &frmAdmin::cmdUlozit_Click);
    connect(TextNazov, &QLineEdit::returnPressed, this, &frmAdmin::cmdUlozit_Click);
    connect(cmdPridat, &QPushButton::clicked, this, &frmAdmin::cmdPridat_Click);
    connect(cmdOdstranit, &QPushButton::clicked, this, &frmAdmin::cmdOdstranit_Click);
    connect(cmdHeslo, &QPushButton::clicked, this, &frmAdmin::cmdHeslo_Click);
    connect(cmdZaloha, &QPushButton::clicked, this, &frmAdmin::cmdZaloha_Click);
    connect(cmdObnova, &QPushButton::clicked, this, &frmAdmin::cmdObnova_Click);
    // Moving through the list refreshes the boxes, the password state and the buttons that act on
    // the selected user.
    connect(ListUziv, &ListBox::currentRowChanged, this, &frmAdmin::showUser);

    setTabOrder(TextDni, TextNazov);
    setTabOrder(TextNazov, cmdUlozit);
    setTabOrder(cmdUlozit, ListUziv);
    // Each call places a widget right after the one before it, so `last` must move along with
    // every step. The chain runs from the list through the six rights and the buttons to the
    // page's close button.
    QWidget* last = ListUziv;
    for (QCheckBox* c : ChckPravo) {
        setTabOrder(last, c);
        last = c;
    }
    // The buttons are cast to QWidget* because a braced list in a range-for needs one common
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(cmdPridat), static_cast<QWidget*>(cmdOdstranit),
                       static_cast<QWidget*>(cmdHeslo), static_cast<QWidget*>(cmdZaloha),
                       static_cast<QWidget*>(cmdObnova), static_cast<QWidget*>(closeButton())}) {
        setTabOrder(last, w);
        last = w;
    }
}

// The settings are read before showSettings, which displays m_settings. The selected name is taken
// before the list is refilled, so the same user stays selected if still there.
void frmAdmin::activate()
{
    m_settings = AdminSettings::read(state().files());
    showSettings();
    fillUsers(selectedUser());
    TextDni->setFocus();
}

void frmAdmin::showSettings()
{
    TextDni->setText(QString::number(m_settings.loanDays));
    TextNazov->setText(m_settings.libraryName);
    LabZaloha->setText(QStringLiteral("Zálohy sa ukladajú do: ") +
                       QDir::toNativeSeparators(backupParent()));
}

// An empty backupFolder means that no folder was chosen yet, and the default derived from the data
// path is used instead.
QString frmAdmin::backupParent() const
{
    return m_settings.backupFolder.isEmpty() ? backup::defaultParent(state().LabDataPath())
                                             : m_settings.backupFolder;
}

// m_settings is replaced only after a successful write. After a failure it still holds the former
// values, so later copies of it do not carry the refused change along.
void frmAdmin::storeSettings(const AdminSettings& s)
{
    const textfile::WriteResult w = s.write(state().files());
    if (w) {
        m_settings = s;
        return;
    }
    // A character the file cannot hold is named in the message, because the user can remove it;
    // other failures show the error text of the write.
    if (!w.badCharacter.isEmpty())
        state().dialogs().message(QStringLiteral("Znak %1 sa do súboru Admin.inf nedá zapísať; "
                                                 "nastavenia zostali bez zmeny.")
                                      .arg(quote(w.badCharacter)),
                                  Dialogs::Icon::Warning);
    else
        state().dialogs().message(QStringLiteral("Nastavenia sa nepodarilo uložiť do súboru "
                                                 "Admin.inf; zostali bez zmeny.") +
                                      kCrLf + w.error,
                                  Dialogs::Icon::Warning);
}

// --- settings ---------------------------------------------------------------------------------

void frmAdmin::cmdUlozit_Click()
{
    // Nothing is written when the number of days is refused, not even a changed library name. The
    // former number returns to the field and is selected, ready to be typed over.
    const std::optional<int> days = AdminSettings::parseLoanDays(TextDni->text());
    if (!days) {
        state().dialogs().message(
            QStringLiteral("Počet dní na výpožičku musí byť celé číslo od %1 do %2.")
                    .arg(AdminSettings::kMinLoanDays)
                    .arg(AdminSettings::kMaxLoanDays) +
                kCrLf + QStringLiteral("Ostáva %1.").arg(m_settings.loanDays),
            Dialogs::Icon::Warning);
        TextDni->setText(QString::number(m_settings.loanDays));
        TextDni->setFocus();
        TextDni->selectAll();
        return;
    }
    // Starting from a copy keeps the settings that have no field on this page, such as the backup
    // folder.
    AdminSettings s = m_settings;
    s.loanDays = *days;
    s.libraryName = TextNazov->text().trimmed();
    storeSettings(s);
    // The fields are filled again from m_settings, so a name typed with blanks around it appears
    // trimmed, as it was stored.
    showSettings();
    state().setHelpText(QStringLiteral("Nastavenia sú uložené."));
}

// --- users and rights -------------------------------------------------------------------------

bool frmAdmin::openRights()
{
    // An open database is reused, so callers may ask before every action at little cost. After a
    // failure m_rights stays empty and the next call tries to open it again.
    if (m_rights)
        return true;
    const QString path = QDir(state().programFolder()).filePath(RightsDatabase::fileName());
    QString why;
    try {
        m_rights = std::make_unique<RightsDatabase>(path, store::Database::Mode::ForeignWritable);
        return true;
    } catch (const store::OpenError& e) {
        // An Access file gets its own message, since its users are managed in another program;
        // other reasons for a refused opening share the general one.
        why = e.reason() == store::OpenError::Reason::JetFile
                  ? QStringLiteral("Brelova.mdb je databáza Access, ktorú spravuje administrácia "
                                   "MOVA; užívateľov a ich práva v nej mení program "
                                   "administrácie.")
                  : QStringLiteral("Databázu prístupových práv Brelova.mdb sa nepodarilo otvoriť "
                                   "na zápis; užívateľov tu teraz nie je možné spravovať.");
    } catch (const store::StoreError&) {
        why = QStringLiteral("Databázu prístupových práv Brelova.mdb sa nepodarilo otvoriť na "
                             "zápis; užívateľov tu teraz nie je možné spravovať.");
    }
    // Said once while the page is open, not at every activation.
    if (!m_rightsRefused)
        state().dialogs().message(why, Dialogs::Icon::Warning);
    // Set after the test above, so the first failure is shown and later ones are silent. Adding is
    // switched off here, while showUser switches off the other user buttons because no user can be
    // found.
    m_rightsRefused = true;
    cmdPridat->setEnabled(false);
    return false;
}

// Refills the list and selects the given user, or the first one when that name is not there. With
// the names A, B and C, asking for B selects row 1 and asking for D selects row 0; an empty list
// gives row -1. When the names cannot be read, the list is left empty.
void frmAdmin::fillUsers(const QString& select)
{
    QStringList names;
    if (openRights()) {
        try {
            names = m_rights->names();
        } catch (const store::StoreError& e) {
            state().dialogs().message(QStringLiteral("Databázu prístupových práv sa nepodarilo "
                                                     "prečítať.") +
                                          kCrLf + store::storeErrorText(e),
                                      Dialogs::Icon::Warning);
        }
    }
    ListUziv->setItems(names);
    const int row = int(names.indexOf(select));
    ListUziv->setCurrentRow(row >= 0 ? row : (names.isEmpty() ? -1 : 0));
    // Called directly as well, because the row number can be the same as before the refill while
    // the user or the stored rights behind it have changed.
    showUser(ListUziv->currentRow());
}

QString frmAdmin::selectedUser() const
{
    return ListUziv->currentText();
}

// Reads the user from the database each time, so the page shows what is stored and not what was
// last clicked. With no row, no open database or a failed read there is no user: the boxes are
// cleared and disabled, the password text is emptied and the two buttons are off. m_showingUser
// makes ChckPravo_Click ignore anything that arrives meanwhile.
void frmAdmin::showUser(int row)
{
    m_showingUser = true;
    std::optional<RightsDatabase::User> user;
    if (row >= 0 && m_rights) {
        try {
            user = m_rights->find(ListUziv->item(row));
        } catch (const store::StoreError&) {
        }
    }
    for (size_t i = 0; i < ChckPravo.size(); ++i) {
        ChckPravo[i]->setChecked(user && user->rights[i]);
        ChckPravo[i]->setEnabled(bool(user));
    }
    LabHeslo->setText(user ? passwordState(user->heslo) : QString());
    cmdOdstranit->setEnabled(bool(user));
    cmdHeslo->setEnabled(bool(user));
    m_showingUser = false;
}

// Returns both entries as typed, without comparing them here; they go on to UserAdmin as a pair.
// Cancelling either question gives nullopt, which callers take as giving up the whole action.
std::optional<std::pair<QString, QString>> frmAdmin::askPassword(const QString& name)
{
    const auto first =
        state().dialogs().secret(QStringLiteral("Heslo pre užívateľa %1:").arg(quote(name)));
    if (!first)
        return std::nullopt;
    const auto second = state().dialogs().secret(QStringLiteral("Heslo ešte raz:"));
    if (!second)
        return std::nullopt;
    return std::make_pair(*first, *second);
}

void frmAdmin::cmdPridat_Click()
{
    if (!openRights())
        return;
    const auto name = state().dialogs().input(QStringLiteral("Meno nového užívateľa:"), QString());
    if (!name)
        return;
    try {
        UserAdmin admin(*m_rights, state().programFolder(), m_limits);
        admin.setActingUser(state().LabUziv());
        // The name is checked before the password is asked for, so nobody types a password twice
        // for a name that is then refused.
        UserAdmin::Result r = admin.checkNewName(*name);
        if (r) {
            const auto typed = askPassword(*name);
            if (!typed)
                return;
            // Rights{} has every right off, so a new user can do nothing until boxes are ticked.
            r = admin.add(*name, typed->first, typed->second, Rights{});
        }
        // One test serves both steps: r holds the refusal of the name or, if that passed, the
        // result of adding.
        if (!r) {
            state().dialogs().message(r.text, Dialogs::Icon::Warning);
            return;
        }
        // Selecting the new user lets the boxes apply to that name at once, as the help text
        // suggests.
        fillUsers(*name);
        state().setHelpText(QStringLiteral("Užívateľ %1 je pridaný, zatiaľ bez práv. Práva mu daj "
                                           "zaškrtnutím.")
                                .arg(quote(*name)));
    } catch (const store::StoreError& e) {
        state().dialogs().message(QStringLiteral("Užívateľa sa nepodarilo pridať; nič sa "
                                                 "nezmenilo.") +
                                      kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Warning);
    }
}

void frmAdmin::cmdOdstranit_Click()
{
    const QString name = selectedUser();
    // An empty name means that nothing is selected, and then the database is not even opened.
    if (name.isEmpty() || !openRights())
        return;
    try {
        UserAdmin admin(*m_rights, state().programFolder(), m_limits);
        admin.setActingUser(state().LabUziv());
        // A removal that would be refused is said at once, not after the question.
        if (UserAdmin::Result r = admin.checkRemoval(name); !r) {
            state().dialogs().message(r.text, Dialogs::Icon::Warning);
            return;
        }
        if (!state().dialogs().ask(QStringLiteral("Odstrániť užívateľa %1?").arg(quote(name))))
            return;
        if (UserAdmin::Result r = admin.remove(name); !r) {
            state().dialogs().message(r.text, Dialogs::Icon::Warning);
            return;
        }
    } catch (const store::StoreError& e) {
        state().dialogs().message(QStringLiteral("Užívateľa sa nepodarilo odstrániť; nič sa "
                                                 "nezmenilo.") +
                                      kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Warning);
    }
    fillUsers();
}

void frmAdmin::cmdHeslo_Click()
{
    const QString name = selectedUser();
    if (name.isEmpty() || !openRights())
        return;
    const auto typed = askPassword(name);
    // Cancelling leaves the stored password as it was.
    if (!typed)
        return;
    try {
        UserAdmin admin(*m_rights, state().programFolder(), m_limits);
        admin.setActingUser(state().LabUziv());
        if (UserAdmin::Result r = admin.setPassword(name, typed->first, typed->second); !r) {
            state().dialogs().message(r.text, Dialogs::Icon::Warning);
            return;
        }
        state().dialogs().message(QStringLiteral("Užívateľ %1 má nové heslo.").arg(quote(name)));
    } catch (const store::StoreError& e) {
        state().dialogs().message(QStringLiteral("Heslo sa nepodarilo uložiť; nič sa "
                                                 "nezmenilo.") +
                                      kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Warning);
    }
    // Reached after a success and after a storage error, but not after a refusal. Reading the user
    // again brings LabHeslo in line with what is stored.
    fillUsers(name);
}

// The index of the clicked box is not needed, because the rights are always stored as a whole set
// taken from all the boxes.
void frmAdmin::ChckPravo_Click(int)
{
    const QString name = selectedUser();
    if (m_showingUser || name.isEmpty() || !openRights())
        return;
    // If box 0 was already ticked and box 2 is clicked now, the set stored is true, false, true,
    // false, false, false.
    Rights rights{};
    for (size_t k = 0; k < rights.size(); ++k)
        rights[k] = ChckPravo[k]->isChecked();
    try {
        UserAdmin admin(*m_rights, state().programFolder(), m_limits);
        admin.setActingUser(state().LabUziv());
        if (UserAdmin::Result r = admin.setRights(name, rights); !r)
            state().dialogs().message(r.text, Dialogs::Icon::Warning);
        else
            state().setHelpText(QStringLiteral("Zmenené práva platia od ďalšieho prihlásenia "
                                               "užívateľa %1.")
                                    .arg(quote(name)));
    } catch (const store::StoreError& e) {
        state().dialogs().message(QStringLiteral("Práva sa nepodarilo uložiť; nič sa "
                                                 "nezmenilo.") +
                                      kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Warning);
    }
    // What is stored, also after a refusal.
    showUser(ListUziv->currentRow());
}

// --- backup and restore -----------------------------------------------------------------------

void frmAdmin::cmdZaloha_Click()
{
    const auto folder = state().dialogs().openFolder(
        QStringLiteral("Priečinok, do ktorého sa uloží záloha"), backupParent());
    if (!folder)
        return;
    const QString parent = QDir::cleanPath(*folder);
    // Both paths are cleaned before the comparison, so a trailing '/' alone does not count as a
    // new folder and does not cause a write.
    if (parent != QDir::cleanPath(backupParent())) {
        // The copy comes from m_settings and not from the fields, so choosing a folder does not
        // store loan days or a name that were typed but not saved.
        AdminSettings s = m_settings;
        s.backupFolder = parent;
        storeSettings(s);
        showSettings();
    }
    const QDateTime now(state().clock().today(), state().clock().now());
    // The backup goes to the folder just chosen even if remembering it in the settings failed,
    // since `parent` is used and not backupParent(). The databases behind three of the record sets
    // are passed to serverTables, whose result goes into the same backup.
    const backup::Result r =
        backup::make(state().LabDataPath(), state().files(), parent, now, false,
                     backup::serverTables(state().Data1().database(), state().Data4().database(),
                                          state().Data5().database()));
    if (!r) {
        state().dialogs().message(r.message, Dialogs::Icon::Warning);
        return;
    }
    state().dialogs().message(QStringLiteral("Záloha je hotová, v priečinku") + kCrLf +
                                  QDir::toNativeSeparators(r.folder),
                              Dialogs::Icon::Information);
}

void frmAdmin::cmdObnova_Click()
{
    const auto folder = state().dialogs().openFolder(
        QStringLiteral("Záloha, z ktorej sa obnovia údaje"), backupParent());
    if (!folder)
        return;
    // The backup is staged before the question, so one that cannot be used is refused before the
    // user has to decide. From here on a staged folder exists that must be either discarded or
    // handed over.
    const backup::Result staged = backup::stage(*folder, state().LabDataPath());
    if (!staged) {
        state().dialogs().message(staged.message, Dialogs::Icon::Warning);
        return;
    }
    const QDateTime taken = backup::takenAt(*folder);
    // The time has no leading zero on the hour, for example 9:05:07. A backup whose time cannot be
    // told can still be restored; the question then says that the date is unknown.
    const QString when = taken.isValid() ? dates::text(taken.date()) + QStringLiteral(" o ") +
                                               taken.time().toString(QStringLiteral("H:mm:ss"))
                                         : QStringLiteral("neznámeho dátumu");
    const bool yes = state().dialogs().ask(
        QStringLiteral("Obnoviť údaje zo zálohy z %1?").arg(when) + kCrLf + kCrLf +
        QStringLiteral("Súčasné údaje knižnice budú nahradené údajmi zo zálohy; čo sa zapísalo "
                       "po nej, v obnovených údajoch nebude. Súčasné údaje sa odložia do "
                       "priečinka Data-pred-obnovou-… vedľa priečinka Data.") +
        kCrLf + kCrLf + QStringLiteral("Program sa potom vráti k prihláseniu."));
    if (!yes) {
        // After a No the staged folder has no further use and nobody else knows of it, so it is
        // removed here.
        backup::discard(staged.folder);
        return;
    }
    // The page replaces no data itself. Whoever receives the signal takes over the staged folder,
    // which is no longer discarded here.
    Q_EMIT restoreRequested(staged.folder);
}

} // namespace brelova
