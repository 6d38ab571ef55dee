// Reminders for overdue loans: the letter from the loan panel and the sheets of the classes.

#include "LoansPageFixture.h"

#include "common/AdminSettings.h"
#include "common/ListBox.h"
#include "loans/Reminders.h"
#include "loans/frmVypozicky.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace brelova::test {

namespace {

const QString kRc = QStringLiteral("905512/1234");

// Three classes, the second with enough loans to run onto a second page.
std::vector<loans::ClassSheet> threeClasses()
{
    // Builds a borrower whose loans differ in title and code alone. The days late fit the dates:
    // from 11.9. to the head's date, 15.10., are 19 days in September and 15 in October, 34
    // together.
    auto pupil = [](const QString& priezvisko, int loans) {
        loans::OverdueBorrower b{QStringLiteral("Eva"), priezvisko, {}, {}, {}};
        for (int i = 0; i < loans; ++i)
            b.loans.push_back({QStringLiteral("Titul %1").arg(i), QStringLiteral("0-%1").arg(i),
                               QDate(2003, 9, 1), QDate(2003, 9, 11), 34});
        return b;
    };
    // The second class has 40 and 30 loans, 70 lines for one class. The empty class name stands
    // for borrowers without a class, who get a sheet of their own.
    return {{QStringLiteral("5.A"), {pupil(QStringLiteral("Nová"), 3)}},
            {QStringLiteral("6.B"),
             {pupil(QStringLiteral("Biela"), 40), pupil(QStringLiteral("Malá"), 30)}},
            {QString(), {pupil(QStringLiteral("Učiteľka"), 1)}}};
}

using Print = void (*)(QTextDocument&, QPagedPaintDevice&);

// The PDF a print of the class reminders makes, without its creation time.
QByteArray pdfOf(QTextDocument& doc, const Print& print, const QString& pages = {})
{
    // The buffer must be open before the writer is made, since the writer puts its bytes into it.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the bytes are read, so that the PDF is
        // complete by then.
        QPdfWriter pdf(&out);
        if (!pages.isEmpty())
            pdf.setPageRanges(QPageRanges::fromString(pages));
        print(doc, pdf);
    }
    QByteArray bytes = out.data();
    // The creation time can differ between two prints and would spoil a byte-by-byte comparison.
    // The cut runs from the slash to the closing bracket; the + 1 takes in the bracket itself.
    const qsizetype at = bytes.indexOf("/CreationDate (");
    if (at >= 0)
        bytes.remove(at, bytes.indexOf(')', at) + 1 - at);
    return bytes;
}

