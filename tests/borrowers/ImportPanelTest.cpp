/*
 * Checks how people are taken over from the school server into the borrower editor. The route is
 * the same in most tests: fill the server, open the page, open the editor with cmd(0) and the
 * panel with cmdMOVA(0), pick a person in ListDataX, and press cmdMOVA(2) to copy the six shown
 * labels into the editor's first six inputs. cmdMOVA(3) closes the panel without copying, and only
 * cmdOK(0) stores the borrower. The server has to exist before the page is opened, and the tests
 * keep to that order.
 */
#include "BorrowersFixture.h"

#include "store/ForeignDatabase.h"
#include "store/JetFile.h"
#include "support/JetSamples.h"

namespace brelova::test {
namespace {

using E = BorrowerEditor;

// Adds access to the panel's widgets by object name. ListDataX holds the visible names and ListRC
// the birth numbers, row for row, so both have to be in the same order.
class ImportTest : public BorrowersTest
{
protected:
    QComboBox* classes() { return page->findChild<QComboBox*>(QStringLiteral("ComboSort(0)")); }
    QRadioButton* option(int i)
    {
        return page->findChild<QRadioButton*>(QStringLiteral("OptionMova(%1)").arg(i));
    }
    QStringList names() { return list(QStringLiteral("ListDataX"))->items(); }
    QStringList keys() { return list(QStringLiteral("ListRC"))->items(); }
    // Reads the six labels in the order of the editor's inputs: birth number, first name, surname,
    // school, class and type.
    QStringList shown()
    {
        QStringList v;
        for (int i = 0; i < 6; ++i)
            v << page->findChild<QLabel*>(QStringLiteral("L(%1)").arg(i))->text();
        return v;
    }
    void chooseClass(const QString& name)
    {
        const int i = classes()->findText(name);
        ASSERT_GE(i, 0);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand. An empty name finds the empty entry at the top.
        classes()->setCurrentIndex(i);
        Q_EMIT classes()->activated(i);
    }
    // A server with three pupils in two classes and two teachers.
    void fillServer()
    {
        addPupil(QStringLiteral("950101/1111"), QStringLiteral("Peter"), QStringLiteral("Šimko"),
                 QStringLiteral("1.A"));
        addPupil(QStringLiteral("950202/2222"), QStringLiteral("Anna"), QStringLiteral("Bartová"),
                 QStringLiteral("2.B"));
        addPupil(QStringLiteral("950303/3333"), QStringLiteral("Marek"), QStringLiteral("Chlapík"),
                 QStringLiteral("1.A"));
        addTeacher(QStringLiteral("600101/0001"), QStringLiteral("Mária"),
                   QStringLiteral("Zelená"));
        addTeacher(QStringLiteral("610101/0002"), QStringLiteral("Karol"), QStringLiteral("Čapek"));
    }
    void openPanel()
    {
        // The import button belongs to the editor, so the editor is opened first, here for a new
        // borrower.
        click(QStringLiteral("cmd(0)"));
        click(QStringLiteral("cmdMOVA(0)"));
        ASSERT_TRUE(panel().isVisible());
    }
};

TEST_F(ImportTest, ButtonsNeedTheServerAndItsClassList)
{
    struct Case
    {
        const char* name;
        bool server;
        bool classList;
        bool enabled;
    };
    for (const Case& c :
         {Case{"no server", false, false, false}, Case{"no class list", true, false, false},
          Case{"both", true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window and page, so a server set up in one cannot reach the next.
        // The fixture's own page is never opened here, which is why the buttons are looked up on
        // p.
        FakeMainWindow fresh;
        if (c.server) {
            const QString s = fresh.enableServer();
            if (c.classList)
                writeBytes(s + QStringLiteral("/triedy.dat"), "1.A\r\n");
        }
        frmUziv p(fresh, fresh.pageArea());
        p.activate();
        for (const char* name : {"cmdMOVA(0)", "cmdMOVA(1)"})
            EXPECT_EQ(p.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(), c.enabled)
                << name;
        // This command stays disabled in all three cases, even with the server and its class list
        // present.
        EXPECT_FALSE(p.findChild<QPushButton*>(QStringLiteral("cmd(3)"))->isEnabled());
    }
}

TEST_F(ImportTest, ClassListSkipsEmptyLinesAfterTheOneEmptyEntry)
{
    // The file mixes line ends: a lone carriage return separates 2.B from the next class, and
    // empty lines stand at the start, in the middle and at the end. Only one empty entry may come
    // out. The last class carries the byte 0xC8, which has to be read as 'Č'.
    const QByteArray file = "\r\n1.A\r\n\r\n2.B\r3." + cp1250(QStringLiteral("Č")) + "\r\r\n\r\n";
    enableServer(&file);
    openPage();
    QStringList entries;
    for (int i = 0; i < classes()->count(); ++i)
        entries << classes()->itemText(i);
    EXPECT_EQ(entries, (QStringList{QString(), QStringLiteral("1.A"), QStringLiteral("2.B"),
                                    QStringLiteral("3.Č")}));
}

TEST_F(ImportTest, AClassListsItsPupilsBySurnameAndTheEmptyEntryListsEveryPupil)
{
    const QByteArray file = "1.A\r\n2.B\r\n";
    enableServer(&file);
    fillServer();
    openPage();
    openPanel();
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_TRUE(classes()->isVisible());
    EXPECT_EQ(panel().title(), QStringLiteral(" MOVA prevzatie údajov "));
    // With no class chosen the entries are surname and first name; once a class is chosen they are
    // the surname alone.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bartová Anna"), QStringLiteral("Chlapík Marek"),
                                    QStringLiteral("Šimko Peter")}));
    chooseClass(QStringLiteral("1.A"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Chlapík"), QStringLiteral("Šimko")}));
    // The birth numbers must be filtered and sorted along with the names, or a row would lead to
    // the wrong person.
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("950303/3333"), QStringLiteral("950101/1111")}));
    chooseClass(QString());
    EXPECT_EQ(names().size(), 3);
}

