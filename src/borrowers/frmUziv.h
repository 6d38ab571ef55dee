#pragma once

#include "common/PageFrame.h"

class QFrame;
class QPushButton;

namespace brelova {

class BorrowerEditor;
namespace lists {
class FieldValueFilter;
}

// The borrowers page: finds borrowers by the value of one field, shows the selected
// borrower's card in the help panel, and carries the commands that add, edit, discard and
// remove borrowers through the borrower editor.
class frmUziv : public PageFrame
{
    Q_OBJECT
public:
    frmUziv(MainWindowState& state, QWidget* parent = nullptr);

    void activate() override;

    lists::FieldValueFilter& filter() const { return *m_filter; }
    BorrowerEditor& editor() const { return *m_editor; }

    // The command buttons "cmd(0)" to "cmd(5)".
    QPushButton* cmd[6] = {};
    QFrame* FrameVypoz = nullptr;
    QFrame* Frame1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void bareMouseMove() override;

private:
    void command(int index);
    // The selected borrower loaded into the editor's inputs, after the checks of the edit,
    // discard and remove commands; false (after the message) when there is none.
    bool loadSelected(bool discard);
    void showCard(const QString& rc);
    void boldCommand(int index);
    void editorFinished();
    // Filter field 1, "Priezvisko".
    void chooseSurname();

    lists::FieldValueFilter* m_filter = nullptr;
    BorrowerEditor* m_editor = nullptr;
    bool m_firstActivation = true;
};

} // namespace brelova
