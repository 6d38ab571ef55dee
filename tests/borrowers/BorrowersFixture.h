/*
 * Builds a working borrowers page for the tests, with a fake main window, its databases and
 * helpers that act as the user would. A test adds its rows first, then calls openPage, whose
 * activation fills the value lists, and then drives the page by clicks, key events and searches
 * before reading back lists, inputs or stored records. Helpers that reach into the page need
 * openPage before them, just as addPupil and addTeacher need enableServer.
 */
#pragma once

#include "borrowers/BorrowerEditor.h"
#include "borrowers/ImportPanel.h"
#include "borrowers/frmUziv.h"
#include "common/ListBox.h"
#include "lists/FieldValueFilter.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/FakeMainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace brelova::test {

// Types each character as a key press carrying its text (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        // ASCII letters and digits get their real key code, which in Qt equals the upper-case
        // character: 'a' gives 0x41, Qt::Key_A. 'š' upper-cases to U+0160, beyond 127, so it goes
        // out as Key_unknown and the receiver has to take the letter from the event's text.
        const int key = c.isLetterOrNumber() && c.toUpper().unicode() < 128
                            ? c.toUpper().unicode()
                            : (c == u'/' ? int(Qt::Key_Slash) : int(Qt::Key_unknown));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

inline void pressKey(QWidget* w, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Encodes text as Windows-1250 from a small table; ASCII passes through unchanged and 'Č' becomes
// the single byte 0xC8.
inline QByteArray cp1250(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'Č':
            out += char(0xC8);
            break;
        case u'č':
            out += char(0xE8);
            break;
        case u'á':
            out += char(0xE1);
            break;
        case u'é':
            out += char(0xE9);
            break;
        case u'í':
            out += char(0xED);
            break;
        case u'ý':
            out += char(0xFD);
            break;
        case u'ľ':
            out += char(0xBE);
            break;
        case u'š':
            out += char(0x9A);
            break;
        case u'Š':
            out += char(0x8A);
            break;
        case u'ž':
            out += char(0x9E);
            break;
        case u'ô':
            out += char(0xF4);
            break;
        default:
            // The check does not stop the function: an unlisted letter fails the test, yet its
            // code is still cut to one byte and appended.
            EXPECT_LT(c.unicode(), 128) << "add the letter to the test's table";
            out += char(c.unicode());
        }
    }
    return out;
}

// Filled by position, so the field order matters to the tests' initializer lists. A test may stop
// after the surname; the description and the last date then hold a single blank, not an empty
// string.
struct Borrower
{
    QString rc, meno, priezvisko, skola = QStringLiteral("ZSŠ"), trieda = QStringLiteral("1.A"),
                                  uzi = QStringLiteral("Z"), popis = QStringLiteral(" "),
                                  datPrihlas = QStringLiteral("1.9.2003"),
                                  datVyrad = QStringLiteral(" ");
};

// A borrowers page on a temporary program folder with real database files.
class BorrowersTest : public ::testing::Test
{
protected:
    FakeMainWindow w;
    std::unique_ptr<frmUziv> page;

    void SetUp() override { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }
    void TearDown() override
    {
        // The page goes first, while the window it was given and the server connections still
        // exist.
        page.reset();
        pupilsDb.reset();
        teachersDb.reset();
    }

    // Creates the page in the main window's page area, shown and active, and activates it.
    frmUziv& openPage(bool activate = true)
    {
        page = std::make_unique<frmUziv>(w, w.pageArea());
        w.pageArea()->show();
        w.pageArea()->activateWindow();
        // A widget can hold the keyboard focus only in the active window, and the tests that check
        // hasFocus depend on this.
        QApplication::setActiveWindow(w.pageArea());
        page->show();
        // Passing false leaves the page as constructed, to look at it before its first activation.
        if (activate)
            page->activate();
        return *page;
    }

