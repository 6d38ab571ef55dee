/*
 * Works the administration page through its own controls and checks what really got stored. The
 * fixture prepares a rights database with one user who has all six rights; openPage starts the
 * main window as that user and brings the page to the front. Results are read from the scripted
 * dialogs, from the files, and through login(), which runs the login form on the same folder.
 * Answers must be queued before the click that asks for them, in the order of the questions. The
 * last two tests follow a backup and restore, and the closing of the window, up to the request for
 * a new login.
 */
#include "AppFixture.h"

#include "access/RightsDatabase.h"
#include "access/UserAdmin.h"
#include "access/frmPass.h"
#include "app/Backup.h"
#include "app/frmAdmin.h"
#include "app/frmInfo.h"
#include "common/AdminSettings.h"
#include "common/ListBox.h"
#include "common/ShadowLabel.h"
#include "store/DataFiles.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace brelova::test {
namespace {

// The flags stand in the order of ChckPravo: ticking boxes 0 and 2 gives {true, false, true,
// false, false, false}. The last one, index 5, is the administration right.
constexpr Rights kAll{true, true, true, true, true, true};
const QString kJana = QStringLiteral("Jana Nováková");

class AdminPageTest : public AppTest
{
protected:
    // EXPECT is used because a fatal gtest assertion cannot stand in a constructor. The database
    // object is local, so it is gone before a test opens or overwrites the file. The minimum hash
    // limits keep the deliberately slow password hashing short.
    AdminPageTest()
    {
        QFile::copy(QStringLiteral(BRELOVA_SOURCE_DIR "/src/access/Hesla.inf"),
                    folder.file(QStringLiteral("Hesla.inf")));
        store::createDatabaseFile(store::DbKind::Rights, folder.file(RightsDatabase::fileName()));
        RightsDatabase db(rightsFile(), store::Database::Mode::ForeignWritable);
        EXPECT_TRUE(UserAdmin(db, folder.path(), HashLimits::minimum())
                        .add(kJana, QStringLiteral("jana1"), QStringLiteral("jana1"), kAll));
    }
    QString rightsFile() const { return folder.file(RightsDatabase::fileName()); }

