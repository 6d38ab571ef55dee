#include "CatalogueFixture.h"

#include "common/Cp1250.h"
#include "store/Database.h"

#include <QFile>

using namespace brelova;
using namespace brelova::test;

namespace {

// Two workstations on one catalogue: this page, and another connection to the same titles.
struct ChangedElsewhere : CatalogueFixture
{
    // Editor fields.
    static constexpr int kAutor = 2;
    static constexpr int kPopis = 12;

    // What the other workstation writes: its own connection, its own commit.
    void changeElsewhere(qint64 id, const QString& field, const QString& value)
    {
        const auto other = mw.elsewhere(store::DbKind::Titles);
        other->exec(QStringLiteral("UPDATE Knihy SET \"%1\" = ? WHERE ID = ?").arg(field),
                    {value, id});
    }
    void removeElsewhere(qint64 id)
    {
        const auto other = mw.elsewhere(store::DbKind::Titles);
        other->exec(QStringLiteral("DELETE FROM Knihy WHERE ID = ?"), {id});
    }
    // Replaces the field's text from the keyboard, as the librarian does.
    void retype(int field, const QString& text)
    {
        QWidget* w = editor().Comb(field);
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        typeText(w, text);
    }
    QString logFile() { return mw.folder().dataFile("DelTit.txt"); }
};

const QString kEditRefused =
    QStringLiteral("Titul medzitým zmenil iný počítač, zmeny sa neuložili. Oprava teraz ukazuje "
                   "jeho nové údaje, zopakuj zmenu.");
const QString kEditGone =
    QStringLiteral("Titul medzitým z katalógu niekto odstránil, zmeny sa neuložili.");
const QString kDeleteRefused =
    QStringLiteral("Titul medzitým zmenil alebo z katalógu odstránil iný počítač, preto sa "
                   "neodstránil. Vyhľadaj ho znova.");

} // namespace

TEST_F(ChangedElsewhere, AnEditSavedOverAnotherWorkstationsChangeIsRefusedAndReopened)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Autor", "Novák"}, {"Popis", "stará"}});
    open();
    find(0, "Les");
    pressMode(1);
    ASSERT_TRUE(editor().isVisible());
    ASSERT_EQ(fieldText(kPopis), QStringLiteral("stará"));

    // The other workstation saves its change of the description while this editor is open.
    changeElsewhere(id, "Popis", QStringLiteral("nová"));
    retype(kAutor, QStringLiteral("Kráľ"));
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);

    EXPECT_EQ(mw.scripted().messages(), QStringList{kEditRefused});
    EXPECT_EQ(stored(id, "Popis").toString(), QStringLiteral("nová"));
    EXPECT_EQ(stored(id, "Autor").toString(), QStringLiteral("Novák"));
    // The editor stays open on what is stored now.
    ASSERT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().title(), QStringLiteral("&Oprava"));
    EXPECT_EQ(fieldText(kPopis), QStringLiteral("nová"));
    EXPECT_EQ(fieldText(kAutor), QStringLiteral("Novák"));

    // Made again on the values shown, the change is saved and keeps the other one's.
    mw.scripted().clear();
    retype(kAutor, QStringLiteral("Kráľ"));
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_TRUE(mw.scripted().texts().isEmpty()) << mw.scripted().texts().join(u'|').toStdString();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(stored(id, "Popis").toString(), QStringLiteral("nová"));
    EXPECT_EQ(stored(id, "Autor").toString(), QStringLiteral("Kráľ"));
    EXPECT_EQ(mw.Data1().recordCount(), 1);
}

TEST_F(ChangedElsewhere, AnEditOfATitleRemovedElsewhereIsNotSavedAndCloses)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Autor", "Novák"}});
    addTitle(0, {{"Titul", "Hora"}});
    open();
    find(0, "Les");
    pressMode(1);
    ASSERT_TRUE(editor().isVisible());
    removeElsewhere(id);
    retype(kAutor, QStringLiteral("Kráľ"));
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);

    EXPECT_EQ(mw.scripted().messages(), QStringList{kEditGone});
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(stored(id, "Titul").toString(), QStringLiteral("<none>"));
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_EQ(filter().ListSF(0)->items(), QStringList{"Hora"});
}

TEST_F(ChangedElsewhere, ADeletionOfATitleChangedMeanwhileIsRefusedAndLogsNothing)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Kod", "0-1"}, {"Autor", "Novák"}});
    addTitle(0, {{"Titul", "Hora"}, {"Autor", "Hrubý"}});
    open();
    const QByteArray log = readBytes(logFile());
    find(0, "Les");
    // The other workstation saves a change while the deletion is being confirmed.
    mw.scripted().answerAsk(true, [&] { changeElsewhere(id, "Autor", QStringLiteral("Kráľ")); });
    pressMode(3);

    EXPECT_EQ(mw.scripted().messages(), QStringList{kDeleteRefused});
    EXPECT_EQ(stored(id, "Autor").toString(), QStringLiteral("Kráľ"));
    EXPECT_EQ(mw.Data1().recordCount(), 2);
    EXPECT_EQ(readBytes(logFile()), log);
    // Listed afresh: the results emptied, the authors as stored now.
    EXPECT_EQ(filter().ListData()->count(), 0);
    EXPECT_EQ(filter().ListSF(1)->items(), (QStringList{"Hrubý", "Kráľ"}));

    // Found again, it is deleted as it is now, and logged so.
    mw.scripted().clear();
    find(0, "Les");
    mw.scripted().answerAsk(true);
    pressMode(3);
    EXPECT_TRUE(mw.scripted().messages().isEmpty())
        << mw.scripted().messages().join(u'|').toStdString();
    EXPECT_EQ(stored(id, "Titul").toString(), QStringLiteral("<none>"));
    const QByteArray after = readBytes(logFile());
    ASSERT_TRUE(after.startsWith(log));
    EXPECT_TRUE(after.mid(log.size()).contains(*cp1250::tryEncode(QStringLiteral("\"Kráľ\""))))
        << after.mid(log.size()).toStdString();
}

TEST_F(ChangedElsewhere, ADeletionOfATitleRemovedMeanwhileLogsNothing)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Kod", "0-1"}});
    addTitle(0, {{"Titul", "Hora"}});
    open();
    const QByteArray log = readBytes(logFile());
    find(0, "Les");
    mw.scripted().answerAsk(true, [&] { removeElsewhere(id); });
    pressMode(3);
    EXPECT_EQ(mw.scripted().messages(), QStringList{kDeleteRefused});
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_EQ(readBytes(logFile()), log);
    EXPECT_EQ(filter().ListSF(0)->items(), QStringList{"Hora"});
}
