// Reminders for overdue loans: the letter from the loan panel and the sheets of the classes.

#include "LoansPageFixture.h"

#include "common/AdminSettings.h"
#include "common/ListBox.h"
#include "loans/Reminders.h"
#include "loans/frmVypozicky.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <memory>

namespace brelova::test {

namespace {

const QString kRc = QStringLiteral("905512/1234");

} // namespace

class Reminders : public testing::Test
{
protected:
    FakeMainWindow w; // working date 15.10.2003
    LoansData d{w};
    std::unique_ptr<frmVypozicky> page;
    qint64 title = 0;

    void open() { page = openLoansPage(w); }
    void pupil(const QString& rc, const QString& meno, const QString& priezvisko,
               const QString& trieda, const QString& uzi = QStringLiteral("Z"))
    {
        d.addBorrower(rc, meno, priezvisko, QStringLiteral(" "), uzi);
        w.borrowersDb().exec(QStringLiteral("UPDATE Uzivatelia SET Trieda = ? WHERE RC = ?"),
                             {trieda, rc});
    }
    void loan(const QString& rc, const QString& titul, const QString& pozicane,
              const QString& vratene = QStringLiteral("0"))
    {
        if (!title)
            title = d.addTitle(0, QStringLiteral("x"), QStringLiteral("K"));
        d.addLoan(title, rc, 0, QString(QStringLiteral("K-") + titul), {}, vratene, pozicane,
                  titul);
    }
    QPrintPreviewDialog* preview() const
    {
        return page->findChild<QPrintPreviewDialog*>(QStringLiteral("reminderPreview"));
    }
};

TEST_F(Reminders, TheLetterListsTheOverdueLoansOnlyUnderTheLibrarysName)
{
    AdminSettings admin;
    admin.libraryName = QStringLiteral("Knižnica ZŠ Hlavná");
    ASSERT_TRUE(admin.write(w.files()));
    pupil(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"), QStringLiteral("5.A"));
    loan(kRc, QStringLiteral("Les"), QStringLiteral("1.10.2003"));
    loan(kRc, QStringLiteral("Hora"), QStringLiteral("4.10.2003"));
    loan(kRc, QStringLiteral("Rieka"), QStringLiteral("5.10.2003")); // due on the working date
    loan(kRc, QStringLiteral("Vrátená"), QStringLiteral("1.9.2003"), QStringLiteral("2.9.2003"));
    open();
    page->cmdM->click();
    page->Cmd[2]->click();
    EXPECT_TRUE(w.scripted().messages().isEmpty());
    ASSERT_NE(page->reminder(), nullptr);
    const QString text = page->reminder()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Knižnica ZŠ Hlavná\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eva Nová, trieda 5.A")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dňa 15.10.2003 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Les\tK-Les\t1.10.2003\t11.10.2003\t4\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hora\tK-Hora\t4.10.2003\t14.10.2003\t1")));
    EXPECT_FALSE(text.contains(QStringLiteral("Rieka")));
    EXPECT_FALSE(text.contains(QStringLiteral("Vrátená")));
    ASSERT_NE(preview(), nullptr);
    EXPECT_TRUE(preview()->isVisible());
    preview()->close();
}

TEST_F(Reminders, NoOverdueLoanGivesTheMessageAndNoPreview)
{
    pupil(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"), QStringLiteral("5.A"));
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
    pupil(QStringLiteral("1"), QStringLiteral("Ján"), QStringLiteral("Čierny"),
          QStringLiteral("10.A"));
    pupil(QStringLiteral("2"), QStringLiteral("Eva"), QStringLiteral("Chalupová"),
          QStringLiteral("9.A"));
    pupil(QStringLiteral("3"), QStringLiteral("Ivan"), QStringLiteral("Hudec"),
          QStringLiteral("9.A"));
    pupil(QStringLiteral("4"), QStringLiteral("Mária"), QStringLiteral("Biela"),
          QStringLiteral("9.A"));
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
    qsizetype at = -1;
    for (const QString& s : order) {
        const qsizetype next = text.indexOf(s);
        EXPECT_GT(next, at) << s.toStdString();
        at = next;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Biela")));
    std::unique_ptr<QTextDocument> copy(page->reminder()->clone());
    copy->setPageSize(QSizeF(595, 842));
    EXPECT_EQ(copy->pageCount(), 3);
    preview()->close();
}

} // namespace brelova::test