    // The main window after Jana's login, with the administration page in front.
    frmAdmin* openPage()
    {
        main = startedMain(kAll, kJana);
        // Cleared between start-up and the click on the page's button, so that a message given
        // while the page opens is still counted by the test.
        dialogs.clear();
        main->cmd(5)->click();
        // The cast gives null when another page is in front. A function with a return value cannot
        // use ASSERT, so callers check the pointer themselves.
        auto* page = qobject_cast<frmAdmin*>(main->frontPage());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // What the login does with that name and password: nullopt for "Nesprávne heslo.".
    std::optional<Rights> login(const QString& user, const QString& password)
    {
        // The login gets its own dialogs, which keeps its refusal out of the messages a test
        // compares for the page.
        ScriptedDialogs loginDialogs;
        std::optional<Rights> got;
        // The callback runs when the login accepts the user. If it never runs, got stays empty and
        // the check below demands exactly one message, the refusal.
        frmPass w(folder.path(), loginDialogs, [&](const QString& u, const Rights& r) {
            EXPECT_EQ(u, user);
            got = r;
            return true;
        });
        EXPECT_TRUE(w.start());
        w.Combo1->setEditText(user);
        w.TextPassword1->setText(password);
        QTest::keyClick(w.TextPassword1, Qt::Key_Return);
        if (!got) {
            EXPECT_EQ(loginDialogs.messages(), QStringList{QStringLiteral("Nesprávne heslo.")});
        }
        return got;
    }

    // The overload is chosen by the static type of the pointer, so a check box must be passed as
    // QCheckBox*; as a plain QWidget* it would be clicked in its middle.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // On the box itself: a check box reacts on its box and its text, not its whole width.
    static void click(QCheckBox* c)
    {
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    }
    static void select(frmAdmin* page, const QString& user)
    {
        // indexOf gives -1 for a name that is not listed. The ASSERT then leaves this helper only;
        // the calling test goes on.
        const int row = int(page->ListUziv->items().indexOf(user));
        ASSERT_GE(row, 0) << user.toStdString();
        page->ListUziv->setCurrentRow(row);
    }
    // Uses key events instead of setText, so the field treats the text as typed by a user.
    // Selecting and deleting first makes sure nothing of the old value remains.
    static void retype(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

    // The filter is case-sensitive and matches the form "Zálohu" of the failure message. It leaves
    // out the closing export's message, and would also miss the success text, which begins with
    // "Záloha".
    QStringList backupMessages() const
    {
        return dialogs.messages().filter(QStringLiteral("Zálohu"));
    }

    // Being a member of the derived class, the window is destroyed before the folder, dialogs and
    // clock of the base class that it was built with.
    std::unique_ptr<frm_MDI> main;
};

TEST_F(AdminPageTest, ShowsItsCaptionsAndEveryControlHasAName)
{
    frmAdmin* page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Label1->text(), QStringLiteral("Počet dní na výpožičku"));
    EXPECT_EQ(page->Label3->text(), QStringLiteral("Názov knižnice"));
    EXPECT_EQ(page->TextDni->text(), QStringLiteral("10"));
    EXPECT_EQ(page->ListUziv->items(), QStringList{kJana});
    EXPECT_EQ(page->ListUziv->currentRow(), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(page->ChckPravo[size_t(i)]->isChecked()) << i;
        // The captions must equal the main window's own tags, so the two lists cannot drift apart.
        EXPECT_EQ(page->ChckPravo[size_t(i)]->text(), main->tag(i));
    }
    EXPECT_EQ(page->LabHeslo->text(), QStringLiteral("Heslo: chránené"));
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Hidden widgets and those that cannot take the focus are skipped; the rest must have an
        // accessible name that is more than blanks.
        if (!w->isVisibleTo(page) || !w->focusPolicy())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->objectName().toStdString();
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AdminPageTest, TheLoanPeriodIsRefusedAt0And366AndStoredWithTheLibraryName)
{
    frmAdmin* page = openPage();
    ASSERT_TRUE(page);
    const QString file = AdminSettings::path(main->LabDataPath());
    // One value below the range, one above it and one that is no number. Each must bring the field
    // back to the stored 10 and leave the settings file uncreated, so a refusal writes nothing at
    // all.
    for (const char* typed : {"0", "366", "x"}) {
        retype(page->TextDni, QLatin1String(typed));
        click(page->cmdUlozit);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral("Počet dní na výpožičku musí byť celé číslo od 1 do "
                                             "365.\r\nOstáva 10.")})
            << typed;
        EXPECT_EQ(page->TextDni->text(), QStringLiteral("10"));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(main->loanDays(), 10);
        // Without this the second round would also see the message of the first and the exact
        // comparison would fail.
        dialogs.clear();
    }

