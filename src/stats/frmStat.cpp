/*
 * Builds the statistics page and fills it with the figures that readFigures, readLoanDetail and
 * readTitleLines count. The constructor creates the panels hidden, one over another in the same
 * place; activate and the refresh button run Refresh, which sets the period, reads the figures and
 * writes them into the labels. Labels are found by number: the build methods register them in
 * m_labStat and m_lab, and showFigures and Refresh write to the same numbers, so both sides must
 * change together. The title list and the loan detail are read when opened, and again by Refresh
 * while they are open. They use m_period, so Refresh has to run before them.
 */
#include "stats/frmStat.h"

#include "common/Dialogs.h"
#include "common/FilledTables.h"
#include "common/Gui.h"
#include "common/MainWindowState.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QValueAxis>

namespace brelova::stats {

using gui::placeTwips;

namespace {

// Measures are in twips, a twentieth of a point, and placeTwips converts them. The panels share
// this size, so a raised one covers the others completely.
constexpr int kPanelWidth = 6615;
constexpr int kPanelHeight = 4335;
// Left edges of the value columns: "šk. rok", first year, second year.
constexpr int kColumns[3] = {1680, 2640, 3600};
// The columns are 960 apart, so a width of 855 leaves a gap of 105 between neighbouring values.
constexpr int kValueWidth = 855;
constexpr int kRowHeight = 225;
// Below the lowest content of the panels, which ends at 4005 in the loan detail (2385 + 1620);
// with its row height the line ends at 4260, inside the panel's 4335.
constexpr int kUnreadableTop = 4035;

// The label belongs to its parent, which deletes it; callers keep the pointer only where the text
// changes later.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width = 1400)
{
    auto* l = new QLabel(text, parent);
    placeTwips(l, left, top, width, kRowHeight);
    return l;
}

// The line is inset by 120 on both sides: a width of 4695 gives a line of 4455.
void rule(QWidget* parent, int top, int width)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    placeTwips(line, 120, top, width - 240, 30);
}

// The application's palette is set explicitly, because a child would otherwise inherit the page
// colours given to its panel or frame.
QTreeWidget* table(QWidget* parent, const QString& name, const QString& accessibleName,
                   const QStringList& heads)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setAccessibleName(accessibleName);
    t->setPalette(QApplication::palette());
    t->setAutoFillBackground(true);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setHeaderLabels(heads);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setFocusPolicy(Qt::StrongFocus);
    return t;
}

// The picture of the detail buttons: a downward double arrow, drawn for the button's size.
QIcon doubleArrowDown()
{
    QPixmap pm(9, 7);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    // Two arrow heads, one 3 pixels below the other. Their tips are at (4, 3) and (4, 6), so the
    // lower one just fits the 7 rows of the pixmap.
    for (int y : {0, 3}) {
        p.drawLine(0, y, 4, y + 3);
        p.drawLine(8, y, 4, y + 3);
    }
    return QIcon(pm);
}

// QString::number ignores the locale, so 12500 is shown without a group separator.
QString number(int n)
{
    return QString::number(n);
}

} // namespace