TEST_F(ImportTest, APupilAndATeacherAreTakenOver)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    fillServer();
    openPage();
    openPanel();
    // Typed before the take-over to show that inputs outside the six copied ones are left as they
    // were.
    editor().setInputText(E::Popis, QStringLiteral("nový"));

    list(QStringLiteral("ListDataX"))->setCurrentRow(2);
    // The school is "ZSŠ" although the pupils' table gets no such field; the panel supplies it,
    // together with type Z.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("950101/1111"), QStringLiteral("Peter"),
                                    QStringLiteral("Šimko"), QStringLiteral("ZSŠ"),
                                    QStringLiteral("1.A"), QStringLiteral("Z")}));
    click(QStringLiteral("cmdMOVA(2)"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_TRUE(editor().isVisible());
    // The labels keep their text after the panel closes, so they can still be compared with the
    // inputs.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(input(i), shown()[i]) << i;
    EXPECT_EQ(input(E::Popis), QStringLiteral("nový"));
    EXPECT_EQ(input(E::DatPrihlas), QStringLiteral("15.10.2003"));

    // The editor is still open, so this second take-over goes over the pupil's values, and the
    // teacher's empty class must clear the "1.A" left there.
    click(QStringLiteral("cmdMOVA(0)"));
    option(1)->click();
    EXPECT_FALSE(classes()->isVisible());
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Čapek Karol"), QStringLiteral("Zelená Mária")}));
    list(QStringLiteral("ListDataX"))->setCurrentRow(1);
    click(QStringLiteral("cmdMOVA(2)"));
    EXPECT_EQ(QStringList({input(0), input(1), input(2), input(3), input(4), input(5)}),
              (QStringList{QStringLiteral("600101/0001"), QStringLiteral("Mária"),
                           QStringLiteral("Zelená"), QStringLiteral("ZSŠ"), QString(),
                           QStringLiteral("U")}));
    click(QStringLiteral("cmdOK(0)"));
    // The class was empty in the editor but is stored as a single blank, and so is the last date.
    EXPECT_EQ(record(QStringLiteral("600101/0001")),
              (QStringList{QStringLiteral("600101/0001"), QStringLiteral("Mária"),
                           QStringLiteral("Zelená"), QStringLiteral("ZSŠ"), QStringLiteral(" "),
                           QStringLiteral("U"), QStringLiteral("nový"),
                           QStringLiteral("15.10.2003"), QStringLiteral(" ")}));
}

TEST_F(ImportTest, ReopeningListsWhatTheSelectedOptionNames)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    fillServer();
    openPage();
    openPanel();
    option(1)->click();
    // Closes the panel without taking anyone over. The teachers option has to survive this, and
    // the list on reopening has to agree with it instead of going back to the pupils.
    click(QStringLiteral("cmdMOVA(3)"));
    EXPECT_FALSE(panel().isVisible());
    click(QStringLiteral("cmdMOVA(0)"));
    EXPECT_TRUE(option(1)->isChecked());
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Čapek Karol"), QStringLiteral("Zelená Mária")}));
    // Opening shows the first person of the list.
    EXPECT_EQ(shown()[0], QStringLiteral("610101/0002"));
}

