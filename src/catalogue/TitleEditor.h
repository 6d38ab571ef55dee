#pragma once

#include "common/BoundInputs.h"

#include <QGroupBox>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brelova {
class EditorKeys;
class ListBox;
class MainWindowState;
namespace store {
class RecordSet;
}
} // namespace brelova

namespace brelova::catalogue {

class CodeCounters;

// The title editor: the panel "Frame" of the catalogue page that adds a title or changes one.
// The type chosen first decides which code fields apply; an added title's codes are numbered
// from the page's counters. The panel also edits the lists of periodicals and publishers
// offered in the title and publisher fields.
class TitleEditor : public QGroupBox
{
    Q_OBJECT
public:
    enum class Mode { Hidden, Adding, Editing };
    enum class ListEdit { None, Periodicals, Publishers };

    TitleEditor(MainWindowState& state, CodeCounters& counters, QWidget* parent);
    ~TitleEditor() override;

    // The periodicals into the title field (sorted) and the publishers into the publisher
    // field (file order), read afresh from their files.
    void loadLists();
    // Every field gets the text of its record field, LabTypC the record's type.
    void loadRecord(const store::RecordSet& rs);
    // Reads the title with this ID into the fields (loadRecord()) and keeps it as read: an
    // edit or removal of it is refused once another workstation changed it since. False when
    // there is no such title.
    bool readTitle(qint64 id);
    // The title as readTitle() read it (null before).
    store::RecordSet* titleRead() const { return m_read; }

    void openForAdding();
    // Opens the title read by readTitle(); false (with a message) when its type is none of
    // the five.
    bool openForEditing(qint64 id);
    // Enter or double click in the type list.
    void chooseType();
    // "OK" and "Zruš".
    void confirm();
    void cancel();
    // Hides the panel; an open list edit is dropped without being written.
    void closeEditor();

    Mode mode() const { return m_mode; }
    // The chosen type code, -1 before the choice.
    int typeCode() const { return m_type; }
    ListEdit listEdit() const { return m_listEdit; }

    BoundInputs& inputs() { return m_inputs; }
    QWidget* Comb(int i) const { return m_inputs.input(i); }
    QLabel* Lab(int i) const { return m_labels[i]; }
    // Positions of the fields bound to these record fields.
    int posKod() const { return m_posKod; }
    int posKodCas() const { return m_posKodCas; }
    int posKodCD() const { return m_posKodCD; }
    int posAutor() const { return m_posAutor; }
    int posVydavatelstvo() const { return m_posVydavatelstvo; }
    int posDatumNadob() const { return m_posDatumNadob; }

    ListBox* LstT = nullptr;
    QLabel* LabTyp = nullptr;
    QLabel* LabTypC = nullptr;
    QPushButton* cmdOK[2] = {nullptr, nullptr};
    QPushButton* cmdDefPer = nullptr;
    QPushButton* cmdDefVyd = nullptr;
    QPlainTextEdit* TxtPer = nullptr;

Q_SIGNALS:
    // A title was saved: the page refills its value lists.
    void saved();
    // The panel was closed (after a save or a confirmed "Zruš").
    void closed();
    // A save was refused because another workstation changed or removed the title: the page
    // lists afresh.
    void changedElsewhere();

private:
    void clearEditor();
    void applyType(int type);
    void drawCodes(int type);
    void listButton(ListEdit which);
    // The list's name in the data files.
    static QString listFile(ListEdit which);
    QStringList listLines(ListEdit which) const;
    void fillCombo(QComboBox* combo, const QStringList& items);
    bool saveRecord();
    // After a save refused for another workstation's change: the stored title into the
    // fields, open again (closed when it is gone).
    void reopenChanged();
    // Settles the drawn codes still shown as drawn (inside the write transaction); the codes
    // that changed as "old → new" texts. False (after a message) when a counter is spent.
    bool settleCodes(QStringList* changed);

    MainWindowState& m_state;
    CodeCounters& m_counters;
    BoundInputs m_inputs;
    EditorKeys* m_keys = nullptr;
    QVector<QLabel*> m_labels;
    Mode m_mode = Mode::Hidden;
    int m_type = -1;
    qint64 m_editId = 0;
    // A record set of its own: the page's moves and seeks do not disturb what the save
    // compares with.
    std::unique_ptr<store::RecordSet> m_records;
    store::RecordSet* m_read = nullptr; // m_records, on the title read
    // The numbers drawn for the title being added, and the field that shows each.
    struct Drawn
    {
        int counter;
        int pos;
        qint64 number;
    };
    std::vector<Drawn> m_drawn;
    ListEdit m_listEdit = ListEdit::None;
    int m_posKod = -1, m_posKodCas = -1, m_posKodCD = -1, m_posAutor = -1, m_posVydavatelstvo = -1,
        m_posDatumNadob = -1;
};

} // namespace brelova::catalogue