    retype(page->TextDni, QStringLiteral("21"));
    page->TextNazov->setText(QStringLiteral("Knižnica ZŠ Ľubochňa"));
    // Return in the name field saves both values, just as cmdUlozit does.
    QTest::keyClick(page->TextNazov, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(main->loanDays(), 21);
    EXPECT_EQ(main->libraryName(), QStringLiteral("Knižnica ZŠ Ľubochňa"));
    // The file is in Windows-1250: 9E is ž, 8A is Š, BC is Ľ and F2 is ň. The literal is split
    // before the last "a" because a hex escape takes in all hex digits that follow, and "\xf2a"
    // would be read as one number. startsWith leaves room for further settings after these two.
    EXPECT_TRUE(
        readBytes(file).startsWith("PocetDni=21\r\nNazovKniznice=Kni\x9enica Z\x8a \xbcuboch\xf2"
                                   "a\r\n"));

    // 365 is the last day that fits; a refused value after it keeps 365.
    retype(page->TextDni, QStringLiteral("365"));
    click(page->cmdUlozit);
    retype(page->TextDni, QStringLiteral("366"));
    click(page->cmdUlozit);
    EXPECT_EQ(main->loanDays(), 365);
    EXPECT_EQ(page->TextDni->text(), QStringLiteral("365"));
    dialogs.clear();

    // The about box opens with the library's name.
    main->Image1_Click();
    ASSERT_NE(main->infoBox(), nullptr);
    EXPECT_TRUE(main->infoBox()->Label1->text().startsWith(
        QStringLiteral("Knižnica ZŠ Ľubochňa\r\nTento program je súčasťou MOVA\r\n")))
        << main->infoBox()->Label1->text().toStdString();
    main->infoBox()->close();

    // A page opened anew shows what is stored.
    QTest::mouseClick(page->closeButton(), Qt::LeftButton);
    // The closed page is only marked for deletion. Delivering the deferred deletes removes it, so
    // that the next click has to build a new page from the stored settings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->cmd(5)->click();
    page = qobject_cast<frmAdmin*>(main->frontPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->TextDni->text(), QStringLiteral("365"));
    EXPECT_EQ(page->TextNazov->text(), QStringLiteral("Knižnica ZŠ Ľubochňa"));
}

TEST_F(AdminPageTest, UsersAddedRepasswordedAndRemovedThroughThePageAsTheLoginSeesThem)
{
    frmAdmin* page = openPage();
    ASSERT_TRUE(page);
    const QString eva = QStringLiteral("Eva Malá");

    // A user named twice, and passwords that differ, change nothing.
    dialogs.answerInput(kJana);
    click(page->cmdPridat);
    dialogs.answerInput(eva);
    dialogs.answerInput(QStringLiteral("heslo1"));
    dialogs.answerInput(QStringLiteral("heslo2"));
    click(page->cmdPridat);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{UserAdmin::text(UserAdmin::Refusal::Exists, kJana),
                           UserAdmin::text(UserAdmin::Refusal::PasswordsDiffer, eva)}));
    EXPECT_EQ(page->ListUziv->items(), QStringList{kJana});
    dialogs.clear();

    dialogs.answerInput(eva);
    dialogs.answerInput(QStringLiteral("heslo1"));
    dialogs.answerInput(QStringLiteral("heslo1"));
    click(page->cmdPridat);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // Password boxes never show what is typed.
    for (const auto& s : dialogs.shown())
        if (s.text.startsWith(QStringLiteral("Heslo"))) {
            EXPECT_EQ(s.kind, ScriptedDialogs::Kind::Secret);
        }
    EXPECT_EQ(page->ListUziv->items(), (QStringList{kJana, eva}));
    // The new user must be the selected one, because the clicks on the rights and on cmdHeslo
    // below act on the selection.
    EXPECT_EQ(page->ListUziv->currentText(), eva);
    // The password was set as "heslo1" and is accepted in capitals, so its case does not count. A
    // new user starts without rights.
    EXPECT_EQ(login(eva, QStringLiteral("HESLO1")), Rights{});

    // A right is stored by the click itself, without cmdUlozit; the login right after reads it
    // from the database.
    click(page->ChckPravo[0]);
    click(page->ChckPravo[2]);
    EXPECT_EQ(login(eva, QStringLiteral("heslo1")),
              (Rights{true, false, true, false, false, false}));
    click(page->ChckPravo[2]);
    EXPECT_EQ(login(eva, QStringLiteral("heslo1")),
              (Rights{true, false, false, false, false, false}));
    // The stored password is a hash, never the password or its scrambled text.
    {
        RightsDatabase db(rightsFile(), store::Database::Mode::ForeignReadOnly);
        EXPECT_TRUE(isArgon2idHash(db.find(eva)->heslo.toString()));
    }
    // Searches the raw bytes of the whole file, so a plain password left anywhere outside the
    // field would be found too.
    EXPECT_FALSE(readBytes(rightsFile()).contains("heslo1"));

    dialogs.clear();
    dialogs.answerInput(QStringLiteral("nové2"));
    dialogs.answerInput(QStringLiteral("nové2"));
    click(page->cmdHeslo);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Užívateľ „Eva Malá“ má nové heslo.")});
    // The new password replaces the old one, while the rights given before stay as they were.
    EXPECT_EQ(login(eva, QStringLiteral("heslo1")), std::nullopt);
    EXPECT_EQ(login(eva, QStringLiteral("nové2")),
              (Rights{true, false, false, false, false, false}));

    dialogs.clear();
    // A declined question must leave the list alone; only the second click, answered with yes,
    // removes the user.
    dialogs.answerAsk(false);
    click(page->cmdOdstranit);
    EXPECT_EQ(page->ListUziv->items(), (QStringList{kJana, eva}));
    dialogs.answerAsk(true);
    click(page->cmdOdstranit);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Odstrániť užívateľa „Eva Malá“?"));
    EXPECT_EQ(page->ListUziv->items(), QStringList{kJana});
    EXPECT_EQ(login(eva, QStringLiteral("nové2")), std::nullopt);
    EXPECT_EQ(login(kJana, QStringLiteral("jana1")), Rights(kAll));
}

