#pragma once

#include "common/PageFrame.h"
#include "stats/Statistics.h"

#include <QHash>
#include <array>

class QBarSet;
class QChartView;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QValueAxis;

namespace brelova::stats {

// The statistics page: panels with the figures of the titles, the borrowers and the loans for
// the whole library and for the school year, refreshed on every activation and on "&R"; the
// lists of the titles acquired and discarded in the school year; and the panel of the most
// lent titles with the loans of each month and of each class.
class frmStat : public PageFrame
{
    Q_OBJECT
public:
    // The value fields LabStat(i) by panel, in row order and year columns left to right.
    enum Value {
        TitlesInUse = 0,
        TitlesDiscarded = 1,
        TitlesAcquired = 2, // .. 4: "šk. rok", first year, second year
        TitlesDiscards = 5, // .. 7
        TitlesByType = 8,   // .. 12: knihy .. časopisy + CD
        BorrowersActive = 13,
        BorrowersDiscarded = 14,
        BorrowersAll = 15,    // .. 17
        BorrowersJoined = 18, // .. 20
        BorrowersLeft = 21,   // .. 23
        LoansOpen = 24,       // .. 27: všetci, žiaci, učitelia, iní
        LoansMade = 28,       // .. 39: per row all three columns, rows všetci .. iní
        ValueCount = 40
    };
    // The panels Frame2(i) by index.
    enum Panel { Borrowers = 0, Titles = 1, LoanDetailPanel = 2, Loans = 3 };

    frmStat(MainWindowState& state, QWidget* parent = nullptr);

    void activate() override;
    // Heads, the check of the tables and every figure; also the open detail lists.
    void Refresh();

    QPushButton* cmd(int i) const { return m_cmd.at(size_t(i)); }
    QGroupBox* Frame2(int i) const { return m_frame2.at(size_t(i)); }
    QPushButton* cmdHide(int i) const { return m_cmdHide.at(size_t(i)); }
    QPushButton* cmdTitAdd(int i) const { return m_cmdTitAdd.at(size_t(i)); }
    QLabel* LabStat(int i) const { return m_labStat.at(size_t(i)); }
    // The year column heads Lab(16), Lab(15), Lab(27), Lab(28), Lab(11), Lab(12).
    QLabel* Lab(int i) const { return m_lab.value(i); }
    // The line "nečitateľný dátum: N" of panel i; hidden while there is none.
    QLabel* unreadableLine(int panel) const { return m_unreadable.at(size_t(panel)); }
    // The list of titles acquired or discarded in the school year, and its caption.
    QFrame* titleListFrame() const { return m_titleListFrame; }
    QLabel* titleListCaption() const { return m_titleListCaption; }
    QTreeWidget* titleList() const { return m_titleList; }
    // The panel " Jednotlivé výpožičky ".
    QTreeWidget* topList() const { return m_topList; }
    QTreeWidget* classList() const { return m_classList; }
    QChartView* monthChart() const { return m_chartView; }
    QBarSet* monthBars() const { return m_bars; }
    QLabel* detailCaption() const { return m_detailCaption; }

    const Figures& figures() const { return m_figures; }
    const LoanDetail& loanDetail() const { return m_detail; }

private:
    void buildTitles();
    void buildBorrowers();
    void buildLoans();
    void buildLoanDetail();
    QGroupBox* makePanel(int index, const QString& caption);
    QGroupBox* totalsGroup(QWidget* panel, const QString& title, int height, const QString& allRow,
                           int firstValue, int firstLab, int secondLab);
    QLabel* value(QWidget* parent, int index, int left, int top);
    void yearHeads(QWidget* parent, int firstLab, int secondLab, int top);
    void showPanel(int i);
    void showFigures();
    void showTitleList(TitleList which);
    void fillTitleList();
    void showLoanDetail();
    void fillLoanDetail();
    void setUnreadable(int panel, int count);

    Period m_period{QString()};
    Figures m_figures;
    LoanDetail m_detail;
    TitleList m_listShown = TitleList::Acquired;

    std::array<QPushButton*, 5> m_cmd{};
    QFrame* FrameConfig = nullptr;
    std::array<QGroupBox*, 4> m_frame2{};
    std::array<QPushButton*, 4> m_cmdHide{};
    std::array<QPushButton*, 2> m_cmdTitAdd{};
    std::array<QLabel*, ValueCount> m_labStat{};
    std::array<QLabel*, 4> m_unreadable{};
    QHash<int, QLabel*> m_lab;
    QFrame* m_titleListFrame = nullptr;
    QLabel* m_titleListCaption = nullptr;
    QTreeWidget* m_titleList = nullptr;
    QLabel* m_detailCaption = nullptr;
    QLabel* m_monthCaption = nullptr;
    QTreeWidget* m_topList = nullptr;
    QTreeWidget* m_classList = nullptr;
    QChartView* m_chartView = nullptr;
    QBarSet* m_bars = nullptr;
    QValueAxis* m_axisY = nullptr;
};

} // namespace brelova::stats