// Only creates widgets and connections; the tables are not read until activate. The button
// m_cmd[2] is not made here but in buildLoans, because it sits on the loans panel.
frmStat::frmStat(MainWindowState& state, QWidget* parent) : PageFrame(state, parent)
{
    setObjectName(QStringLiteral("frmStat"));
    setTitle(QStringLiteral("Štatistika"), 5370, 240, 15, 30);
    placeLogo(4580, 3260);

    FrameConfig = new QFrame(this);
    FrameConfig->setObjectName(QStringLiteral("FrameConfig"));
    placeTwips(FrameConfig, 240, 120, 2775, 1695);
    struct Button
    {
        int index;
        const char16_t* text;
        int top;
    };
    // The index is both the slot in m_cmd and the number in the object name, and it does not
    // follow the order on the page: the topmost button has index 1. The connections below rely on
    // these slots being filled.
    const Button config[3] = {
        {1, u"&Tituly", 240}, {0, u"&Užívatelia", 720}, {4, u"&Výpožičky", 1200}};
    for (const Button& b : config) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), FrameConfig);
        button->setObjectName(QStringLiteral("cmd(%1)").arg(b.index));
        button->setPalette(QApplication::palette());
        button->setAutoDefault(true);
        placeTwips(button, 240, b.top, 2535, 375);
        m_cmd[size_t(b.index)] = button;
    }
    connect(m_cmd[1], &QPushButton::clicked, this, [this] { showPanel(Titles); });
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { showPanel(Borrowers); });
    connect(m_cmd[4], &QPushButton::clicked, this, [this] { showPanel(Loans); });

    // The ampersand makes Alt+R press the button. As its text is a single letter, the tooltip and
    // the accessible name carry the meaning.
    m_cmd[3] = new QPushButton(QStringLiteral("&R"), this);
    m_cmd[3]->setObjectName(QStringLiteral("cmd(3)"));
    m_cmd[3]->setPalette(QApplication::palette());
    m_cmd[3]->setAutoDefault(true);
    m_cmd[3]->setToolTip(QStringLiteral(" REFRESH - obnovenie štatistických údajov "));
    m_cmd[3]->setAccessibleName(QStringLiteral("Obnovenie štatistických údajov"));
    QFont big = m_cmd[3]->font();
    big.setPointSize(24);
    m_cmd[3]->setFont(big);
    placeTwips(m_cmd[3], 3120, 360, 855, 1335);
    connect(m_cmd[3], &QPushButton::clicked, this, &frmStat::Refresh);

    buildTitles();
    buildBorrowers();
    buildLoans();
    buildLoanDetail();
}

// Creates a hidden panel and registers it, its close button and its line for unreadable dates
// under one index. Frame2 and setUnreadable work for that index only once this has run.
QGroupBox* frmStat::makePanel(int index, const QString& text)
{
    auto* panel = new QGroupBox(text, this);
    panel->setObjectName(QStringLiteral("Frame2(%1)").arg(index));
    gui::setColours(panel, gui::kPageBack, gui::kPageText);
    placeTwips(panel, 120, 120, kPanelWidth, kPanelHeight);
    panel->hide();
    m_frame2[size_t(index)] = panel;

    auto* hide = new QPushButton(QStringLiteral("x"), panel);
    hide->setObjectName(QStringLiteral("cmdHide(%1)").arg(index));
    hide->setToolTip(QStringLiteral(" Zatvor "));
    hide->setPalette(QApplication::palette());
    hide->setFocusPolicy(Qt::TabFocus);
    placeTwips(hide, kPanelWidth - 375, 120, 255, 255);
    m_cmdHide[size_t(index)] = hide;
    // The index is captured by value, since the handler runs long after this call has returned.
    // Closing only hides a panel, so its labels and lists keep their contents and go on being
    // filled.
    connect(hide, &QPushButton::clicked, this, [this, index] {
        // "Tituly" and "Užívatelia" close together; the loan panels each on their own.
        if (index == Titles || index == Borrowers) {
            Frame2(Titles)->hide();
            Frame2(Borrowers)->hide();
        } else {
            Frame2(index)->hide();
        }
    });

    // Starts without text and hidden; setUnreadable shows it once a count is above zero.
    auto* unreadable = new QLabel(panel);
    unreadable->setObjectName(QStringLiteral("LabNecitatelny(%1)").arg(index));
    placeTwips(unreadable, 240, kUnreadableTop, 4000, kRowHeight);
    unreadable->hide();
    m_unreadable[size_t(index)] = unreadable;
    return panel;
}

// Creates an empty figure label and stores it under its index, through which showFigures reaches
// it. An index used twice would overwrite the first pointer and leave that label empty for good,
// so the ranges of indexes must not overlap. Right alignment and a typewriter font keep the digits
// in line.
QLabel* frmStat::value(QWidget* parent, int index, int left, int top)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("LabStat(%1)").arg(index));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(8.25);
    l->setFont(f);
    placeTwips(l, left, top, kValueWidth, kRowHeight);
    m_labStat[size_t(index)] = l;
    return l;
}