TEST_F(ImportTest, TypingInTheSearchBoxAndEnterTakeOverTheCompletedPerson)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    fillServer();
    openPage();
    openPanel();
    QLineEdit* text3 = lineEdit(QStringLiteral("Text3"));
    // Opening the panel puts the focus in the search box and shows the first person, so the user
    // can type at once.
    ASSERT_TRUE(text3->hasFocus());
    EXPECT_EQ(list(QStringLiteral("ListDataX"))->currentRow(), 0);
    EXPECT_EQ(shown()[2], QStringLiteral("Bartová"));
    // One lower-case letter is enough: the box completes to "Šimko Peter" and both lists move to
    // row 2 together.
    typeText(text3, QStringLiteral("š"));
    EXPECT_EQ(text3->text(), QStringLiteral("Šimko Peter"));
    EXPECT_EQ(list(QStringLiteral("ListDataX"))->currentRow(), 2);
    EXPECT_EQ(list(QStringLiteral("ListRC"))->currentRow(), 2);
    // The completion does not refresh the shown person; Enter shows and takes it over.
    EXPECT_EQ(shown()[2], QStringLiteral("Bartová"));
    // Enter has to use the completed row, not the labels, which still show Bartová at this point.
    pressKey(text3, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(text3->text(), QString());
    EXPECT_EQ(input(E::RC), QStringLiteral("950101/1111"));
    EXPECT_EQ(input(E::Priezvisko), QStringLiteral("Šimko"));
    EXPECT_EQ(input(E::Trieda), QStringLiteral("1.A"));
    // The eleven-character birth number moved the focus on to the name.
    EXPECT_TRUE(editor().input(E::Meno)->hasFocus());
}

TEST_F(ImportTest, AbsentServerFieldsAreListedEmpty)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    // The first pupil has no first name and no class, the second no birth number and no surname.
    addPupil(QStringLiteral("1"), QVariant(), QStringLiteral("Bez"), QVariant());
    addPupil(QVariant(), QStringLiteral("Ivo"), QVariant(), QStringLiteral("1.A"));
    openPage();
    openPanel();
    // Surname and first name are joined with a blank even when one is absent, giving " Ivo" and
    // "Bez ". The empty surname sorts first.
    EXPECT_EQ(names(), (QStringList{QStringLiteral(" Ivo"), QStringLiteral("Bez ")}));
    list(QStringLiteral("ListDataX"))->setCurrentRow(1);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1"), QString(), QStringLiteral("Bez"),
                                    QStringLiteral("ZSŠ"), QString(), QStringLiteral("Z")}));
    // A birth number that is not complete keeps the focus, to be finished.
    click(QStringLiteral("cmdMOVA(2)"));
    EXPECT_EQ(input(E::RC), QStringLiteral("1"));
    EXPECT_TRUE(editor().rcInput()->hasFocus());
}