TEST_F(AdminPageTest, NobodyRemovesHimselfOrTakesHisOwnAdministrationRight)
{
    frmAdmin* page = openPage();
    ASSERT_TRUE(page);
    select(page, kJana);
    click(page->cmdOdstranit);
    // Refused at once: no question whose "Áno" would only lead to the refusal.
    EXPECT_EQ(dialogs.texts(),
              QStringList{UserAdmin::text(UserAdmin::Refusal::RemovesSelf, kJana)});
    click(page->ChckPravo[5]);
    EXPECT_EQ(dialogs.messages().last(),
              UserAdmin::text(UserAdmin::Refusal::TakesOwnAdministration, kJana));
    EXPECT_TRUE(page->ChckPravo[5]->isChecked()) << "the box shows what is stored";
    EXPECT_EQ(page->ListUziv->items(), QStringList{kJana});
    // The login confirms that neither refused action reached the database.
    EXPECT_EQ(login(kJana, QStringLiteral("jana1")), Rights(kAll));
}

TEST_F(AdminPageTest, AnUnusableRightsDatabaseIsSaidOnceAndLeftAsItWas)
{
    // Overwrites the database made by the fixture before the main window starts, so the page meets
    // 5000 bytes that are no database.
    writeBytes(rightsFile(), QByteArray(5000, 'x'));
    frmAdmin* page = openPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("Brelova.mdb")));
    EXPECT_FALSE(page->cmdPridat->isEnabled());
    EXPECT_FALSE(page->cmdOdstranit->isEnabled());
    EXPECT_FALSE(page->ChckPravo[0]->isEnabled());
    // Going to another page and back must return the same page object without repeating its
    // message.
    main->cmd(4)->click();
    main->cmd(5)->click();
    EXPECT_EQ(main->frontPage(), page);
    EXPECT_EQ(dialogs.messages().size(), 1);
    // The settings still work.
    retype(page->TextDni, QStringLiteral("7"));
    click(page->cmdUlozit);
    EXPECT_EQ(main->loanDays(), 7);
    // Saving the settings must not touch the unusable file: it still holds the same 5000 bytes,
    // neither repaired nor recreated.
    EXPECT_EQ(readBytes(rightsFile()), QByteArray(5000, 'x'));
}

