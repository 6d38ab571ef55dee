// Companion of the write-path crash tests: the real main window and pages on a program folder,
// doing what a librarian does over and over, reporting on standard output every action whose
// handler has returned, so a test can kill it at any moment and check what survived.
//
//   crash_driver add-titles <folder> <tag> <count>   adds titles of every type through the
//                                                      title editor (count 0: for ever)
//   crash_driver delete-titles <folder>               deletes titles with their log lines
//   crash_driver remove-borrowers <folder>            removes borrowers with their log lines
//   crash_driver change-rc <folder> <run>             gives borrowers new birth numbers, their
//                                                      loans with them
//   crash_driver first-start <folder>                 the start-up that copies the templates
//
// Every question is answered Yes; messages go to standard error.

#include "app/frm_MDI.h"
#include "borrowers/BorrowerEditor.h"
#include "borrowers/frmUziv.h"
#include "catalogue/TitleEditor.h"
#include "catalogue/frmKonfig.h"
#include "common/BoundInputs.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/ListBox.h"
#include "store/RecordSet.h"
#include "support/ChildOutput.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <unistd.h>

using namespace brelova;

namespace {

using brelova::test::sayLine;

class YesDialogs : public Dialogs
{
public:
    void message(const QString& text, Icon, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    bool ask(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString& proposed, const QString&) override
    {
        return proposed;
    }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

int addTitles(frm_MDI& mdi, const QString& tag, int count)
{
    catalogue::frmKonfig page(mdi, mdi.pageArea());
    catalogue::TitleEditor& editor = *page.editor();
    for (int n = 1; count == 0 || n <= count; ++n) {
        editor.openForAdding();
        editor.LstT->setCurrentRow(n % 5);
        editor.chooseType();
        const QString name = tag + u'-' + QString::number(n);
        editor.inputs().setText(0, name);
        editor.confirm();
        if (editor.isVisible())
            return 4; // not saved
        sayLine("A " + name.toUtf8());
    }
    return 0;
}

int deleteTitles(frm_MDI& mdi)
{
    catalogue::frmKonfig page(mdi, mdi.pageArea());
    store::RecordSet& rs = mdi.Data1();
    for (;;) {
        rs.setIndex(QStringLiteral("ID"));
        rs.moveFirst();
        if (rs.eof())
            return 0;
        const qint64 id = rs.field(QStringLiteral("ID")).toLongLong();
        if (!page.editor()->readTitle(id) || !page.deleteTitle(id))
            return 4;
        sayLine("D " + QByteArray::number(id));
    }
}

int removeBorrowers(frm_MDI& mdi)
{
    frmUziv page(mdi, mdi.pageArea());
    store::RecordSet& rs = mdi.Data4();
    for (;;) {
        rs.setIndex(QStringLiteral("RC"));
        rs.moveFirst();
        if (rs.eof())
            return 0;
        const QString rc = rs.text(QStringLiteral("RC"));
        if (!page.editor().load(rc) || !page.editor().removeLoaded())
            return 4;
        sayLine("R " + rc.toUtf8());
    }
}

int changeRc(frm_MDI& mdi, int run)
{
    frmUziv page(mdi, mdi.pageArea());
    BorrowerEditor& editor = page.editor();
    store::RecordSet& rs = mdi.Data4();
    for (int n = 0;; ++n) {
        rs.setIndex(QStringLiteral("RC"));
        rs.moveFirst();
        const QString old = rs.text(QStringLiteral("RC"));
        // Each run numbers from its own range, so a new number is never one used before.
        const QString fresh =
            QStringLiteral("%1/%2").arg(100000 + run).arg(n, 4, 10, QLatin1Char('0'));
        if (!editor.load(old))
            return 4;
        editor.open(BorrowerEditor::Mode::Edit, old);
        editor.setInputText(BorrowerEditor::RC, fresh);
        editor.cmdOK[0]->click();
        if (editor.isVisible())
            return 4;
        sayLine("C " + old.toUtf8() + ' ' + fresh.toUtf8());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: crash_driver MODE FOLDER ...\n");
        return 1;
    }
    const QString mode = args[0];
    QString folder = args[1];
    if (!folder.endsWith(u'/'))
        folder += u'/';
    YesDialogs dialogs;
    SystemClock clock;
    frm_MDI mdi(folder, dialogs, clock);
    if (!mdi.startUp())
        return 2;
    mdi.setLabUziv(QStringLiteral("test"));
    sayLine("ready");
    if (mode == QLatin1String("first-start"))
        return 0;
    if (mode == QLatin1String("add-titles") && args.size() == 4)
        return addTitles(mdi, args[2], args[3].toInt());
    if (mode == QLatin1String("delete-titles"))
        return deleteTitles(mdi);
    if (mode == QLatin1String("remove-borrowers"))
        return removeBorrowers(mdi);
    if (mode == QLatin1String("change-rc") && args.size() == 3)
        return changeRc(mdi, args[2].toInt());
    std::fprintf(stderr, "unknown mode\n");
    return 1;
}
