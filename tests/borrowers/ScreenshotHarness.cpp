// Shows the borrowers page on sample data in one of its states, for screenshots:
//   borrowers_screens page|editor|import
// The window stays open until the process is ended.

#include "BorrowersFixture.h"

#include <QTimer>

namespace {

using namespace brelova;
using namespace brelova::test;

// The nine values are bound by position, so v must hold at least nine entries in the column order
// of the statement. "U-Z-I" has to stay quoted, or SQL would read the hyphens as subtraction.
void add(store::Database& db, const QStringList& v)
{
    db.exec(QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, Skola, Trieda, "
                           "\"U-Z-I\", Popis, DatPrihlas, DatVyrad) VALUES (?,?,?,?,?,?,?,?,?)"),
            {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]});
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the first widget. Qt also takes the options it knows out of argc and argv
    // here, so the mode is read after this line.
    QApplication app(argc, argv);
    // An unknown mode is not reported; it shows the plain page, like "page".
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("page");

    FakeMainWindow w;
    const QString server = w.enableServer();
    writeBytes(server + QStringLiteral("/triedy.dat"), "1.A\r\n1.B\r\n2.A\r\n3.C\r\n");
    {
        // The inner block closes this connection before the page is built, so the page finds the
        // pupils already written.
        store::Database pupils(server + QStringLiteral("/all.mdb"), store::DbKind::Pupils,
                               store::Database::Mode::ForeignWritable);
        // The five pupils of 2.A return below as borrowers under the same RC; the other seven
        // exist in the pupils' table alone.
        const char16_t* rows[][4] = {
            {u"951205/4411", u"Martin", u"Baláž", u"2.A"},
            {u"956112/3320", u"Zuzana", u"Čierna", u"2.A"},
            {u"950817/5522", u"Tomáš", u"Horváth", u"1.B"},
            {u"955403/1187", u"Lucia", u"Chovancová", u"2.A"},
            {u"960229/7410", u"Michal", u"Kováč", u"1.A"},
            {u"965524/8833", u"Petra", u"Lukáčová", u"1.A"},
            {u"950101/9001", u"Juraj", u"Mráz", u"3.C"},
            {u"956630/1212", u"Simona", u"Nagyová", u"2.A"},
            {u"951111/3434", u"Róbert", u"Šimko", u"3.C"},
            {u"955209/6060", u"Katarína", u"Tóthová", u"1.B"},
            {u"950707/2525", u"Dávid", u"Varga", u"2.A"},
            {u"966001/4141", u"Eva", u"Žiaková", u"1.A"},
        };
        for (const auto& r : rows)
            pupils.exec(QStringLiteral("INSERT INTO ziaci (RC, Meno, Priezvisko, Trieda) VALUES "
                                       "(?, ?, ?, ?)"),
                        {QString::fromUtf16(r[0]), QString::fromUtf16(r[1]),
                         QString::fromUtf16(r[2]), QString::fromUtf16(r[3])});
    }
    // Column order is the one add() binds. Blank columns hold one space rather than an empty
    // string, and Nagyová is the one row with a DatVyrad.
    const char16_t* borrowers[][9] = {
        {u"951205/4411", u"Martin", u"Baláž", u"ZSŠ", u"2.A", u"Z", u" ", u"1.9.2003", u" "},
        {u"956112/3320", u"Zuzana", u"Čierna", u"ZSŠ", u"2.A", u"Z", u"rada číta fantasy",
         u"1.9.2003", u" "},
        {u"955403/1187", u"Lucia", u"Chovancová", u"ZSŠ", u"2.A", u"Z", u" ", u"2.9.2002", u" "},
        {u"620314/0012", u"Mária", u"Kollárová", u"Gymnázium", u" ", u"U", u"slovenčina, dejepis",
         u"1.9.2001", u" "},
        {u"956630/1212", u"Simona", u"Nagyová", u"ZSŠ", u"2.A", u"Z", u" ", u"1.9.2003",
         u"30.6.2003"},
        {u"700101/1234", u"Ján", u"Novák", u"OŠ", u" ", u"I", u"rodič", u"12.5.2003", u" "},
        {u"950707/2525", u"Dávid", u"Varga", u"ZSŠ", u"2.A", u"Z", u" ", u"1.9.2003", u" "},
    };
    for (const auto& b : borrowers) {
        QStringList v;
        // The row is an array of nine pointers, so v gets exactly the nine entries that add()
        // reads.
        for (const char16_t* t : b)
            v << QString::fromUtf16(t);
        add(w.borrowersDb(), v);
    }

    QWidget* area = w.pageArea();
    area->setWindowTitle(QStringLiteral("Brelova"));
    // Declared after w and therefore destroyed before it, while the main window it was given still
    // exists.
    frmUziv page(w, area);
    area->show();
    page.show();
    page.activate();

    auto& f = page.filter();
    f.chooseField(4);
    // Field 4 lists the classes. indexOf() gives -1 for a missing value, which would leave nothing
    // selected for the search, so 2.A must occur among the borrowers.
    f.ListSF(4)->setCurrentRow(int(f.ListSF(4)->items().indexOf(QStringLiteral("2.A"))));
    f.search();
    // Rows count from 0, so this is the second result; the button pressed below needs a selected
    // borrower.
    f.selectRow(1);

    if (mode == QLatin1String("editor") || mode == QLatin1String("import")) {
        // Import is reached through the editor, so both modes press this button first. Widgets are
        // looked up by object name, which must match the page's exactly.
        page.findChild<QPushButton*>(QStringLiteral("cmd(1)"))->click();
        if (mode == QLatin1String("import")) {
            page.findChild<QPushButton*>(QStringLiteral("cmdMOVA(0)"))->click();
            auto* classes = page.findChild<QComboBox*>(QStringLiteral("ComboSort(0)"));
            classes->setCurrentIndex(classes->findText(QStringLiteral("2.A")));
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so it is emitted by hand to make the page react to the class.
            Q_EMIT classes->activated(classes->currentIndex());
            page.findChild<ListBox*>(QStringLiteral("ListDataX"))->setCurrentRow(1);
        }
    }
    return app.exec();
}