void frmStat::yearHeads(QWidget* parent, int firstLab, int secondLab, int top)
{
    caption(parent, QStringLiteral("za ... "), 240, top);
    // The number -1 marks the school year column, whose head is fixed text. The other two heads
    // start empty and are registered in m_lab, so that Refresh can write the years into them.
    const int labs[3] = {-1, firstLab, secondLab};
    for (int c = 0; c < 3; ++c) {
        QLabel* head = caption(parent, c == 0 ? QStringLiteral("šk. rok") : QString(), kColumns[c],
                               top, kValueWidth);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (labs[c] >= 0) {
            head->setObjectName(QStringLiteral("Lab(%1)").arg(labs[c]));
            m_lab.insert(labs[c], head);
        }
    }
}

// The two library rows take firstValue and firstValue + 1, so the index of the discarded count
// must directly follow that of the total. The year heads stand at 960, which is why the callers
// start their yearly rows at 1260.
QGroupBox* frmStat::totalsGroup(QWidget* panel, const QString& title, int height,
                                const QString& allRow, int firstValue, int firstLab, int secondLab)
{
    // Two rows for the whole library (all, and "úbytky:" discarded), a rule, the year heads.
    auto* g = new QGroupBox(title, panel);
    placeTwips(g, 120, 240, 4695, height);
    caption(g, allRow, 240, 300);
    value(g, firstValue, kColumns[0], 300);
    caption(g, QStringLiteral("úbytky:"), 240, 540);
    value(g, firstValue + 1, kColumns[0], 540);
    rule(g, 840, 4695);
    yearHeads(g, firstLab, secondLab, 960);
    return g;
}

void frmStat::buildTitles()
{
    QGroupBox* panel = makePanel(Titles, QStringLiteral(" Tituly "));
    // The head of the first year is 16 and that of the second 15, the reverse of the rising order
    // in the other two panels. The lists in Refresh follow this.
    QGroupBox* g = totalsGroup(panel, QStringLiteral(" Tituly "), 1995, QStringLiteral("všetky:"),
                               TitlesInUse, 16, 15);
    const QString rows[2] = {QStringLiteral("prírastky:"), QStringLiteral("úbytky:")};
    const QString tips[2] = {QStringLiteral(" Podrobnosti tituly "),
                             QStringLiteral(" Podrobnosti prírastky ")};
    const QString names[2] = {QStringLiteral("Tituly nadobudnuté v školskom roku"),
                              QStringLiteral("Tituly vyradené v školskom roku")};
    for (int r = 0; r < 2; ++r) {
        const int top = 1260 + r * 300;
        caption(g, rows[r], 180, top, 900);
        auto* more = new QPushButton(g);
        more->setIcon(doubleArrowDown());
        more->setIconSize(QSize(9, 7));
        more->setObjectName(QStringLiteral("cmdTitAdd(%1)").arg(r));
        more->setToolTip(tips[r]);
        more->setAccessibleName(names[r]);
        more->setPalette(QApplication::palette());
        more->setFocusPolicy(Qt::TabFocus);
        placeTwips(more, 1080, top + 15, 255, 195);
        m_cmdTitAdd[size_t(r)] = more;
        // Captured by value, so each button keeps its own list: the upper one opens the acquired
        // titles, the lower one the discarded.
        const TitleList which = r == 0 ? TitleList::Acquired : TitleList::Discarded;
        connect(more, &QPushButton::clicked, this, [this, which] { showTitleList(which); });
        // A row owns three consecutive indexes, for the school year, the first and the second
        // year, matching the columns helper in showFigures.
        for (int c = 0; c < 3; ++c)
            value(g, (r == 0 ? TitlesAcquired : TitlesDiscards) + c, kColumns[c], top);
    }

    auto* types = new QGroupBox(QStringLiteral(" Podľa typu "), panel);
    placeTwips(types, 120, 2355, 4695, 1575);
    // The row order has to be that of inUseByType, because showFigures copies element i into label
    // TitlesByType + i.
    const QString typeRows[5] = {QStringLiteral("knihy:"), QStringLiteral("knihy + CD:"),
                                 QStringLiteral("CD:"), QStringLiteral("časopisy:"),
                                 QStringLiteral("časopisy + CD:")};
    for (int r = 0; r < 5; ++r) {
        caption(types, typeRows[r], 240, 300 + r * 240);
        value(types, TitlesByType + r, kColumns[0], 300 + r * 240);
    }

    // The list of a detail button, over the type group until its "x" is pressed.
    m_titleListFrame = new QFrame(panel);
    m_titleListFrame->setObjectName(QStringLiteral("FrameTitAdd"));
    m_titleListFrame->setFrameShape(QFrame::Box);
    gui::setColours(m_titleListFrame, gui::kPageBack, gui::kPageText);
    // Starts at the same top as the type group but is wider, 6375 against 4695, to give the titles
    // room; its right edge at 6495 stays inside the panel.
    placeTwips(m_titleListFrame, 120, 2355, 6375, 1620);
    m_titleListCaption = caption(m_titleListFrame, QString(), 120, 60, 5700);
    auto* hideList = new QPushButton(QStringLiteral("x"), m_titleListFrame);
    hideList->setObjectName(QStringLiteral("cmdTitHide"));
    hideList->setToolTip(QStringLiteral(" Zatvor "));
    hideList->setPalette(QApplication::palette());
    hideList->setFocusPolicy(Qt::TabFocus);
    placeTwips(hideList, 6375 - 330, 45, 255, 255);
    // Hiding the frame also ends its refilling, because Refresh rereads the list only while the
    // frame is not hidden.
    connect(hideList, &QPushButton::clicked, m_titleListFrame, &QWidget::hide);
    m_titleList = table(m_titleListFrame, QStringLiteral("ListTitAdd"),
                        QStringLiteral("Tituly školského roka"),
                        {QStringLiteral("Dátum"), QStringLiteral("Kód"), QStringLiteral("Titul")});
    placeTwips(m_titleList, 60, 330, 6255, 1230);
    m_titleList->setColumnWidth(0, gui::twips(1200));
    m_titleList->setColumnWidth(1, gui::twips(1200));
    m_titleListFrame->hide();
}

