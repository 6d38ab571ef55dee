#pragma once

#include <QGroupBox>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brelova {

class ListBox;
class MainWindowState;
class TypeAhead;

// The panel inside the borrower editor that takes a pupil or a teacher over from the school
// server: lists the server's people, shows the selected one and hands six of its values to the
// editor. It only reads the server's databases and its class list.
class ImportPanel : public QGroupBox
{
    Q_OBJECT
public:
    ImportPanel(MainWindowState& state, QWidget* parent = nullptr);

    // Reads the class list of the server; false (and the chooser holds only its empty entry)
    // when there is no server or no class list.
    bool loadClasses();

    // Shows the panel, lists the people the selected option names and focuses the search box.
    void open();

    // The six values shown: birth number, name, surname, school, class, kind.
    QStringList shownValues() const;

    QRadioButton* OptionMova[2] = {};
    QComboBox* ComboSort = nullptr; // ComboSort(0)
    QLineEdit* Text3 = nullptr;
    ListBox* ListDataX = nullptr;
    ListBox* ListRC = nullptr; // hidden, parallel to ListDataX
    QLabel* L[6] = {};
    QPushButton* cmdMOVA2 = nullptr; // cmdMOVA(2) "Prevziať údaje"
    QPushButton* cmdMOVA3 = nullptr; // cmdMOVA(3) "x"

Q_SIGNALS:
    // Take over: the six shown values, in editor input order.
    void takenOver(const QStringList& values);
    // Hidden with nothing taken over ("x", or take over while no person is shown).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pupilsSelected() const;
    void fillPupils();
    void fillTeachers();
    void fillFromOption();
    void setNames(const QStringList& names, const QStringList& keys);
    void namesRowChanged(int row);
    void showPerson();
    void clearPerson();
    void takeOver();
    void dismiss();
    void selectFirstName();

    MainWindowState& m_state;
    TypeAhead* m_typeAhead = nullptr;
    bool m_completing = false;
    // The labels show a person of the names list.
    bool m_personShown = false;
};

} // namespace brelova