TEST_F(AdminPageTest, ABackupRestoredThroughThePageReplacesTheDataAndGoesBackToTheLogin)
{
    frmAdmin* page = openPage();
    ASSERT_TRUE(page);
    // Titles added before and after the backup tell the two states apart: one record belongs to
    // the backup, two to the data that the restore replaces.
    addTitle(main->Data1(), QStringLiteral("Pred zálohou"));
    const QString usb = folder.rootPath() + QStringLiteral("usb");
    dialogs.answerFile(usb);
    click(page->cmdZaloha);
    // The name comes from the fixed clock, 15 October 2003 at 10:00:00, so it can be computed here
    // and compared with the folder the page reports.
    const QString made = usb + u'/' + backup::folderName(QDateTime(clock.today(), clock.now()));
    ASSERT_EQ(dialogs.messages(), QStringList{QStringLiteral("Záloha je hotová, v priečinku\r\n") +
                                              QDir::toNativeSeparators(made)});
    EXPECT_EQ(AdminSettings::read(main->files()).backupFolder, usb) << "remembered";
    EXPECT_TRUE(page->LabZaloha->text().endsWith(QDir::toNativeSeparators(usb)));

    addTitle(main->Data1(), QStringLiteral("Po zálohe"));
    dialogs.clear();
    // Declined: nothing changes.
    dialogs.answerFile(made);
    dialogs.answerAsk(false);
    click(page->cmdObnova);
    // The restore starts looking in the folder remembered from the backup.
    EXPECT_EQ(dialogs.lastFolder(), usb);
    EXPECT_TRUE(dialogs.texts().last().startsWith(
        QStringLiteral("Obnoviť údaje zo zálohy z 15.10.2003 o 10:00:00?\r\n\r\n")))
        << dialogs.texts().last().toStdString();
    // Events are processed after the declined question as well as after the accepted one, so that
    // anything the click has posted has run before the result is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->Data1().recordCount(), 2);

    QSignalSpy toLogin(main.get(), &frm_MDI::loginRequested);
    dialogs.clear();
    dialogs.answerFile(made);
    dialogs.answerAsk(true);
    click(page->cmdObnova);
    QCoreApplication::processEvents();
    ASSERT_EQ(toLogin.count(), 1);
    // The replaced data folder is renamed with the time of the restore, which under the fixed
    // clock is the same as that of the backup.
    const QString aside = folder.path() + QStringLiteral("Data-pred-obnovou-2003-10-15-100000");
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Údaje sú obnovené zo zálohy. Predchádzajúce údaje sú "
                                         "odložené v priečinku\r\n") +
                          QDir::toNativeSeparators(aside)});
    EXPECT_TRUE(main->closingDone());
    // The window has to go before its database files are opened directly below.
    main.reset();

    {
        // The restored data holds the one title from before the backup; the folder put aside still
        // holds both.
        store::Database now(folder.dataFile(QStringLiteral("Knihy.mdb")), store::DbKind::Titles);
        EXPECT_EQ(store::RecordSet(now, QStringLiteral("Knihy")).recordCount(), 1);
        store::Database before(aside + QStringLiteral("/Knihy.mdb"), store::DbKind::Titles);
        EXPECT_EQ(store::RecordSet(before, QStringLiteral("Knihy")).recordCount(), 2);
    }
    // No automatic backup of the replaced data was made at this closing.
    EXPECT_EQ(QDir(usb).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(made).fileName()});
    // The next login opens the restored records.
    dialogs.clear();
    main = startedMain(kAll, kJana);
    EXPECT_EQ(main->Data1().recordCount(), 1);
}

TEST_F(AdminPageTest, EveryClosingKeepsTheDaysBackupAndAFailureNeverStopsIt)
{
    main = startedMain(kAll, kJana);
    dialogs.clear();
    addTitle(main->Data1(), QStringLiteral("Dom v stráni"));
    QSignalSpy toLogin(main.get(), &frm_MDI::loginRequested);
    main->close();
    EXPECT_EQ(toLogin.count(), 1);
    // Only the closing export speaks (it has no template here); the backup is silent.
    EXPECT_EQ(backupMessages(), QStringList{}) << dialogs.messages().join(u'|').toStdString();
    // With no folder chosen, the closing backup goes to Zaloha inside the program folder.
    const QString parent = folder.path() + QStringLiteral("Zaloha");
    EXPECT_EQ(QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Zaloha-2003-10-15-100000")});
    main.reset();

    // A picked folder that cannot be written: a message, and the login comes back all the same.
    writeBytes(folder.rootPath() + QStringLiteral("subor"), "x");
    AdminSettings s;
    s.backupFolder = folder.rootPath() + QStringLiteral("subor");
    store::FolderFiles texts(folder.dataPath());
    // The settings are written straight to the data folder while no window is open, and the window
    // started next reads them.
    ASSERT_TRUE(s.write(texts));
    main = startedMain(kAll, kJana);
    dialogs.clear();
    QSignalSpy again(main.get(), &frm_MDI::loginRequested);
    main->close();
    // The failed backup is reported, yet the login is still requested exactly once.
    EXPECT_EQ(again.count(), 1);
    ASSERT_EQ(backupMessages().size(), 1);
    // After the export.
    EXPECT_TRUE(
        dialogs.messages().last().startsWith(QStringLiteral("Zálohu sa nepodarilo vytvoriť")));
}

} // namespace
} // namespace brelova::test
