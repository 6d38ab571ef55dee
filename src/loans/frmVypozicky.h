#pragma once

#include "common/ListBox.h"
#include "common/PageFrame.h"
#include "loans/LoanRules.h"
#include "loans/Reminders.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextDocument;
class QTextEdit;
class QWidget;

namespace brelova {
class TypeAhead;
namespace lists {
class FieldValueFilter;
}
namespace store {
class StoreError;
}

// The loans page: the list of active borrowers, the loan panel of one borrower with its ten
// rows, lending through the title search and the parts box, returning and cancelling ticked
// loans. The record logic (what is read, checked and written) is the loan rules'.
class frmVypozicky : public PageFrame
{
    Q_OBJECT
public:
    static constexpr int kRows = 10;

    explicit frmVypozicky(MainWindowState& state, QWidget* parent = nullptr);
    ~frmVypozicky() override;

    void activate() override;

    // The title search's value lists of the titles not discarded; the results emptied.
    void FillValueLists();
    // Rebuilds the borrower list, then the overviews (their place), then the options' states.
    void RebuildLoanLists();
    // Rebuilds both overview lists (with the guard set) from the open loans.
    void RebuildOverviews();
    // ListVU's reaction: the selected borrower's open loans in Text4.
    void showBorrowersLoans();
    // ListPT's reaction: the due date and holder of the selected title in Text5.
    void showHolder();
    // Empties the ten rows and lists the panel borrower's open loans in them.
    void ShowBorrowerLoans();
    // The borrower list's selection reaction (does nothing while the guard is set).
    void chooseBorrower();
    void openLoanPanel();
    void closeLoanPanel();
    // Cmd(0): the limit of ten, then the title search.
    void startLending();
    // Cmd3 or Enter in the result list: the selected title goes to the parts box or is lent.
    void chooseTitle();
    // CmdT: lends the ticked parts.
    void confirm();
    // Leaves the parts box without lending (Esc, its "x").
    void closePartsBox();
    // Cmd(2): the panel borrower's reminder in a print preview, or the message that nothing
    // is overdue.
    void remind();
    // "Upomienky pre triedy": one page a class of every overdue pupil, in a print preview.
    void remindClasses();
    // The document the open reminder print preview shows; none once it is closed.
    const QTextDocument* reminder() const { return m_reminder.get(); }
    void returnTicked();
    void cancelTicked();

    lists::FieldValueFilter& filter() const { return *m_filter; }
    bool guard() const { return m_guard; }
    const QString& panelRc() const { return m_panel.rc; }
    const QString& chosenRc() const { return m_chosen.rc; }
    const QString& borrowerKey(int row) const;

    QGroupBox* FrameVypoz = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* cmdM = nullptr;
    ListBox* ListM0 = nullptr; // "ListM(0)"; its keys ("ListM(1)") are m_borrowers' keys
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame6 = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    ListBox* ListVU = nullptr; // its keys ("ListVURc") are m_vu's keys
    QTextEdit* Text4 = nullptr;
    QLineEdit* Text7 = nullptr;
    QPushButton* cmdUpomienky = nullptr;
    ListBox* ListPT = nullptr; // its keys ("ListPTID") are m_pt's keys
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    const QString& borrowersLoansText() const { return m_text4; }
    const ParallelList& borrowersWithLoans() const { return m_vu; }
    const ParallelList& lentTitles() const { return m_pt; }
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 5> Cmd{};
    QLabel* header = nullptr;
    std::array<QLabel*, kRows> LabPozT{}, LabPozDt{}, LabPozTp{}, LabPozK{};
    std::array<QCheckBox*, kRows> ChckPoz{};
    QWidget* Frame3 = nullptr;
    std::array<QLabel*, 2> Label3{};
    QWidget* Frame1 = nullptr;
    QPushButton* Cmd3 = nullptr;
    QWidget* Picture3 = nullptr;
    std::array<QCheckBox*, 3> ChckT{};
    QPushButton* CmdT = nullptr;
    QPushButton* cmdPartsClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void bareMouseMove() override;

private:
    struct Borrower
    {
        QString meno, priezvisko, rc;
    };
    void buildBorrowerFrame();
    void buildOverviews();
    // A type-ahead box over an overview list: Enter shows the highlighted entry, the focus and
    // the user's emptying select the first one.
    void overviewBox(QLineEdit* box, ListBox* list, const std::function<void()>& show);
    void selectFirst(ListBox* list, const std::function<void()>& show);
    void buildLoanPanel();
    void buildTitleSearch();
    void buildPartsBox();
    void chooseOption(int i);
    void updateReach();
    void setCode(int row, const QString& code);
    void fillRow(int row, const loans::Loan& loan);
    int occupiedRows() const;
    std::vector<qint64> tickedLoans() const;
    void titleDetail(const QString& line);
    void lendingRefused(const loans::TitleCheck& check);
    void preview(std::unique_ptr<QTextDocument> doc);
    loans::ReminderHead reminderHead() const;
    void storeFailed(const QString& what, const store::StoreError& e);
    // Selects the first borrower (and so chooses it) unless the list is empty.
    void selectFirstBorrower();
    // Empties Text3 without moving the list's selection.
    void emptyText3();

    lists::FieldValueFilter* m_filter = nullptr;
    ParallelList m_borrowers{nullptr};
    TypeAhead* m_typeAhead = nullptr;
    ParallelList m_vu{nullptr};
    ParallelList m_pt{nullptr};
    QString m_text4;
    std::unique_ptr<QTextDocument> m_reminder;
    bool m_guard = false;
    bool m_emptying = false;
    Borrower m_chosen;
    Borrower m_panel;
    bool m_panelOpen = false;
    int m_option = 0; // the overview option chosen
    // Lending state: the chosen title and the row it goes to.
    std::optional<loans::Title> m_title;
    int m_targetRow = -1;
    // The loan period the rows' due dates were made with.
    int m_loanDays = loans::kLoanDays;
    QString m_lastDetail;
};

} // namespace brelova
