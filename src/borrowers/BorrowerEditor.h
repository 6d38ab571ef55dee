#pragma once

#include "common/BoundInputs.h"

#include <QGroupBox>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelova {

class ImportPanel;
class MainWindowState;
namespace store {
class RecordSet;
}

// The borrower editor: nine inputs bound to the borrower fields, storing a new or changed
// borrower (a changed birth number takes the borrower's loans along in the same transaction),
// and removing a borrower into the removal log. Its caption is the command that opened it.
class BorrowerEditor : public QGroupBox
{
    Q_OBJECT
public:
    BorrowerEditor(MainWindowState& state, QWidget* parent = nullptr);
    ~BorrowerEditor() override;

    enum Input { RC, Meno, Priezvisko, Skola, Trieda, UZI, Popis, DatPrihlas, DatVyrad };

    // Empties the inputs and proposes the working date as the date of joining.
    void clearForNew();
    // Loads the borrower with this birth number into the inputs and keeps him as read: a save
    // or removal is refused once another workstation changed him since. False when there is
    // none.
    bool load(const QString& rc);
    // What the editor was opened for; its caption is the command's ("&Nový", "&Oprava",
    // "&Vyradenie").
    enum class Mode { New, Edit, Discard };
    // Shows the editor in front; `rc` is the borrower it was opened on (empty for a new one).
    void open(Mode mode, const QString& rc);
    Mode mode() const { return m_mode; }

    // Removes the borrower loaded into the inputs after asking; false when nothing was removed.
    bool removeLoaded();

    // Enables the two server buttons.
    void setImportAvailable(bool available);

    QString inputText(int i) const { return m_inputs.text(i); }
    void setInputText(int i, const QString& text);
    QWidget* input(int i) const { return m_inputs.input(i); }
    ImportPanel* importPanel() const { return m_import; }

    QLineEdit* rcInput() const { return m_rc; }
    QPushButton* cmdOK[2] = {};
    QPushButton* cmdMOVA[2] = {};

Q_SIGNALS:
    // The editor was closed after a successful save or a confirmed drop.
    void finished();
    // A save or removal was refused because another workstation changed or removed the
    // borrower: the page lists afresh.
    void changedElsewhere();

private:
    void ok();
    void cancel();
    void store();
    // After a save refused for another workstation's change: the stored borrower into the
    // inputs (the editor closes when he is gone).
    void reopenChanged();
    void rcChanged(const QString& text);
    void takeOver(const QStringList& values);
    void close();

    MainWindowState& m_state;
    BoundInputs m_inputs;
    QLineEdit* m_rc = nullptr;
    ImportPanel* m_import = nullptr;
    QString m_openedRc;
    // A record set of its own: the page's seeks do not disturb what a save compares with.
    std::unique_ptr<store::RecordSet> m_records;
    store::RecordSet* m_read = nullptr; // m_records, on the borrower loaded

    Mode m_mode = Mode::New;
    bool m_loading = false;
};

} // namespace brelova