    void addBorrower(const Borrower& b)
    {
        w.borrowersDb().exec(
            QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, Skola, Trieda, "
                           "\"U-Z-I\", Popis, DatPrihlas, DatVyrad) VALUES (?,?,?,?,?,?,?,?,?)"),
            {b.rc, b.meno, b.priezvisko, b.skola, b.trieda, b.uzi, b.popis, b.datPrihlas,
             b.datVyrad});
    }

    void addLoan(const QString& rc, const QString& titul, const QString& vratene)
    {
        w.loansDb().exec(QStringLiteral("INSERT INTO Vypozicky (Titul, TitulID, TitulKod, Typ, "
                                        "Kod1, RC, Pozicane, Vratene, KtoPozical) "
                                        "VALUES (?, 1, '0-1', 0, '0-1', ?, '1.10.2003', ?, 'x')"),
                         {titul, rc, vratene});
    }

    // One column of every borrower, in rowid order.
    QStringList column(const QString& field, store::Database& db, const QString& table,
                       const QString& where = {}, const QVariantList& params = {})
    {
        QStringList out;
        // Names cannot be bound as SQL parameters, so field, table and condition are pasted into
        // the text and only values go through params. The condition has to bring its own WHERE.
        db.query(QStringLiteral("SELECT \"%1\" FROM %2 %3 ORDER BY rowid").arg(field, table, where),
                 params, [&](const store::Row& row) {
                     out << (row.isNull(0) ? QStringLiteral("<null>") : row.text(0));
                 });
        return out;
    }
    QStringList borrowerColumn(const QString& field)
    {
        return column(field, w.borrowersDb(), QStringLiteral("Uzivatelia"));
    }
    QStringList loanRcs()
    {
        return column(QStringLiteral("RC"), w.loansDb(), QStringLiteral("Vypozicky"));
    }

    // The whole stored record of a borrower, fields in input order; empty when there is none.
    QStringList record(const QString& rc)
    {
        QStringList out;
        w.borrowersDb().query(
            QStringLiteral("SELECT RC, Meno, Priezvisko, Skola, Trieda, \"U-Z-I\", Popis, "
                           "DatPrihlas, DatVyrad FROM Uzivatelia WHERE RC = ?"),
            {rc}, [&](const store::Row& row) {
                // Each matching row adds nine strings, so a second row with the same RC would make
                // the list 18 long and fail an exact comparison.
                for (int i = 0; i < 9; ++i)
                    out << row.text(i);
            });
        return out;
    }

    lists::FieldValueFilter& filter() { return page->filter(); }
    BorrowerEditor& editor() { return page->editor(); }
    ImportPanel& panel() { return *editor().importPanel(); }
    QPushButton* button(const QString& name) { return page->findChild<QPushButton*>(name); }
    ListBox* list(const QString& name) { return page->findChild<ListBox*>(name); }
    QLineEdit* lineEdit(const QString& name) { return page->findChild<QLineEdit*>(name); }
    QString input(int i) { return editor().inputText(i); }
    // A missing button ends only this helper; the calling test goes on. A disabled button is found
    // but ignores the click.
    void click(const QString& name)
    {
        QPushButton* b = button(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }

    // Chooses field i, selects the value and runs the search; returns the result lines.
    QStringList search(int field, const QString& value)
    {
        filter().chooseField(field);
        ListBox* values = filter().ListSF(field);
        // The value has to match an entry exactly, blanks included. If it is missing, the check
        // reports it and the search still runs with row -1, because a function that returns a list
        // cannot use ASSERT.
        const int row = int(values->items().indexOf(value));
        EXPECT_GE(row, 0) << "no value list entry " << value.toStdString();
        values->setCurrentRow(row);
        filter().search();
        return filter().ListData()->items();
    }
    // Searches the birth number and selects its row.
    void select(const QString& rc)
    {
        // The search itself selects the first result, so a count of one ensures that the selected
        // row is the borrower asked for.
        search(2, rc);
        ASSERT_EQ(filter().ListData()->count(), 1);
    }

    // The school server with its databases, writable here through a second connection.
    std::unique_ptr<store::Database> pupilsDb, teachersDb;
    QString server;
    // A null classList writes no triedy.dat. The connections come after w.enableServer, which
    // returns the folder their paths are built from.
    void enableServer(const QByteArray* classList)
    {
        server = w.enableServer();
        if (classList)
            writeBytes(server + QStringLiteral("/triedy.dat"), *classList);
        pupilsDb = std::make_unique<store::Database>(server + QStringLiteral("/all.mdb"),
                                                     store::DbKind::Pupils,
                                                     store::Database::Mode::ForeignWritable);
        teachersDb = std::make_unique<store::Database>(server + QStringLiteral("/Standardy.mdb"),
                                                       store::DbKind::Teachers,
                                                       store::Database::Mode::ForeignWritable);
    }
    // Takes variants so that a test can store NULL in a field by passing a default QVariant.
    void addPupil(const QVariant& rc, const QVariant& meno, const QVariant& priezvisko,
                  const QVariant& trieda)
    {
        pupilsDb->exec(QStringLiteral("INSERT INTO ziaci (RC, Meno, Priezvisko, Trieda) "
                                      "VALUES (?, ?, ?, ?)"),
                       {rc, meno, priezvisko, trieda});
    }
    void addTeacher(const QString& rc, const QString& meno, const QString& priezvisko)
    {
        teachersDb->exec(
            QStringLiteral("INSERT INTO Ucitelia (RC, Meno, Priezvisko) VALUES (?, ?, ?)"),
            {rc, meno, priezvisko});
    }
};

} // namespace brelova::test
