// The export page driven as a user does: its settings file, boxes, palette, dialogs and help.

#include "ExportFixture.h"
#include "common/AdminSettings.h"
#include "export/frmExportHTML.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace brelova::test {

using namespace exporting;

namespace {

// One setting per line in the order of the boxes: the two paths, four colours, then the numbers.
const QByteArray kDefaults = "zadaj cestu\r\nzadaj cestu\r\n#FFFFFF\r\n#CCCCCC\r\n#000000\r\n"
                             "#000000\r\n2\r\n1\r\n1\r\n\r\n";

} // namespace

struct ExportPage : ExportFixture
{
    std::unique_ptr<frmExportHTML> page;

    // The page works on the main window owned by the base fixture, so it has to go first.
    ~ExportPage() override { page.reset(); }

    QString settingsFile() const { return mw.programFolder() + QStringLiteral("ExportHTML.inf"); }

    // Follows the order a page goes through in the program: built, shown, then activated. Focus
    // and key events need an active window, hence the wait before activate. The returned reference
    // is valid until closeByX or the next open.
    frmExportHTML& open()
    {
        page = std::make_unique<frmExportHTML>(mw, mw.pageArea());
        mw.pageArea()->show();
        page->show();
        QApplication::setActiveWindow(mw.pageArea());
        EXPECT_TRUE(QTest::qWaitForWindowActive(mw.pageArea()));
        page->activate();
        return *page;
    }
    // The page's own "x": unload, then the main window lets it go.
    void closeByX()
    {
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        page.reset();
    }
    // Box n holds setting n: 0 the template, 1 the target, 2 and 3 the background colours, 4 and 5
    // the text colours belonging to them.
    QLineEdit* box(int n) const { return page->Text1[size_t(n)]; }
    void focus(int n)
    {
        QTest::mouseClick(box(n), Qt::LeftButton);
        // Lets the page react to the new focus, such as showing or hiding the palette, before
        // anything is checked.
        QApplication::processEvents();
    }
    QColor back(int n) const { return box(n)->palette().color(QPalette::Base); }
    QColor fore(int n) const { return box(n)->palette().color(QPalette::Text); }
    void clickSwatch(int i) { QTest::mouseClick(page->P[size_t(i)], Qt::LeftButton); }
};