void frmStat::buildBorrowers()
{
    QGroupBox* panel = makePanel(Borrowers, QStringLiteral(" Užívatelia "));
    QGroupBox* g = totalsGroup(panel, QStringLiteral(" Užívatelia "), 2295,
                               QStringLiteral("všetci:"), BorrowersActive, 27, 28);
    // These rows count by year. The first has the same caption as the row of the whole library
    // above the rule, but its values go to BorrowersAll rather than BorrowersActive.
    const QString rows[3] = {QStringLiteral("všetci:"), QStringLiteral("prírastky:"),
                             QStringLiteral("úbytky:")};
    const int firsts[3] = {BorrowersAll, BorrowersJoined, BorrowersLeft};
    for (int r = 0; r < 3; ++r) {
        const int top = 1260 + r * 300;
        caption(g, rows[r], 240, top);
        for (int c = 0; c < 3; ++c)
            value(g, firsts[r] + c, kColumns[c], top);
    }
}

void frmStat::buildLoans()
{
    QGroupBox* panel = makePanel(Loans, QStringLiteral(" Výpožičky "));
    // Both groups use this order of kinds, and showFigures writes all, pupils, teachers and others
    // in the same order; moving a caption here alone would put it beside the wrong figures.
    const QString rows[4] = {QStringLiteral("všetci:"), QStringLiteral("žiaci:"),
                             QStringLiteral("učitelia:"), QStringLiteral("iní:")};
    auto* now = new QGroupBox(QStringLiteral(" Výpožičky aktuálne "), panel);
    placeTwips(now, 120, 240, 4695, 1335);
    for (int r = 0; r < 4; ++r) {
        caption(now, rows[r], 240, 300 + r * 240);
        value(now, LoansOpen + r, kColumns[0], 300 + r * 240);
    }

    auto* made = new QGroupBox(QStringLiteral(" Výpožičky") + QString(42, u' '), panel);
    placeTwips(made, 120, 1695, 4695, 1695);
    yearHeads(made, 11, 12, 300);
    for (int r = 0; r < 4; ++r) {
        const int top = 600 + r * 240;
        caption(made, rows[r], 240, top);
        // Indexes run row by row, three to a row: teachers (r = 2) in the first year (c = 1) have
        // LoansMade + 7, which showFigures reaches as LoansMade + 6 + 1.
        for (int c = 0; c < 3; ++c)
            value(made, LoansMade + r * 3 + c, kColumns[c], top);
    }
    // On the group's caption line, in the room its blanks leave.
    m_cmd[2] = new QPushButton(QStringLiteral("jednotlivých titulov"), panel);
    m_cmd[2]->setObjectName(QStringLiteral("cmd(2)"));
    m_cmd[2]->setPalette(QApplication::palette());
    m_cmd[2]->setAutoDefault(true);
    // The top of 1635 is 60 above the group's own top, so the button is a child of the panel;
    // inside the group it would be cut off. Being created after the group, it lies over it.
    placeTwips(m_cmd[2], 1320, 1635, 1935, 270);
    connect(m_cmd[2], &QPushButton::clicked, this, &frmStat::showLoanDetail);
}

