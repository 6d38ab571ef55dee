/*
 * Gives catalogue tests a real page over a fake main window, with short ways to write records,
 * drive the page and read back what was stored. The page is null until open() has run, so
 * filter(), editor() and the helpers built on them must not be called earlier, while the record
 * helpers need just the window. Tests therefore add their titles, call open() and then act.
 * addTitle() and stored() work on the same Data1 record set, and stored() leaves its index and
 * position changed.
 */
#pragma once

#include "catalogue/TitleEditor.h"
#include "catalogue/frmKonfig.h"
#include "common/BoundInputs.h"
#include "common/ListBox.h"
#include "lists/FieldValueFilter.h"
#include "support/FakeMainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace brelova::test {

// The real catalogue page on a temporary program folder, in an active window.
struct CatalogueFixture : ::testing::Test
{
    FakeMainWindow mw;
    std::unique_ptr<catalogue::frmKonfig> page;

    // The page uses mw, so it has to be gone before the window is destroyed.
    ~CatalogueFixture() override { page.reset(); }

    catalogue::frmKonfig& open()
    {
        // On a second call the new page is built before the old one is deleted.
        page = std::make_unique<catalogue::frmKonfig>(mw, mw.pageArea());
        mw.pageArea()->show();
        page->show();
        QApplication::setActiveWindow(mw.pageArea());
        // Focus and key handling need an active window, and activation is a request that may take
        // a moment. ASSERT_TRUE cannot be used here, because it needs a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(mw.pageArea()));
        page->activate();
        return *page;
    }
    lists::FieldValueFilter& filter() { return page->filter(); }
    catalogue::TitleEditor& editor() { return *page->editor(); }

    // A title record as the editor would write it; unnamed fields stay absent.
    qint64 addTitle(int typ, const QMap<QString, QVariant>& fields)
    {
        store::RecordSet& rs = mw.Data1();
        rs.addNew();
        // Read between addNew() and update(), so it relies on the new record having its ID before
        // it is saved.
        const qint64 id = rs.field("ID").toLongLong();
        rs.setField("Typ", typ);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            rs.setField(it.key(), it.value());
        rs.update();
        return id;
    }
    void addBorrower(const QString& rc, const QString& meno, const QString& priezvisko)
    {
        store::RecordSet& rs = mw.Data4();
        rs.addNew();
        rs.setField("RC", rc);
        rs.setField("Meno", meno);
        rs.setField("Priezvisko", priezvisko);
        rs.update();
    }
    // Writes a loan with Typ 0 whatever type the title has; titleId is the value returned by
    // addTitle().
    void addLoan(qint64 titleId, const QString& rc, const QString& vratene)
    {
        store::RecordSet& rs = mw.Data5();
        rs.addNew();
        rs.setField("TitulID", titleId);
        rs.setField("RC", rc);
        rs.setField("Vratene", vratene);
        rs.setField("Typ", 0);
        rs.update();
    }

    // Chooses field i, selects the value (exactly that entry) and searches.
    void find(int field, const QString& value)
    {
        filter().chooseField(field);
        ListBox* list = filter().ListSF(field);
        // The match is exact, blanks and case included: "Novák" does not find the entry "Novák ".
        // A missing value gives -1, and the assertion then leaves find() but not the calling test,
        // which goes on.
        const int row = int(list->items().indexOf(value));
        ASSERT_GE(row, 0) << value.toStdString();
        list->setCurrentRow(row);
        filter().search();
    }
    QString fieldText(int i) { return brelova::widgetText(editor().Comb(i)); }
    void pressMode(int i) { QTest::mouseClick(page->cmd[i], Qt::LeftButton); }
    void chooseType(int type)
    {
        editor().LstT->setCurrentRow(type);
        // Moving the row does not confirm the type; the Return key does.
        QTest::keyClick(editor().LstT, Qt::Key_Return);
    }
    // Record field of the title with this ID.
    QVariant stored(qint64 id, const QString& field)
    {
        store::RecordSet& rs = mw.Data1();
        rs.setIndex("ID");
        rs.seek(QString::number(id));
        return rs.noMatch() ? QVariant(QStringLiteral("<none>")) : rs.field(field);
    }
    void clickRow(ListBox* list, int row)
    {
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Types text (Slovak letters too) into a widget, one key event per character.
    static void typeText(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            // The key code is 0 and the letter travels as the event's text, so no key constant is
            // needed for letters such as č. The event goes straight to w, whether or not it has
            // the focus.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
};

} // namespace brelova::test