TEST_F(ExportPage, FirstUseWritesTheDefaultsAndAnExportAtOnceFindsNoTemplate)
{
    // Without a title the run would end with the message about an empty catalogue.
    addTitle(0, QStringLiteral("Kniha"));
    // With this flag the page exports by itself, with no click.
    mw.setLabExportHtmlEnd(QStringLiteral("True"));
    open();
    EXPECT_EQ(readBytes(settingsFile()), kDefaults);
    // Loading and activating with the flag set: two exports.
    EXPECT_EQ(mw.scripted().messages(),
              QStringList(2, QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu.")));
    for (int n = 0; n < kSettingCount; ++n)
        EXPECT_EQ(box(n)->text(), defaultSettings()[size_t(n)]);
    // At the start the table frame is shown; the palette and the help stay hidden until asked for.
    EXPECT_FALSE(page->Picture1->isVisible());
    EXPECT_FALSE(page->Frame2->isVisible());
    EXPECT_TRUE(page->Frame1->isVisible());
}

TEST_F(ExportPage, TypedTextsComeBackAfterReopeningAndAShortFileKeepsTheDefaults)
{
    // Three lines only: a template, an empty target and one colour. The empty line is kept as an
    // empty path, while the settings after the third line take their defaults.
    writeBytes(settingsFile(), "C:\\web\\sablona.htm\r\n\r\n#ffff00\r\n");
    open();
    EXPECT_EQ(box(0)->text(), QStringLiteral("C:\\web\\sablona.htm"));
    EXPECT_EQ(box(1)->text(), QString());
    EXPECT_EQ(box(2)->text(), QStringLiteral("#ffff00"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("#CCCCCC"));
    focus(6);
    // What is typed replaces the text of a box just entered: "2" becomes "0", not "20".
    QTest::keyClicks(box(6), QStringLiteral("0"));
    focus(4);
    QTest::keyClicks(box(4), QStringLiteral("#00ff00"));
    // Moving on to another box is what turns the colour typed in box 4 into upper case.
    focus(7);
    EXPECT_EQ(box(4)->text(), QStringLiteral("#00FF00")); // upper case on leaving the box
    closeByX();
    // Closing writes all settings, not only the edited ones. Box 2 was loaded as "#ffff00" and
    // never entered, yet it is saved in upper case.
    EXPECT_EQ(readBytes(settingsFile()),
              QByteArray("C:\\web\\sablona.htm\r\n\r\n#FFFF00\r\n#CCCCCC\r\n#00FF00\r\n#000000\r\n"
                         "0\r\n1\r\n1\r\n\r\n"));
    open();
    EXPECT_EQ(box(4)->text(), QStringLiteral("#00FF00"));
    EXPECT_EQ(box(6)->text(), QStringLiteral("0"));
}

TEST_F(ExportPage, APaletteColourPaintsItsGroupAndTypingTurnsTheBoxWhite)
{
    open();
    // Entering a colour box swaps the table frame for the palette, set level with that box.
    focus(2);
    EXPECT_TRUE(page->Picture1->isVisible());
    EXPECT_FALSE(page->Frame1->isVisible());
    EXPECT_EQ(page->Picture1->y(), box(2)->y());
    EXPECT_EQ(page->paletteTarget(), 2);
    // Pins the colour that the next checks rely on; the swatch gives it in lower case and the box
    // takes it in upper case.
    ASSERT_EQ(frmExportHTML::swatchText(2), QStringLiteral("#ffc0c0"));
    clickSwatch(2);
    EXPECT_EQ(box(2)->text(), QStringLiteral("#FFC0C0"));
    EXPECT_EQ(back(2), QColor(0xff, 0xc0, 0xc0));
    // Boxes 2 and 4 form a group, so a background picked for 2 also appears behind the text colour
    // in 4.
    EXPECT_EQ(back(4), QColor(0xff, 0xc0, 0xc0));
    // After a pick the focus goes on to the export button, and the palette gives way to the table
    // frame.
    EXPECT_TRUE(page->cmdExport->hasFocus());
    EXPECT_FALSE(page->Picture1->isVisible());
    EXPECT_TRUE(page->Frame1->isVisible());

    // A text colour previews on the background box of its group.
    focus(5);
    EXPECT_EQ(page->Picture1->y(), box(5)->y());
    clickSwatch(7); // #ff0000
    EXPECT_EQ(box(5)->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(fore(5), QColor(Qt::red));
    EXPECT_EQ(fore(3), QColor(Qt::red));

    focus(2);
    // Puts the cursor behind the text, so that the letter does not replace the whole colour.
    QTest::keyClick(box(2), Qt::Key_End);
    QTest::keyClicks(box(2), QStringLiteral("F"));
    EXPECT_EQ(back(2), QColor(Qt::white));
    // Typing resets only the box typed in; its partner keeps the colour picked earlier.
    EXPECT_EQ(back(4), QColor(0xff, 0xc0, 0xc0));
    EXPECT_FALSE(page->Picture1->isVisible());
    EXPECT_TRUE(page->Frame1->isVisible());

    // The crossed swatch stands for no colour: one blank.
    focus(3);
    clickSwatch(19);
    EXPECT_EQ(box(3)->text(), QStringLiteral(" "));

    // A path box puts the table frame back, so the palette never writes into it.
    focus(4);
    EXPECT_TRUE(page->Picture1->isVisible());
    focus(0);
    EXPECT_FALSE(page->Picture1->isVisible());
    EXPECT_TRUE(page->Frame1->isVisible());
}

TEST_F(ExportPage, EnterGoesThroughTheBoxesInTheirOrderToExport)
{
    open();
    focus(0);
    for (int n = 1; n < kSettingCount; ++n) {
        // The key goes to whatever has the focus, not to a named box, so a wrong step shows at
        // once and carries on into the next round.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), box(n)) << n;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), page->cmdExport);
    // Enter on the focused button exports: the catalogue is empty.
    QTest::keyClick(page->cmdExport, Qt::Key_Return);
    // The default paths are unusable as well, yet the empty catalogue is what gets reported: that
    // check comes before the one on the paths.
    EXPECT_EQ(mw.scripted().messages(),
              QStringList{QStringLiteral("Databáza kníh je prázdna. Nemám čo exportovať.")});
}

TEST_F(ExportPage, TheFileDialogsFillTheBoxesAndAChosenTargetIsEmptiedAtOnce)
{
    open();
    writeBytes(pagePath(MainPage), "stary katalog");
    // The answer has to be ready before the click, since the dialog opens and closes within it.
    mw.scripted().answerFile(templatePath());
    QTest::mouseClick(page->cmdSablona, Qt::LeftButton);
    EXPECT_EQ(box(0)->text(), templatePath());
    // No file means the dialog was cancelled, and the box keeps its path.
    mw.scripted().answerFile(std::nullopt);
    QTest::mouseClick(page->cmdSablona, Qt::LeftButton);
    EXPECT_EQ(box(0)->text(), templatePath());

    mw.scripted().answerFile(pagePath(MainPage));
    QTest::mouseClick(page->cmdCiel, Qt::LeftButton);
    EXPECT_EQ(box(1)->text(), pagePath(MainPage));
    // Choosing a target already reduces the file to one line break, before any export. That is why
    // the refusal further down has to come before the emptying.
    EXPECT_EQ(readBytes(pagePath(MainPage)), QByteArray("\r\n"));
    // File dialogs are recorded along with the messages: two for the template and one for the
    // target.
    ASSERT_EQ(mw.scripted().shown().size(), 3u);
    for (const auto& shown : mw.scripted().shown())
        EXPECT_EQ(shown.text, QStringLiteral("Sablona.html"));

    // A database chosen by mistake is refused and left whole.
    const QByteArray db = readBytes(mw.folder().dataFile(QStringLiteral("KnVyp.mdb")));
    mw.scripted().clear();
    mw.scripted().answerFile(mw.folder().dataFile(QStringLiteral("KnVyp.mdb")));
    QTest::mouseClick(page->cmdCiel, Qt::LeftButton);
    EXPECT_EQ(mw.scripted().messages(),
              QStringList{QStringLiteral("Nemáš správne definovanú cieľovú cestu.")});
    EXPECT_EQ(box(1)->text(), pagePath(MainPage));
    EXPECT_EQ(readBytes(mw.folder().dataFile(QStringLiteral("KnVyp.mdb"))), db);

    // With both set, "&Export" writes the pages.
    addTitle(0, QStringLiteral("Kniha"));
    // Forgets the refusal above, so the check for silence covers this export alone.
    mw.scripted().clear();
    QTest::mouseClick(page->cmdExport, Qt::LeftButton);
    EXPECT_TRUE(mw.scripted().shown().empty());
    EXPECT_TRUE(readBytes(pagePath(MainPage)).contains("<Tbody>"));
    EXPECT_TRUE(readBytes(pagePath(DescriptionsPage)).contains("<a name="));
}

TEST_F(ExportPage, TheHelpFrameShowsTheMarkerThatCannotBeChanged)
{
    open();
    QTest::mouseClick(page->cmdPomoc, Qt::LeftButton);
    ASSERT_TRUE(page->Frame2->isVisible());
    EXPECT_EQ(page->Frame2->title(), QStringLiteral(" Pomoc pri tvorbe šablóny "));
    EXPECT_EQ(page->Frame2->pos(), QPoint(8, 8));
    page->Text2->setFocus();
    QApplication::processEvents();
    // Entering the box selects the whole marker, ready to copy. It also makes the typing below a
    // strict trial, since in an editable box the first key would replace everything.
    EXPECT_EQ(page->Text2->selectedText(), QStringLiteral("<!-- Export MOVA HTML -->"));
    QTest::keyClicks(page->Text2, QStringLiteral("abc"));
    QTest::keyClick(page->Text2, Qt::Key_Backspace);
    EXPECT_EQ(page->Text2->text(), QStringLiteral("<!-- Export MOVA HTML -->"));
    QTest::mouseClick(page->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(page->Frame2->isVisible());
}

TEST_F(ExportPage, EveryControlHasAnAccessibleName)
{
    open();
    // The palette and the help are hidden after opening; they are shown so that their controls are
    // questioned in the state a user meets them in.
    page->Picture1->show();
    page->Frame2->show();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Labels, unnamed widgets and Qt's own inner helpers, whose names begin with qt_, are not
        // controls of the page.
        if (qobject_cast<QLabel*>(w) || w->objectName().isEmpty() ||
            w->objectName().startsWith(u"qt_"))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        // A group only holds other controls and is not operated itself.
        if (a->role() == QAccessible::Grouping)
            continue;
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->objectName().toStdString();
    }
}

} // namespace brelova::test

namespace brelova::test {

TEST_F(ExportPage, TheDueDateFollowsTheAdministrationsLoanPeriod)
{
    const qint64 id = addTitle(0, QStringLiteral("Kniha"));
    addLoan(id, QStringLiteral("Kniha"), QStringLiteral("1.3.2003"));
    // Saved before the page opens, because the page takes its paths from the settings file when it
    // loads.
    ASSERT_EQ(saveSettings(mw.folder().path(), settings()), QString());
    AdminSettings admin;
    // 21 days from 1.3.2003 gives 22.3.2003; the default of ten would give 11.3.2003.
    admin.loanDays = 21;
    ASSERT_TRUE(admin.write(mw.files()));
    open();
    QTest::mouseClick(page->cmdExport, Qt::LeftButton);
    EXPECT_TRUE(mw.scripted().shown().empty());
    const QByteArray main = readBytes(pagePath(MainPage));
    EXPECT_TRUE(main.contains("22.3.2003"));
    EXPECT_FALSE(main.contains("11.3.2003"));
}

} // namespace brelova::test