// Lays out the lists and the chart without data; fillLoanDetail supplies the rows, the bars and
// the two changing captions. The panel takes the whole width, so its contents are placed directly
// on it without inner groups.
void frmStat::buildLoanDetail()
{
    QGroupBox* panel = makePanel(LoanDetailPanel, QStringLiteral(" Jednotlivé výpožičky "));
    m_detailCaption = caption(panel, QString(), 120, 240, 5900);
    m_topList =
        table(panel, QStringLiteral("ListTop"), QStringLiteral("Najčastejšie požičané tituly"),
              {QStringLiteral("Počet"), QStringLiteral("Titul"), QStringLiteral("Autor")});
    placeTwips(m_topList, 120, 480, 6375, 1620);
    m_topList->setColumnWidth(0, gui::twips(600));
    m_topList->setColumnWidth(1, gui::twips(3600));

    m_monthCaption = caption(panel, QStringLiteral("Výpožičky po mesiacoch:"), 120, 2160, 4400);
    // Ownership passes along a chain: the series takes the bar set, the chart takes the series and
    // the axes, and the view takes the chart. m_bars and m_axisY are kept only to be updated later
    // and must not be deleted separately.
    m_bars = new QBarSet(QStringLiteral("Výpožičky"));
    m_bars->setColor(gui::bgr(0x00C0A060));
    auto* series = new QBarSeries;
    series->append(m_bars);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundBrush(gui::kPageBack);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    auto* months = new QBarCategoryAxis;
    // Bars and categories are matched by position, so monthNames must have the same order as the
    // perMonth counts.
    for (const QString& m : monthNames())
        months->append(m);
    months->setLabelsColor(gui::kPageText);
    months->setGridLineVisible(false);
    chart->addAxis(months, Qt::AlignBottom);
    // An axis can be attached only when both it and the series already belong to the chart, hence
    // addSeries and addAxis come first.
    series->attachAxis(months);
    m_axisY = new QValueAxis;
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    m_axisY->setLabelsColor(gui::kPageText);
    m_axisY->setGridLineColor(gui::bgr(0x00606060));
    chart->addAxis(m_axisY, Qt::AlignLeft);
    series->attachAxis(m_axisY);
    QFont small = chart->font();
    small.setPointSizeF(6.5);
    months->setLabelsFont(small);
    m_axisY->setLabelsFont(small);
    // A starting value for the small chart; applyNiceNumbers in fillLoanDetail may change the
    // number of ticks.
    m_axisY->setTickCount(3);
    series->setBarWidth(0.8);
    m_chartView = new QChartView(chart, panel);
    m_chartView->setObjectName(QStringLiteral("ChartMesiace"));
    m_chartView->setAccessibleName(QStringLiteral("Výpožičky po mesiacoch"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFrameShape(QFrame::NoFrame);
    placeTwips(m_chartView, 60, 2385, 4620, 1620);

    caption(panel, QStringLiteral("Podľa tried:"), 4740, 2160, 1700);
    m_classList =
        table(panel, QStringLiteral("ListTriedy"), QStringLiteral("Výpožičky podľa tried"),
              {QStringLiteral("Počet"), QStringLiteral("Trieda")});
    placeTwips(m_classList, 4740, 2385, 1755, 1620);
    m_classList->setColumnWidth(0, gui::twips(600));
    // The list is only 1755 wide and 600 of that is the count column; a horizontal scroll bar
    // would also take height from the rows.
    m_classList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Reads everything anew when the page is activated, so the school year and the figures are
// current.
void frmStat::activate()
{
    Refresh();
}

// The panels lie in the same place, so showing one is not enough: it must also be raised above
// those already open.
void frmStat::showPanel(int i)
{
    Frame2(i)->show();
    Frame2(i)->raise();
}

// The period comes first, because the heads, the figures and the open lists all depend on it. If
// the tables are not filled or reading fails, the method returns early and the figure labels keep
// their earlier values.
void frmStat::Refresh()
{
    m_period = Period(state().LblSkRok());
    // The heads of the first year in the titles, borrowers and loans panels; the next loop sets
    // those of the second year in the same order.
    for (const int i : {16, 27, 11})
        Lab(i)->setText(m_period.firstYearText());
    for (const int i : {15, 28, 12})
        Lab(i)->setText(m_period.secondYearText());
    if (!titlesAndBorrowersFilled(state()))
        return;
    // One set-based pass over each table instead of the walk over the title record set: the
    // same counts, and the record sets' current indexes stay as they were.
    try {
        // The assignment takes place only when all three tables have been read, so an exception
        // leaves m_figures whole, with the earlier counts.
        m_figures = readFigures(state().Data1().database(), state().Data4().database(),
                                state().Data5().database(), m_period);
    } catch (const store::StoreError& e) {
        reportUnreadableDatabase(state(), e);
        return;
    }
    showFigures();
    // Open lists count again too, also those under a hidden panel or page.
    if (!m_titleListFrame->isHidden())
        fillTitleList();
    // isHidden looks at the panel's own state, whereas isVisible would also be false when just the
    // page around it is hidden, and the detail would then keep old counts.
    if (!Frame2(LoanDetailPanel)->isHidden())
        fillLoanDetail();
}

// Copies m_figures into the labels without reading or counting anything. The index ranges are
// those the build methods passed to value, and a label must exist before it is written to.
void frmStat::showFigures()
{
    const auto set = [this](int i, int n) { LabStat(i)->setText(number(n)); };
    // Writes three labels starting at first, in the order of kColumns: school year, first year,
    // second year.
    const auto columns = [&](int first, const Columns& c) {
        set(first, c.schoolYear);
        set(first + 1, c.firstYear);
        set(first + 2, c.secondYear);
    };
    const TitleFigures& t = m_figures.titles;
    set(TitlesInUse, t.inUse);
    set(TitlesDiscarded, t.discarded);
    columns(TitlesAcquired, t.acquired);
    columns(TitlesDiscards, t.discards);
    for (int i = 0; i < 5; ++i)
        set(TitlesByType + i, t.inUseByType[size_t(i)]);
    setUnreadable(Titles, t.unreadable);

    const BorrowerFigures& b = m_figures.borrowers;
    set(BorrowersActive, b.active);
    set(BorrowersDiscarded, b.discarded);
    columns(BorrowersAll, b.all);
    columns(BorrowersJoined, b.joined);
    columns(BorrowersLeft, b.left);
    setUnreadable(Borrowers, b.unreadable);

    const LoanFigures& l = m_figures.loans;
    // The order of the pointers is that of the columns, so c serves both as the index here and as
    // the offset within a row.
    const KindCounts* made[3] = {&l.madeSchoolYear, &l.madeFirstYear, &l.madeSecondYear};
    set(LoansOpen, l.open.all);
    set(LoansOpen + 1, l.open.pupils);
    set(LoansOpen + 2, l.open.teachers);
    set(LoansOpen + 3, l.open.others);
    // Fills the table column by column, though its indexes run by rows, hence the steps of 3.
    // Others in the second year (c = 2) go to LoansMade + 11, the last of the twelve.
    for (int c = 0; c < 3; ++c) {
        set(LoansMade + c, made[c]->all);
        set(LoansMade + 3 + c, made[c]->pupils);
        set(LoansMade + 6 + c, made[c]->teachers);
        set(LoansMade + 9 + c, made[c]->others);
    }
    setUnreadable(Loans, l.unreadable);
}

// The text is set even for zero, but the line shows only for a positive count. On a hidden panel
// it appears together with the panel.
void frmStat::setUnreadable(int panel, int count)
{
    QLabel* line = m_unreadable[size_t(panel)];
    line->setText(QStringLiteral("nečitateľný dátum: ") + number(count));
    line->setVisible(count > 0);
}

// The choice is stored in m_listShown, so that Refresh can fill the same list again without
// knowing which button opened it.
void frmStat::showTitleList(TitleList which)
{
    m_listShown = which;
    fillTitleList();
    m_titleListFrame->show();
    m_titleListFrame->raise();
}

void frmStat::fillTitleList()
{
    // An empty school year means that the period lies outside one, and the caption then says so
    // instead of ending in a blank.
    const QString year = m_period.schoolYear().isEmpty()
                             ? QStringLiteral("mimo školského roka")
                             : QStringLiteral("v školskom roku ") + m_period.schoolYear();
    m_titleListCaption->setText((m_listShown == TitleList::Acquired ? QStringLiteral("Prírastky ")
                                                                    : QStringLiteral("Úbytky ")) +
                                year);
    QVector<TitleLine> lines;
    try {
        lines = readTitleLines(state().Data1().database(), m_period, m_listShown);
    } catch (const store::StoreError& e) {
        reportUnreadableDatabase(state(), e);
        return;
    }
    // clear deletes the old items. The new ones are made without a parent and handed over in one
    // call, which gives them to the tree and spares it an update for each row.
    m_titleList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(lines.size());
    for (const TitleLine& l : lines)
        items << new QTreeWidgetItem(QStringList{l.date, l.code, l.title});
    m_titleList->addTopLevelItems(items);
}

// The panel is filled before it is shown, so it does not first appear with the contents of an
// earlier period.
void frmStat::showLoanDetail()
{
    fillLoanDetail();
    showPanel(LoanDetailPanel);
}

// Everything is read before any widget changes; if reading fails, the captions, lists and bars
// still belong together, as they were. Called on opening and by Refresh while the panel is open.
void frmStat::fillLoanDetail()
{
    try {
        m_detail = readLoanDetail(state().Data1().database(), state().Data4().database(),
                                  state().Data5().database(), m_period);
    } catch (const store::StoreError& e) {
        reportUnreadableDatabase(state(), e);
        return;
    }
    // Outside a school year there is no ranking of titles, so the caption explains the list
    // instead of heading it.
    m_detailCaption->setText(
        m_period.schoolYear().isEmpty()
            ? QStringLiteral("Mimo školského roka sa výpožičky po tituloch nepočítajú.")
            : QStringLiteral("Najčastejšie požičané tituly v školskom roku ") +
                  m_period.schoolYear() + u':');
    m_monthCaption->setText(QStringLiteral("Výpožičky po mesiacoch (spolu ") +
                            number(m_detail.total) + QStringLiteral("):"));

    m_topList->clear();
    QList<QTreeWidgetItem*> top;
    for (const TitleLoans& t : m_detail.top) {
        auto* item = new QTreeWidgetItem(QStringList{number(t.count), t.title, t.author});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        top << item;
    }
    m_topList->addTopLevelItems(top);

    // The bar values are collected together with their maximum, which the vertical axis needs
    // below.
    QList<qreal> values;
    int highest = 0;
    for (const int n : m_detail.perMonth) {
        values << n;
        highest = std::max(highest, n);
    }
    // The bar set is emptied and refilled, not replaced, because the series owns it and m_bars has
    // to stay valid.
    m_bars->remove(0, m_bars->count());
    m_bars->append(values);
    // With no loans the maximum is 0 and the range would have no height, so it is at least 0 to 1.
    // applyNiceNumbers may then widen the range to get round labels.
    m_axisY->setRange(0, std::max(highest, 1));
    m_axisY->applyNiceNumbers();

    m_classList->clear();
    QList<QTreeWidgetItem*> classes;
    // The classes keep the order in which readLoanDetail delivers them. Loans counted under an
    // empty class get a caption of their own, so that the row is not blank.
    for (const auto& [cls, n] : m_detail.perClass) {
        auto* item = new QTreeWidgetItem(
            QStringList{number(n), cls.isEmpty() ? QStringLiteral("bez triedy") : cls});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        classes << item;
    }
    m_classList->addTopLevelItems(classes);
    // This count comes from the detail's own reading of the loans and is shown on this panel,
    // apart from the one on the loans panel.
    setUnreadable(LoanDetailPanel, m_detail.unreadable);
}

} // namespace brelova::stats