TEST_F(ImportTest, AnEmptyListShowsNobodyAndTakesNothingOver)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    // One pupil fills the labels first, so the check after switching to the teachers shows that
    // they were really cleared.
    addPupil(QStringLiteral("950101/1111"), QStringLiteral("Peter"), QStringLiteral("Šimko"),
             QStringLiteral("1.A"));
    openPage();
    openPanel();
    ASSERT_EQ(shown()[2], QStringLiteral("Šimko"));
    // These typed values must outlive the take-over of nobody.
    editor().setInputText(E::RC, QStringLiteral("880101/5678"));
    editor().setInputText(E::Meno, QStringLiteral("Eva"));

    // No teachers on the server.
    option(1)->click();
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(shown(), QStringList(6, QString()));
    click(QStringLiteral("cmdMOVA(2)"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(input(E::RC), QStringLiteral("880101/5678"));
    EXPECT_EQ(input(E::Meno), QStringLiteral("Eva"));
    // Not even the school, which the panel supplies for any person, may be copied when nobody is
    // listed.
    EXPECT_EQ(input(E::Skola), QString());
    EXPECT_TRUE(editor().rcInput()->hasFocus());

    // Nor does Enter in the search box; "x" leaves the focus in the editor too.
    click(QStringLiteral("cmdMOVA(0)"));
    // The panel reopened with the teachers still selected, so its list is empty again.
    pressKey(lineEdit(QStringLiteral("Text3")), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(input(E::Meno), QStringLiteral("Eva"));
    click(QStringLiteral("cmdMOVA(0)"));
    click(QStringLiteral("cmdMOVA(3)"));
    EXPECT_TRUE(editor().rcInput()->hasFocus());
}

TEST_F(ImportTest, AServerTableThatCannotBeReadListsNobody)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    fillServer();
    openPage();
    // The table goes after the page has opened but before the panel reads it. The failed read must
    // end in an empty list, and the teachers' table has to remain readable.
    pupilsDb->exec(QStringLiteral("DROP TABLE ziaci"));
    openPanel();
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(shown(), QStringList(6, QString()));
    option(1)->click();
    EXPECT_EQ(names().size(), 2);
}

TEST_F(ImportTest, TakingOverIntoAnEditedBorrowerStoresOverIt)
{
    const QByteArray file = "1.A\r\n";
    enableServer(&file);
    fillServer();
    // Has the same birth number as the pupil Šimko on the server but differs in the other five
    // copied fields.
    addBorrower({QStringLiteral("950101/1111"), QStringLiteral("Peťo"), QStringLiteral("Šimkó"),
                 QStringLiteral("OŠ"), QStringLiteral("9.Z"), QStringLiteral("I"),
                 QStringLiteral("starý")});
    openPage();
    select(QStringLiteral("950101/1111"));
    click(QStringLiteral("cmd(1)"));
    click(QStringLiteral("cmdMOVA(0)"));
    // Row 2 is Šimko, the borrower being edited, so the birth number does not change.
    list(QStringLiteral("ListDataX"))->setCurrentRow(2);
    click(QStringLiteral("cmdMOVA(2)"));
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_TRUE(w.scripted().shown().empty());
    // The six copied fields now come from the server, while the description "starý" and the date
    // 1.9.2003 remain from the old record.
    EXPECT_EQ(record(QStringLiteral("950101/1111")),
              (QStringList{QStringLiteral("950101/1111"), QStringLiteral("Peter"),
                           QStringLiteral("Šimko"), QStringLiteral("ZSŠ"), QStringLiteral("1.A"),
                           QStringLiteral("Z"), QStringLiteral("starý"), QStringLiteral("1.9.2003"),
                           QStringLiteral(" ")}));
    // A count of 1 shows that the record was overwritten and no second one added.
    EXPECT_EQ(w.Data4().recordCount(), 1);
}

// The server's files in Access form: the sample's employees stand in for its pupils and
// teachers, read by the Jet reader and renamed to the fields the program reads.
TEST_F(ImportTest, AServerOfAccessFilesIsListedAndTakenOverAlike)
{
    BRELOVA_JET_SAMPLE(nwind, "nwind.mdb");
    const store::JetFile sample = store::JetFile::read(nwind);
    const store::JetFile::Table& emp = *sample.table(QStringLiteral("Employees"));
    // City serves as the class, so choosing a class filters the employees by city. For the
    // teachers no class field is picked, and the phone extension takes the place of the birth
    // number.
    const store::JetFile pupils(sample.format(), {pickFields(emp, QStringLiteral("ziaci"),
                                                             {{"EmployeeID", "RC"},
                                                              {"FirstName", "Meno"},
                                                              {"LastName", "Priezvisko"},
                                                              {"City", "Trieda"}})});
    const store::JetFile teachers(
        sample.format(),
        {pickFields(emp, QStringLiteral("Ucitelia"),
                    {{"Extension", "RC"}, {"FirstName", "Meno"}, {"LastName", "Priezvisko"}})});
    const QString folder = w.useServer(store::jetCopy(nwind, store::DbKind::Pupils, pupils),
                                       store::jetCopy(nwind, store::DbKind::Teachers, teachers));
    // The import buttons stay disabled without this file, and its entries have to equal the City
    // values for the class filter to find anyone.
    writeBytes(folder + QStringLiteral("/triedy.dat"), "Seattle\r\nLondon\r\n");
    openPage();
    openPanel();
    ASSERT_EQ(names().size(), 9);
    EXPECT_EQ(names().first(), QStringLiteral("Buchanan Steven"));
    chooseClass(QStringLiteral("London"));
    EXPECT_EQ(names(), (QStringList{"Buchanan", "Dodsworth", "King", "Suyama"}));
    // Row 1 is Dodsworth within the four people of London, not within the full list of nine.
    list(QStringLiteral("ListDataX"))->setCurrentRow(1);
    EXPECT_EQ(shown(), (QStringList{"9", "Anne", "Dodsworth", "ZSŠ", "London", "Z"}));
    click(QStringLiteral("cmdMOVA(2)"));
    EXPECT_EQ(QStringList({input(0), input(1), input(2), input(3), input(4), input(5)}),
              (QStringList{"9", "Anne", "Dodsworth", "ZSŠ", "London", "Z"}));

    click(QStringLiteral("cmdMOVA(0)"));
    option(1)->click();
    ASSERT_EQ(names().size(), 9);
    list(QStringLiteral("ListDataX"))->setCurrentRow(2);
    // Third by surname among all nine. Her extension 5467 appears as the birth number, the class
    // is empty, and the type is U as for any teacher.
    EXPECT_EQ(shown(), (QStringList{"5467", "Nancy", "Davolio", "ZSŠ", "", "U"}));
}

} // namespace
} // namespace brelova::test
