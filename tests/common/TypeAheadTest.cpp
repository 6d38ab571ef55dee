#include "common/TypeAhead.h"
#include "common/ListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace brelova {
namespace {

// Types each character as a key press carrying its text, as a keyboard with Slovak letters
// does (QTest::keyClicks only knows ASCII).
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetter() && c.toUpper().unicode() < 128 ? c.toUpper().unicode()
                                                                    : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void pressKey(QWidget* w, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

struct Fixture
{
    QLineEdit box;
    ListBox list;
    TypeAhead typeAhead{&box, &list};

    explicit Fixture(const QStringList& items) { list.setItems(items); }
};

const QStringList kTypes = {QStringLiteral("Kniha"), QStringLiteral("Kniha + CD"),
                            QStringLiteral("CD"), QStringLiteral("Časopis"),
                            QStringLiteral("Časopis + CD")};

struct Case
{
    const char* name;
    QStringList items;
    QString typed;
    QString text;     // the box afterwards
    QString selected; // its selected text
    int cursor;
    int row; // selected list row
};

class TypeAheadCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(TypeAheadCases, BoxAndListAfterTyping)
{
    const Case& c = GetParam();
    Fixture f(c.items);
    typeText(&f.box, c.typed);
    EXPECT_EQ(f.box.text(), c.text);
    EXPECT_EQ(f.box.selectedText(), c.selected);
    EXPECT_EQ(f.box.cursorPosition(), c.cursor);
    EXPECT_EQ(f.list.currentRow(), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Completion, TypeAheadCases,
    ::testing::Values(
        // One letter completes to the first entry with the tail selected, the key consumed.
        Case{"FirstLetter", kTypes, QStringLiteral("K"), QStringLiteral("Kniha"),
             QStringLiteral("niha"), 1, 0},
        // Lower case typed, the entry's own letters shown; Slovak letters fold too.
        Case{"SlovakLowerCase", kTypes, QStringLiteral("ča"), QStringLiteral("Časopis"),
             QStringLiteral("sopis"), 2, 3},
        Case{"SlovakUpperCaseAgainstLower",
             {QStringLiteral("auto"), QStringLiteral("žaba"), QStringLiteral("Žilina")},
             QStringLiteral("Ži"),
             QStringLiteral("Žilina"),
             QStringLiteral("lina"),
             2,
             2},
        // The first entry from the top wins while both match; the longer one once it alone
        // matches.
        Case{"FirstFromTopWins", kTypes, QStringLiteral("časopis"), QStringLiteral("Časopis"),
             QString(), 7, 3},
        Case{"LongerPrefixMovesOn", kTypes, QStringLiteral("časopis +"),
             QStringLiteral("Časopis + CD"), QStringLiteral(" CD"), 9, 4},
        Case{"CaseIgnoredFirstWins",
             {QStringLiteral("hora"), QStringLiteral("Hora"), QStringLiteral("HORA")},
             QStringLiteral("HO"),
             QStringLiteral("hora"),
             QStringLiteral("ra"),
             2,
             0},
        // No entry begins with the text: the key goes to the box (replacing the selected
        // tail), and the list keeps its last selection.
        Case{"NoMatchGoesToBox", kTypes, QStringLiteral("Knx"), QStringLiteral("Knx"), QString(), 3,
             0},
        Case{"NoMatchFromStart", kTypes, QStringLiteral("ďx"), QStringLiteral("ďx"), QString(), 2,
             -1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TypeAhead, CompletionIsGuardedAroundTheSelectionChange)
{
    Fixture f(kTypes);
    QStringList events;
    f.typeAhead.setGuard([&](bool on) {
        events << (on ? QStringLiteral("on:") : QStringLiteral("off:")) + f.box.text();
    });
    QObject::connect(&f.list, &ListBox::currentRowChanged,
                     [&](int row) { events << QStringLiteral("row %1").arg(row); });
    typeText(&f.box, QStringLiteral("c"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("on:"), QStringLiteral("row 2"),
                                   QStringLiteral("off:CD")}));

    events.clear();
    typeText(&f.box, QStringLiteral("x")); // no match: no guard, no row change
    EXPECT_TRUE(events.isEmpty());
}

TEST(TypeAhead, EditingKeysAreNotCompleted)
{
    Fixture f(kTypes);
    typeText(&f.box, QStringLiteral("Kn"));
    ASSERT_EQ(f.box.text(), QStringLiteral("Kniha"));

    // Backspace removes the selected tail and does not complete again.
    pressKey(&f.box, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(f.box.text(), QStringLiteral("Kn"));
    pressKey(&f.box, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(f.box.text(), QStringLiteral("K"));

    // Enter reaches the box (the page's returnPressed) and leaves the text alone.
    QSignalSpy enter(&f.box, &QLineEdit::returnPressed);
    pressKey(&f.box, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(f.box.text(), QStringLiteral("K"));

    // Arrows move the cursor; the next letter completes from the text left of it.
    pressKey(&f.box, Qt::Key_Left);
    EXPECT_EQ(f.box.cursorPosition(), 0);
    typeText(&f.box, QStringLiteral("c"));
    EXPECT_EQ(f.box.text(), QStringLiteral("CD"));
    EXPECT_EQ(f.box.selectedText(), QStringLiteral("D"));
    EXPECT_EQ(f.list.currentRow(), 2);
}

TEST(TypeAhead, CtrlKeysAreCommandsNotTyping)
{
    Fixture f(kTypes);
    QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    QApplication::sendEvent(&f.box, &ctrlK);
    EXPECT_EQ(f.box.text(), QString());
    EXPECT_EQ(f.list.currentRow(), -1);
    // AltGr arrives as Ctrl+Alt on some systems and types its character.
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier,
                    QStringLiteral("č"));
    QApplication::sendEvent(&f.box, &altGr);
    EXPECT_EQ(f.box.text(), QStringLiteral("Časopis"));
}

TEST(TypeAhead, DisabledOrSwitchedList)
{
    Fixture f(kTypes);
    f.typeAhead.setEnabled(false);
    typeText(&f.box, QStringLiteral("k"));
    EXPECT_EQ(f.box.text(), QStringLiteral("k"));
    EXPECT_EQ(f.list.currentRow(), -1);

    ListBox other;
    other.setItems({QStringLiteral("kocka"), QStringLiteral("koleso")});
    f.typeAhead.setEnabled(true);
    f.typeAhead.setList(&other);
    typeText(&f.box, QStringLiteral("ol"));
    EXPECT_EQ(f.box.text(), QStringLiteral("koleso"));
    EXPECT_EQ(other.currentRow(), 1);
    EXPECT_EQ(f.list.currentRow(), -1);
}

} // namespace
} // namespace brelova