// Reads the number from the PDF's page tree: the first /Count after the line "/Type /Pages". The
// lazy group skips as few lines as it can, so a later /Count is not taken. Latin-1 turns each byte
// into one character, so binary parts do no harm to the search. Without a match the result is -1,
// which equals no count a test expects.
int pageCount(const QByteArray& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/Type /Pages\n(?:.*\n)*?/Count (\\d+)"))
            .match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Members are destroyed from last to first, so the page goes before the window and its tables. A
// test adds pupils and loans, opens the page, and then reads the document the page holds through
// reminder().
class Reminders : public testing::Test
{
protected:
    FakeMainWindow w; // working date 15.10.2003
    LoansData d{w};
    std::unique_ptr<frmVypozicky> page;
    // 0 means that no title exists yet. The first loan() makes one, and the test's other loans
    // share it.
    qint64 title = 0;

    void open() { page = openLoansPage(w); }
    // addBorrower() is given no class here, so an UPDATE sets it afterwards; run before the
    // borrower exists, it would change no row. The values stand in the order of the question
    // marks, class first.
    void pupil(const QString& rc, const QString& meno, const QString& priezvisko,
               const QString& trieda, const QString& uzi = QStringLiteral("Z"))
    {
        d.addBorrower(rc, meno, priezvisko, QStringLiteral(" "), uzi);
        w.borrowersDb().exec(QStringLiteral("UPDATE Uzivatelia SET Trieda = ? WHERE RC = ?"),
                             {trieda, rc});
    }
    // The loan keeps a title text of its own, so the loans can point to one title record and still
    // print different names. The code is made from that text, "K-Les" for Les, which makes a
    // printed line easy to trace to its loan.
    void loan(const QString& rc, const QString& titul, const QString& pozicane,
              const QString& vratene = QStringLiteral("0"))
    {
        if (!title)
            title = d.addTitle(0, QStringLiteral("x"), QStringLiteral("K"));
        d.addLoan(title, rc, 0, QString(QStringLiteral("K-") + titul), {}, vratene, pozicane,
                  titul);
    }
    // Finds the dialog by its object name below the page and gives nullptr when there is none. Its
    // parent owns it, so the caller must not delete it.
    QPrintPreviewDialog* preview() const
    {
        return page->findChild<QPrintPreviewDialog*>(QStringLiteral("reminderPreview"));
    }
};

TEST_F(Reminders, TheLetterListsTheOverdueLoansOnlyUnderTheLibrarysName)
{
    AdminSettings admin;
    admin.libraryName = QStringLiteral("Knižnica ZŠ Hlavná");
    // Written before the page is opened, so that the letter finds the library's name.
    ASSERT_TRUE(admin.write(w.files()));
    pupil(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"), QStringLiteral("5.A"));
    loan(kRc, QStringLiteral("Les"), QStringLiteral("1.10.2003"));
    loan(kRc, QStringLiteral("Hora"), QStringLiteral("4.10.2003"));
    loan(kRc, QStringLiteral("Rieka"), QStringLiteral("5.10.2003")); // due on the working date
    // A return date keeps a loan out of the letter, however long ago it was due.
    loan(kRc, QStringLiteral("Vrátená"), QStringLiteral("1.9.2003"), QStringLiteral("2.9.2003"));
    open();
    page->cmdM->click();
    page->Cmd[2]->click();
    EXPECT_TRUE(w.scripted().messages().isEmpty());
    ASSERT_NE(page->reminder(), nullptr);
    const QString text = page->reminder()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Knižnica ZŠ Hlavná\n"))) << text.toStdString();
    // The letter puts the first name before the surname; the class sheets have them the other way
    // round.
    EXPECT_TRUE(text.contains(QStringLiteral("Eva Nová, trieda 5.A")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dňa 15.10.2003 ")));
    // Title, code, loan date, due date and days late, parted by tabs. 1.10. plus ten days is
    // 11.10., and from there to 15.10. are 4 days. The \n pins the last column to exactly 4, not a
    // longer number that starts with it.
    EXPECT_TRUE(text.contains(QStringLiteral("Les\tK-Les\t1.10.2003\t11.10.2003\t4\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hora\tK-Hora\t4.10.2003\t14.10.2003\t1")));
    // Due on the working date means 0 days late, so this loan does not belong in the letter.
    EXPECT_FALSE(text.contains(QStringLiteral("Rieka")));
    EXPECT_FALSE(text.contains(QStringLiteral("Vrátená")));
    ASSERT_NE(preview(), nullptr);
    // The click has returned with the preview still open, so the page does not wait for the dialog
    // to close.
    EXPECT_TRUE(preview()->isVisible());
    // Closing the preview also lets go of the document, so its text has to be taken before this.
    preview()->close();
    EXPECT_EQ(page->reminder(), nullptr); // printed, it holds its glyphs
}

TEST_F(Reminders, NoOverdueLoanGivesTheMessageAndNoPreview)
{
    pupil(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"), QStringLiteral("5.A"));
    // The borrower has an open loan, but it is due on the working date, 15.10. An open loan alone
    // is not enough for a letter.
    loan(kRc, QStringLiteral("Rieka"), QStringLiteral("5.10.2003"));
    open();
    page->cmdM->click();
    page->Cmd[2]->click();
    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral("Užívateľ nemá žiadne výpožičky po termíne.")});
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(page->reminder(), nullptr);
}

TEST_F(Reminders, TheClassSheetsPutEachOverduePupilOnHisClasssPage)
{
    // The birth numbers 1 to 5 run in another order than the one expected in print, so sorting by
    // them alone would fail. As plain text "10.A" would come before "9.A"; the classes have to go
    // by the number in front.
    pupil(QStringLiteral("1"), QStringLiteral("Ján"), QStringLiteral("Čierny"),
          QStringLiteral("10.A"));
    pupil(QStringLiteral("2"), QStringLiteral("Eva"), QStringLiteral("Chalupová"),
          QStringLiteral("9.A"));
    pupil(QStringLiteral("3"), QStringLiteral("Ivan"), QStringLiteral("Hudec"),
          QStringLiteral("9.A"));
    pupil(QStringLiteral("4"), QStringLiteral("Mária"), QStringLiteral("Biela"),
          QStringLiteral("9.A"));
    // Has no class, and so belongs on the sheet headed "učitelia a ostatní", which comes last.
    pupil(QStringLiteral("5"), QStringLiteral("Peter"), QStringLiteral("Učiteľ"), QString(),
          QStringLiteral("U"));
    loan(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("1.10.2003"));
    loan(QStringLiteral("2"), QStringLiteral("B1"), QStringLiteral("1.10.2003"));
    loan(QStringLiteral("3"), QStringLiteral("C1"), QStringLiteral("1.10.2003"));
    loan(QStringLiteral("4"), QStringLiteral("D1"), QStringLiteral("10.10.2003")); // not late
    loan(QStringLiteral("5"), QStringLiteral("E1"), QStringLiteral("1.10.2003"));
    open();
    page->Option1[1]->click();
    page->cmdUpomienky->click();
    ASSERT_NE(page->reminder(), nullptr);
    const QString text = page->reminder()->toPlainText();
    // 9.A before 10.A; in 9.A Hudec before Chalupová (CH after H); Biela is not late.
    const QStringList order{QStringLiteral("trieda 9.A"),    QStringLiteral("Hudec Ivan"),
                            QStringLiteral("Chalupová Eva"), QStringLiteral("trieda 10.A"),
                            QStringLiteral("Čierny Ján"),    QStringLiteral("učitelia a ostatní"),
                            QStringLiteral("Učiteľ Peter")};
    // Each text must be found further on than the one before. A missing one gives -1, which cannot
    // be greater than at, so absence fails the check just as a wrong order does.
    qsizetype at = -1;
    for (const QString& s : order) {
        const qsizetype next = text.indexOf(s);
        EXPECT_GT(next, at) << s.toStdString();
        at = next;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Biela")));
    // A copy is laid out for counting, so the document the preview uses keeps its own page size.
    std::unique_ptr<QTextDocument> copy(page->reminder()->clone());
    copy->setPageSize(QSizeF(595, 842));
    // Three sheets, 9.A, 10.A and those without a class, each short enough for one page. Two pages
    // would mean that two of them share one.
    EXPECT_EQ(copy->pageCount(), 3);
    preview()->close();
}

TEST_F(Reminders, NamesakesOfAClassComeInBirthNumberOrder)
{
    // Added from the last birth number to the first, so that no order of reading passes.
    for (int n = 9; n >= 1; --n) {
        // n is a single digit, so the numbers sort as text just as they do by value, from
        // 900101/1234 to 900109/1234.
        const QString rc = QStringLiteral("90010%1/1234").arg(n);
        pupil(rc, QStringLiteral("Eva"), QStringLiteral("Nová"), QStringLiteral("5.A"));
        loan(rc, QStringLiteral("Titul%1").arg(n), QStringLiteral("1.10.2003"));
    }
    open();
    page->Option1[1]->click();
    page->cmdUpomienky->click();
    ASSERT_NE(page->reminder(), nullptr);
    const QString text = page->reminder()->toPlainText();
    // Compares neighbours, 1 with 2 up to 8 with 9. The tab marks the end of the title's column.
    for (int n = 1; n < 9; ++n)
        EXPECT_LT(text.indexOf(QStringLiteral("Titul%1\t").arg(n)),
                  text.indexOf(QStringLiteral("Titul%1\t").arg(n + 1)))
            << n;
    preview()->close();
}

// The reminders print as QTextDocument::print prints them (margins, page breaks, page numbers),
// again when the preview asks a second time.
TEST(RemindersPrint, LooksAsTheDocumentsOwnPrint)
{
    const loans::ReminderHead head{QStringLiteral("Knižnica"), QDate(2003, 10, 15)};
    // The expected print comes from a document of its own with the same content, so neither print
    // can work on a layout the other has left behind.
    const auto own = loans::classRemindersDocument(head, threeClasses());
    // A lambda that captures nothing turns into the plain function pointer that pdfOf() takes.
    const QByteArray expected =
        pdfOf(*own, [](QTextDocument& d, QPagedPaintDevice& p) { d.print(&p); });
    // One page for 5.A, two for 6.B and one for the sheet without a class. This makes sure the
    // comparison covers a page break inside a class, not just those between classes.
    EXPECT_EQ(pageCount(expected), 4);

    const auto doc = loans::classRemindersDocument(head, threeClasses());
    EXPECT_EQ(pdfOf(*doc, loans::print), expected);
    EXPECT_EQ(pdfOf(*doc, loans::print), expected);
}

TEST(RemindersPrint, ChosenPagesOnlyWithoutBlankSheets)
{
    const auto doc = loans::classRemindersDocument(
        {QStringLiteral("Knižnica"), QDate(2003, 10, 15)}, threeClasses());
    // Two pages chosen out of four must give a PDF of two. A page left out may not leave an empty
    // sheet behind, which would raise the count.
    EXPECT_EQ(pageCount(pdfOf(*doc, loans::print, QStringLiteral("1,4"))), 2);
    EXPECT_EQ(pageCount(pdfOf(*doc, loans::print, QStringLiteral("2-3"))), 2);
}

// A long title or a loan of many parts stays in its column: each loan is one line, its days
// under "Dní po termíne".
TEST(RemindersPrint, LongTitlesAndManyPartsKeepTheirColumns)
{
    // 33 characters five times over, 165 in all, more than the title column can show on one line.
    const QString longTitle = QStringLiteral("Rozprávky a povesti zo Slovenska ").repeated(5);
    loans::OverdueBorrower b{QStringLiteral("Eva"), QStringLiteral("Nová"), {}, {}, {}};
    b.loans.push_back({longTitle, QStringLiteral("1-42103, 1-9583, 1-77777, 1-80001"),
                       QDate(2003, 9, 1), QDate(2003, 9, 11), 34});
    b.loans.push_back(
        {QStringLiteral("Les"), QStringLiteral("0-1"), QDate(2003, 9, 1), QDate(2003, 9, 11), 34});
    const auto doc = loans::classRemindersDocument(
        {QStringLiteral("Knižnica"), QDate(2003, 10, 15)}, {{QStringLiteral("5.A"), {b}}});
    // The layout depends on the page width, so the size is set before the lines are laid out and
    // measured.
    doc->setPageSize(QSizeF(640, 900));
    doc->documentLayout()->documentSize(); // lays it out

    std::vector<QTextBlock> lines;
    // Table rows are told from other text by their four tabs, which part five columns. The heading
    // row has them too and comes first.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        if (block.text().count(u'\t') == 4)
            lines.push_back(block);
    // An ASSERT, since the code below reaches for lines[0] to lines[2].
    ASSERT_EQ(lines.size(), 3u); // the heading and two loans
    const QTextBlock heading = lines[0];
    for (const QTextBlock& line : lines) {
        SCOPED_TRACE(line.text().toStdString());
        ASSERT_EQ(line.layout()->lineCount(), 1);
    }
    const QString shown = lines[1].text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Rozprávky a povesti")));
    // The title is shortened in the document's text itself and ends in an ellipsis. The list of
    // codes is checked by its beginning alone, so it may be shortened too.
    EXPECT_TRUE(shown.section(u'\t', 0, 0).endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.section(u'\t', 1, 1).startsWith(QStringLiteral("1-42103")));
    EXPECT_EQ(shown.section(u'\t', 4, 4), QStringLiteral("34"));
    // The days begin where the heading's last column does.
    auto lastColumnX = [](const QTextBlock& block) {
        // The position after the last tab is where the last column's text begins. cursorToX()
        // measures it within the laid-out line, so the layout must exist by now.
        const QString text = block.text();
        return block.layout()->lineAt(0).cursorToX(int(text.lastIndexOf(u'\t')) + 1);
    };
    // Text running past its tab stop would push the next tab to a later stop, and the days would
    // no longer stand under their heading.
    EXPECT_DOUBLE_EQ(lastColumnX(lines[1]), lastColumnX(heading));
    EXPECT_DOUBLE_EQ(lastColumnX(lines[2]), lastColumnX(heading));
}

} // namespace brelova::test
