#pragma once

#include "catalogue/CodeCounters.h"
#include "common/PageFrame.h"
#include "loans/LoanRules.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPushButton;

namespace brelova::lists {
class FieldValueFilter;
class RecordSnapshot;
} // namespace brelova::lists

namespace brelova::catalogue {

class TitleEditor;

// The catalogue page: finds titles with the field-value filter, shows the selected title's
// details in the help panel, and opens the title editor for adding and editing, or discards
// or deletes the selected title (refused while a loan of it is open).
class frmKonfig : public PageFrame
{
    Q_OBJECT
public:
    explicit frmKonfig(MainWindowState& state, QWidget* parent = nullptr);
    ~frmKonfig() override;

    // Refills the value lists and empties the results.
    void activate() override;

    // Mode buttons: 0 add, 1 edit, 2 discard, 3 delete the selected title.
    void modeButton(int i);
    // The outstanding-loan check: false (after the refusal message) while an open loan of
    // the title exists.
    bool removalAllowed(qint64 titleId);
    // Discarding and deleting as the mode buttons do once the editor has read the title
    // (TitleEditor::readTitle(); deleteTitle() reads it itself otherwise): ask, check, then
    // change the record (and for a deletion write the log first). True when the title was
    // discarded or deleted. A deletion of a title changed elsewhere since it was read is
    // refused, and the value lists are filled afresh. deleteTitle() does not refill the value
    // lists after a removal; the button does it afterwards.
    bool discardTitle(qint64 id);
    bool deleteTitle(qint64 id);

    lists::FieldValueFilter& filter() const { return *m_filter; }
    TitleEditor* editor() const { return Frame; }
    CodeCounters& counters() { return m_counters; }
    // The text last shown for the selected title.
    const QString& detailText() const { return m_detail; }
    // The header line of the deletion log: the editor's record fields and the deletion date.
    QStringList deletionLogHeader() const;

    QWidget* FrameConfig = nullptr;
    QPushButton* cmd[4] = {nullptr, nullptr, nullptr, nullptr};
    QWidget* Frame1 = nullptr;
    TitleEditor* Frame = nullptr;

protected:
    void bareMouseMove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDetails(const QString& id);
    void emphasise(int button);

    CodeCounters m_counters;
    lists::FieldValueFilter* m_filter = nullptr;
    QString m_detail;
    bool m_removalAllowed = false;
    // The loans file's write lock from a passed loan check until the removal is written.
    std::optional<loans::NoNewLoans> m_noNewLoans;
    int m_editorButton = 0; // the mode button that opened the editor
    // The title the last deleteTitle() removed, with the change stamps around the removal:
    // the value lists then drop just its values.
    std::unique_ptr<lists::RecordSnapshot> m_removed;
    quint64 m_stampBefore = 0;
    quint64 m_stampAfter = 0;
};

} // namespace brelova::catalogue
