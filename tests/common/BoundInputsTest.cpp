/*
 * Checks the binding of input widgets to record fields, with line edits and combo boxes registered
 * under field names in one BoundInputs. The fixture binds five widgets; the tests then move values
 * from a record into them with load, or from them into a new record with store, and read the
 * result on the other side. Position in the binding list follows the order of the add calls. The
 * last test covers the combo box text helpers alone.
 */
#include "common/BoundInputs.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace brelova {
namespace {

using store::Database;
using store::RecordSet;

class BoundInputsTest : public ::testing::Test
{
protected:
    BoundInputsTest()
    {
        // Editable lets this box hold a language outside its list, while acquired stays limited to
        // its two entries.
        language.setEditable(true);
        language.addItems({QStringLiteral("Čeština"), QStringLiteral("Slovenčina")});
        acquired.addItems({QStringLiteral("zakúpené"), QStringLiteral("darované")});
        inputs.add(&title, QStringLiteral("Titul"));
        inputs.add(&author, QStringLiteral("Autor"));
        inputs.add(&language, QStringLiteral("Jazyk"));
        inputs.add(&acquired, QStringLiteral("SposobNadob"));
        inputs.add(&genre, QStringLiteral("Zaner"));
    }

    // Members are destroyed in reverse order, so the folder must stay declared before the database
    // whose file lies in it, and the widgets before the inputs that hold pointers to them.
    test::TempProgramFolder folder;
    Database db{folder.dataFile(QStringLiteral("Knihy.mdb")), store::DbKind::Titles};
    QLineEdit title, author;
    QComboBox language, acquired, genre;
    BoundInputs inputs;
};

TEST_F(BoundInputsTest, LoadShowsEveryFieldAndEmptyForAbsent)
{
    // The genre list has no items, so only an editable box can show the stored text.
    genre.setEditable(true);
    {
        // The inner block ends this record set before a second one opens the same table.
        RecordSet rs(db, QStringLiteral("Knihy"));
        rs.addNew();
        rs.setField(QStringLiteral("Titul"), QStringLiteral("Ťava a ľad"));
        rs.setField(QStringLiteral("Jazyk"), QStringLiteral("Slovenčina"));
        rs.setField(QStringLiteral("SposobNadob"), QStringLiteral("darované"));
        rs.setField(QStringLiteral("Zaner"), QStringLiteral("poézia"));
        rs.update();
    }
    // Leftover text from a previous record: the new record sets no Autor, and load must blank the
    // box instead of leaving the old author on screen.
    author.setText(QStringLiteral("zvyšok"));
    RecordSet rs(db, QStringLiteral("Knihy"));
    rs.moveFirst();
    inputs.load(rs);
    EXPECT_EQ(title.text(), QStringLiteral("Ťava a ľad"));
    EXPECT_EQ(author.text(), QString());
    EXPECT_EQ(language.currentIndex(), 1);
    EXPECT_EQ(acquired.currentText(), QStringLiteral("darované"));
    EXPECT_EQ(genre.currentText(), QStringLiteral("poézia")); // free text, not in the list
    EXPECT_EQ(genre.currentIndex(), -1);

    // Titul was added first and Autor second, so Jazyk has index 2. A field that is not bound
    // gives -1.
    EXPECT_EQ(inputs.indexOf(QStringLiteral("Jazyk")), 2);
    EXPECT_EQ(inputs.indexOf(QStringLiteral("Cena")), -1);
    EXPECT_EQ(inputs.text(0), QStringLiteral("Ťava a ľad"));
    inputs.clear();
    for (int i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(inputs.text(i), QString()) << i;
}

TEST_F(BoundInputsTest, StoreWritesEveryFieldInIndexOrder)
{
    // Bound twice: the later input in index order is the value that stays.
    QLineEdit secondTitle;
    // Titul is now bound at index 0 and again at index 5, after the five fixture inputs. Store
    // writes the first title and then overwrites it with the second.
    inputs.add(&secondTitle, QStringLiteral("Titul"));
    title.setText(QStringLiteral("prvý"));
    secondTitle.setText(QStringLiteral("Šľachtic"));
    author.setText(QStringLiteral("Ďurčo"));
    // This language is not among the items, so it reaches the record as free text.
    setWidgetText(&language, QStringLiteral("Maďarčina"));
    setWidgetText(&acquired, QStringLiteral("zakúpené"));
    {
        RecordSet rs(db, QStringLiteral("Knihy"));
        rs.addNew();
        inputs.store(rs);
        rs.update();
    }
    RecordSet rs(db, QStringLiteral("Knihy"));
    rs.moveFirst();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text(QStringLiteral("Titul")), QStringLiteral("Šľachtic"));
    EXPECT_EQ(rs.text(QStringLiteral("Autor")), QStringLiteral("Ďurčo"));
    EXPECT_EQ(rs.text(QStringLiteral("Jazyk")), QStringLiteral("Maďarčina"));
    EXPECT_EQ(rs.text(QStringLiteral("SposobNadob")), QStringLiteral("zakúpené"));
    // The genre box was never filled, and its field reads back as empty text.
    EXPECT_EQ(rs.text(QStringLiteral("Zaner")), QString());
}

TEST(WidgetText, ComboBoxes)
{
    QComboBox fixed;
    fixed.addItems({QStringLiteral("Kniha"), QStringLiteral("CD")});
    setWidgetText(&fixed, QStringLiteral("CD"));
    EXPECT_EQ(fixed.currentIndex(), 1);
    // Matching is case-sensitive: the earlier selection of CD must be dropped, not kept, when the
    // new text has no exact entry.
    setWidgetText(&fixed, QStringLiteral("cd")); // a fixed list shows only its own entries
    EXPECT_EQ(fixed.currentIndex(), -1);
    EXPECT_EQ(widgetText(&fixed), QString());

    QComboBox free;
    free.setEditable(true);
    free.addItems({QStringLiteral("Kniha"), QStringLiteral("CD")});
    setWidgetText(&free, QStringLiteral("Kniha"));
    EXPECT_EQ(free.currentIndex(), 0);
    // The index falls back to -1 although an entry differs only in case, so the text keeps the
    // spelling that was set.
    setWidgetText(&free, QStringLiteral("kniha"));
    EXPECT_EQ(free.currentIndex(), -1);
    EXPECT_EQ(widgetText(&free), QStringLiteral("kniha"));
    setWidgetText(&free, QString());
    EXPECT_EQ(widgetText(&free), QString());
}

} // namespace
} // namespace brelova
