/*
 * Runs the lending page: a borrower is chosen, a panel lists that borrower's open loans, and
 * titles are lent, returned, cancelled or put on a reminder. chooseBorrower fills m_chosen, and
 * openLoanPanel copies it to m_panel for the panel's work. Lending goes from startLending through
 * chooseTitle, which sets m_title, to confirm, which writes the loan. The recordsets in state()
 * are shared, so an index is set before a seek. m_guard mutes row-change handlers, and m_emptying
 * marks a search box cleared by the program. closeLoanPanel rebuilds the lists, so the overviews
 * follow the changes.
 */
#include "loans/frmVypozicky.h"

#include "catalogue/CodeCounters.h"
#include "catalogue/TitleFilterFields.h"
#include "common/Dialogs.h"
#include "common/Gui.h"
#include "common/MainWindowState.h"
#include "common/TextFile.h"
#include "common/TitleTypes.h"
#include "common/TypeAhead.h"
#include "lists/FieldValueFilter.h"
#include "loans/Overviews.h"
#include "loans/Reminders.h"
#include "loans/TitleSearchText.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace brelova {

using gui::placeTwips;

namespace {

const QString kNl = QStringLiteral("\r\n");
// Both in twips: row i of the loan panel starts at kRowTop + i * kRowStep, so row 3 starts at 960
// + 720 = 1680.
constexpr int kRowTop = 960;
constexpr int kRowStep = 240;

QGroupBox* panel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    // The panels lie on top of each other, so each has to fill its own background or the one
    // behind would show through.
    g->setAutoFillBackground(true);
    gui::setColours(g, gui::kPageBack, gui::kPageText);
    g->setMouseTracking(true);
    return g;
}

QLabel* cell(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    placeTwips(l, left, top, width, 240);
    gui::setColours(l, gui::kPageBack, gui::kPageText);
    return l;
}

// Draws a borrower line as a classic list box expands its tabs: the birth number after the
// last tab stands in one column for all lines, the name before it.
class TabStops : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style first draws the item with its text removed, which gives the background, selection
    // and focus marks. The name and the birth number are then drawn over it as two separate texts,
    // each at its own left edge.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const QRect r =
            style->subElementRect(QStyle::SE_ItemViewItemText, &o, w).adjusted(2, 0, 0, 0);
        // RebuildLoanLists writes two tabs after a short name and one after a long name. The last
        // tab is therefore the split point, and a tab left over in the name is removed.
        const qsizetype tab = text.lastIndexOf(u'\t');
        QString name = tab < 0 ? text : text.left(tab);
        name.remove(u'\t');
        const QString rest = tab < 0 ? QString() : text.mid(tab + 1);
        // The number's column is 19 average characters wide, unless the name needs more. With an
        // average width of 6 the column is at 114; a name 130 wide pushes its own number to 136,
        // so the two do not overlap.
        const int column =
            std::max(19 * o.fontMetrics.averageCharWidth(),
                     o.fontMetrics.horizontalAdvance(name) + o.fontMetrics.averageCharWidth());
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color((o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                     : QPalette::Text));
        p->drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), name);
        if (!rest.isEmpty())
            p->drawText(r.adjusted(column, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), rest);
        p->restore();
    }
};

} // namespace

frmVypozicky::frmVypozicky(MainWindowState& state, QWidget* parent) : PageFrame(state, parent)
{
    setObjectName(QStringLiteral("frmVypozicky"));
    setTitle(QStringLiteral("Výpožičky"), 5280, 240, 15, 30);
    placeLogo(4580, 3260);

    buildBorrowerFrame();
    buildLoanPanel();
    buildTitleSearch();
    buildPartsBox();
    // Sibling widgets created later stack above earlier ones, so the button has to be raised once
    // the frames exist.
    closeButton()->raise();

    // The files of the catalogue exist before its lists are first read.
    textfile::ensureText(state.files(), QStringLiteral("periodika.inf"), kNl);
    textfile::ensureText(state.files(), QStringLiteral("vydavatel.inf"), kNl);
    catalogue::CodeCounters counters(state.files());
    counters.load();
}

frmVypozicky::~frmVypozicky() = default;

void frmVypozicky::buildBorrowerFrame()
{
    FrameVypoz = panel(this, QStringLiteral("FrameVypoz"), QStringLiteral(" Zoznam užívateľov"));
    placeTwips(FrameVypoz, 240, 120, 3795, 4215);
    auto* searchLabel = new QLabel(QStringLiteral("&Hľadaj:"), FrameVypoz);
    placeTwips(searchLabel, 120, 300, 735, 255);
    gui::setColours(searchLabel, gui::kPageBack, gui::kPageText);
    Text3 = new QLineEdit(FrameVypoz);
    Text3->setObjectName(QStringLiteral("Text3"));
    // The frame's colours pass down to its children, so an input control is given the
    // application's palette back. The same is done for the other controls placed on coloured
    // frames.
    Text3->setPalette(QApplication::palette());
    gui::liftLengthLimit(Text3);
    placeTwips(Text3, 840, 270, 2175, 300);
    // The buddy makes the label's mnemonic move the focus to Text3. That arrives in eventFilter as
    // a FocusIn, which empties the box and selects the first borrower.
    searchLabel->setBuddy(Text3);
    cmdM = new QPushButton(QStringLiteral("OK"), FrameVypoz);
    cmdM->setObjectName(QStringLiteral("cmdM"));
    cmdM->setPalette(QApplication::palette());
    placeTwips(cmdM, 3060, 270, 555, 300);
    ListM0 = new ListBox(FrameVypoz);
    ListM0->setObjectName(QStringLiteral("ListM(0)"));
    ListM0->setAccessibleName(QStringLiteral("Užívatelia"));
    ListM0->setPalette(QApplication::palette());
    placeTwips(ListM0, 120, 660, 3555, 3435);
    // Ties ListM0 to a second list of keys, here birth numbers, kept in the same order as the
    // lines. The shown text is never parsed to find out who is selected.
    m_borrowers = ParallelList(ListM0);
    // A view does not take ownership of its delegate; the parent given here is what frees it.
    ListM0->setItemDelegate(new TabStops(ListM0));
    QFont small = ListM0->font();
    small.setPointSizeF(8);
    ListM0->setFont(small);
    ListM0->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_typeAhead = new TypeAhead(Text3, ListM0, this);
    // TypeAhead switches m_guard through this callback. While it is on, a row change in ListM0
    // reaches chooseBorrower but is ignored there, so the choice is left to the Enter handler
    // below.
    m_typeAhead->setGuard([this](bool on) { m_guard = on; });
    Text3->installEventFilter(this);
    connect(ListM0, &ListBox::currentRowChanged, this, [this](int) { chooseBorrower(); });
    connect(ListM0, &ListBox::activated, this, [this](int) { openLoanPanel(); });
    connect(cmdM, &QPushButton::clicked, this, &frmVypozicky::openLoanPanel);
    // The order matters. The guard goes off first, or chooseBorrower would return at once; the
    // choice is made before the panel opens, because openLoanPanel copies m_chosen; the box is
    // emptied last, without moving the selection.
    connect(Text3, &QLineEdit::returnPressed, this, [this] {
        m_guard = false;
        chooseBorrower();
        openLoanPanel();
        emptyText3();
    });
    // Text deleted by the user takes the list back to its first row. A clear made by the program
    // has m_emptying set and leaves the selected borrower alone.
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() && !m_emptying)
            selectFirstBorrower();
    });

    Frame6 = panel(this, QStringLiteral("Frame6"), QStringLiteral(" Zoznam ... "));
    placeTwips(Frame6, 4080, 840, 2775, 1335);
    const QString captions[3] = {QStringLiteral("... užívateľov"),
                                 QStringLiteral("... výpožičiek užívateľov"),
                                 QStringLiteral("... požičaných titulov")};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(captions[i], Frame6);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        gui::setColours(Option1[size_t(i)], gui::kPageBack, gui::kPageText);
        placeTwips(Option1[size_t(i)], 120, 300 + i * 315, 2595, 285);
        // clicked is emitted for a user's click but not for setChecked, so code that checks an
        // option itself must also call chooseOption.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseOption(i); });
    }
    Option1[0]->setChecked(true);
    // The two overviews cannot be chosen before RebuildLoanLists has found that their lists hold
    // something.
    Option1[1]->setEnabled(false);
    Option1[2]->setEnabled(false);
    buildOverviews();
}

void frmVypozicky::buildOverviews()
{
    Frame4 =
        panel(this, QStringLiteral("Frame4"), QStringLiteral(" Zoznam výpožičiek užívateľov "));
    placeTwips(Frame4, 240, 120, 3735, 4215);
    Frame4->hide();
    Frame5 = panel(this, QStringLiteral("Frame5"), QStringLiteral(" Zoznam požičaných titulov "));
    placeTwips(Frame5, 240, 120, 3735, 4215);
    Frame5->hide();

    // Builds the label and search box that both overview frames have at the same place; the lambda
    // below does the same for their lists, which differ in height.
    auto searchBox = [](QGroupBox* frame, const QString& name) {
        auto* label = new QLabel(QStringLiteral("&Hľadaj:"), frame);
        placeTwips(label, 120, 300, 735, 255);
        gui::setColours(label, gui::kPageBack, gui::kPageText);
        auto* box = new QLineEdit(frame);
        box->setObjectName(name);
        box->setPalette(QApplication::palette());
        gui::liftLengthLimit(box);
        placeTwips(box, 840, 270, 2775, 300);
        label->setBuddy(box);
        return box;
    };
    auto list = [](QGroupBox* frame, const QString& name, const QString& accessible, int height) {
        auto* l = new ListBox(frame);
        l->setObjectName(name);
        l->setAccessibleName(accessible);
        l->setPalette(QApplication::palette());
        placeTwips(l, 120, 660, 3495, height);
        return l;
    };

    Text7 = searchBox(Frame4, QStringLiteral("Text7"));
    ListVU =
        list(Frame4, QStringLiteral("ListVU"), QStringLiteral("Užívatelia s výpožičkami"), 1695);
    // Pairs each line with its borrower's birth number, which showBorrowersLoans reads back as the
    // current key. m_pt does the same with title ids for showHolder.
    m_vu = ParallelList(ListVU);
    Text4 = new QTextEdit(Frame4);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setAccessibleName(QStringLiteral("Výpožičky užívateľa"));
    Text4->setReadOnly(true);
    Text4->setPalette(QApplication::palette());
    Text4->setLineWrapMode(QTextEdit::NoWrap);
    placeTwips(Text4, 120, 2400, 3495, 1335);
    cmdUpomienky = new QPushButton(QStringLiteral("Upomienky pre triedy"), Frame4);
    cmdUpomienky->setObjectName(QStringLiteral("cmdUpomienky"));
    cmdUpomienky->setPalette(QApplication::palette());
    placeTwips(cmdUpomienky, 1335, 3780, 2280, 330);
    connect(cmdUpomienky, &QPushButton::clicked, this, &frmVypozicky::remindClasses);

    Text6 = searchBox(Frame5, QStringLiteral("Text6"));
    ListPT = list(Frame5, QStringLiteral("ListPT"), QStringLiteral("Požičané tituly"), 2955);
    m_pt = ParallelList(ListPT);
    Text5 = new QLineEdit(Frame5);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setAccessibleName(QStringLiteral("Termín a držiteľ titulu"));
    Text5->setReadOnly(true);
    Text5->setPalette(QApplication::palette());
    gui::liftLengthLimit(Text5);
    placeTwips(Text5, 120, 3720, 3495, 300);

    // With the guard on, neither refilling the list nor typing ahead runs a query for each row
    // passed; the details are shown once the guard is off.
    connect(ListVU, &ListBox::currentRowChanged, this, [this](int) {
        if (!m_guard)
            showBorrowersLoans();
    });
    connect(ListPT, &ListBox::currentRowChanged, this, [this](int) {
        if (!m_guard && ListPT->count() > 0)
            showHolder();
    });
    overviewBox(Text7, ListVU, [this] { showBorrowersLoans(); });
    overviewBox(Text6, ListPT, [this] { showHolder(); });
}

// Gives an overview's search box the same behaviour as Text3. Typing moves the row under the
// guard, Enter drops the guard and calls show for the row reached, and text deleted by the user
// goes back to the first row. The lambdas hold their own copy of show, so the caller's temporary
// function may go.
void frmVypozicky::overviewBox(QLineEdit* box, ListBox* list, const std::function<void()>& show)
{
    auto* typeAhead = new TypeAhead(box, list, this);
    typeAhead->setGuard([this](bool on) { m_guard = on; });
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, this, [this, box, show] {
        m_guard = false;
        show();
        // The flag keeps the textChanged handler from jumping to the first row, so the entry just
        // shown stays selected.
        m_emptying = true;
        box->clear();
        m_emptying = false;
    });
    connect(box, &QLineEdit::textChanged, this, [this, list, show](const QString& t) {
        if (t.isEmpty() && !m_emptying)
            selectFirst(list, show);
    });
}

// Makes sure the first row's details are shown. Moving to row 0 does that through
// currentRowChanged, but a list already on row 0 emits no such signal, so show is called directly.
// An empty list is left alone.
void frmVypozicky::selectFirst(ListBox* list, const std::function<void()>& show)
{
    if (list->count() == 0)
        return;
    if (list->currentRow() == 0)
        show();
    else
        list->setCurrentRow(0);
}

void frmVypozicky::buildLoanPanel()
{
    Frame2 = panel(this, QStringLiteral("Frame2"), QString());
    placeTwips(Frame2, 120, 120, 6735, 4335);
    Frame2->hide();
    const QString captions[5] = {QStringLiteral("&Požičanie"), QStringLiteral("&Vrátiť označ."),
                                 QStringLiteral("&Upomienka"), QStringLiteral("&OK"),
                                 QStringLiteral("&Storno označ.")};
    // Left to right: lend, return, reminder, cancel, OK.
    const int order[5] = {0, 1, 2, 4, 3};
    // k is the place on the panel and i the button's fixed index. At k = 3, for example, i is 4,
    // so Cmd(4) stands at 120 + 3 * 1260 = 3900 while the handlers below still go by index.
    for (int k = 0; k < 5; ++k) {
        const int i = order[k];
        auto* b = new QPushButton(captions[i], Frame2);
        b->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        b->setPalette(QApplication::palette());
        // An auto-default push button is also pressed by Enter when it has the focus. After a loan
        // the focus returns to Cmd(0), so Enter alone starts the next one.
        b->setAutoDefault(true);
        QFont small = b->font();
        small.setPointSizeF(8);
        b->setFont(small);
        placeTwips(b, 120 + k * 1260, 300, 1230, 375);
        Cmd[size_t(i)] = b;
    }
    connect(Cmd[0], &QPushButton::clicked, this, &frmVypozicky::startLending);
    connect(Cmd[1], &QPushButton::clicked, this, &frmVypozicky::returnTicked);
    connect(Cmd[4], &QPushButton::clicked, this, &frmVypozicky::cancelTicked);
    connect(Cmd[3], &QPushButton::clicked, this, &frmVypozicky::closeLoanPanel);
    connect(Cmd[2], &QPushButton::clicked, this, &frmVypozicky::remind);

    header = cell(Frame2, QStringLiteral("header"), 120, 720, 6015);
    header->setText(QStringLiteral("Názov") + QString(47, u' ') + QStringLiteral("Vrátiť") +
                    QString(8, u' ') + QStringLiteral("Typ") + QString(9, u' ') +
                    QStringLiteral("Kód"));
    // One loan row is made of four labels and a box that share an index. The cells are created
    // once and then only refilled, so a row's data lives in the labels' texts and in the tag
    // properties set by fillRow.
    for (int i = 0; i < kRows; ++i) {
        const int top = kRowTop + i * kRowStep;
        LabPozT[size_t(i)] = cell(Frame2, QStringLiteral("LabPozT(%1)").arg(i), 120, top, 2895);
        LabPozDt[size_t(i)] = cell(Frame2, QStringLiteral("LabPozDt(%1)").arg(i), 3060, top, 1035);
        LabPozTp[size_t(i)] = cell(Frame2, QStringLiteral("LabPozTp(%1)").arg(i), 4140, top, 780);
        LabPozK[size_t(i)] = cell(Frame2, QStringLiteral("LabPozK(%1)").arg(i), 4980, top, 1095);
        auto* box = new QCheckBox(Frame2);
        box->setObjectName(QStringLiteral("ChckPoz(%1)").arg(i));
        box->setAccessibleName(QStringLiteral("Označiť riadok %1").arg(i + 1));
        placeTwips(box, 6120, top, 255, 240);
        // A box appears only when setCode gives its row a code; tickedLoans relies on this to find
        // the end of the list.
        box->hide();
        ChckPoz[size_t(i)] = box;
    }
}

void frmVypozicky::buildTitleSearch()
{
    Frame3 = new QWidget(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setAutoFillBackground(true);
    gui::setColours(Frame3, gui::bgr(0x00808080), gui::kPageText);
    placeTwips(Frame3, 240, 600, 3375, 3735);
    Frame3->hide();
    // Two X labels, slightly offset, look like one letter with a black shadow. Either may get the
    // click, so both carry the tooltip and the event filter that closes the search.
    for (int i = 0; i < 2; ++i) {
        auto* x = new QLabel(QStringLiteral("X"), Frame3);
        x->setObjectName(QStringLiteral("Label3(%1)").arg(i));
        QFont f = x->font();
        f.setBold(true);
        x->setFont(f);
        gui::setColours(x, gui::bgr(0x00808080), i == 0 ? gui::kPageText : QColor(Qt::black));
        x->setAutoFillBackground(false);
        placeTwips(x, 3135 + i * 15, 165 + i * 30, 195, 255);
        x->setToolTip(QStringLiteral(" Zatvor "));
        x->installEventFilter(this);
        Label3[size_t(i)] = x;
    }
    Label3[0]->raise();

    Frame1 = new QWidget(Frame3);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 1515, 3135, 2160);
    Cmd3 = new QPushButton(QString(QChar(0x2714)), Frame1);
    Cmd3->setAccessibleName(QStringLiteral("Požičať"));
    Cmd3->setObjectName(QStringLiteral("Cmd3"));
    Cmd3->setPalette(QApplication::palette());
    placeTwips(Cmd3, 2580, 120, 540, 285);
    Cmd3->setToolTip(QStringLiteral(" Požičať vybraný titul "));

    lists::FieldValueFilterConfig c;
    // The recordset is fetched through state() at each call instead of being held by the filter.
    c.records = [this]() -> store::RecordSet& { return state().Data1(); };
    c.fields = catalogue::titleFilterFields();
    c.menuHeight = 2175;
    c.searchIndex = QStringLiteral("Typ");
    c.match = lists::FilterMatch::Exact;
    c.idField = QStringLiteral("ID");
    // Discarded titles give no values; the search itself does not look at the discard date.
    c.feedsValueLists = [](const lists::FilterRecord& r) {
        return r.isNull(QStringLiteral("DatumVyrad"));
    };
    c.feedFields = {QStringLiteral("DatumVyrad")};
    // The inner lambda may take r by reference because titleSearchLine calls it before returning
    // and does not keep it.
    c.displayText = [](const lists::FilterRecord& r) -> QString {
        return loans::titleSearchLine([&r](const QString& f) { return r.text(f); });
    };
    // The help text is cut out of the displayed line, so what displayText writes must stay
    // readable for titleSearchDetail. While the guard is on the help panel is left as it is.
    c.showDetails = [this](int row, const QString&) {
        if (!m_guard)
            titleDetail(m_filter->ListData()->item(row));
    };
    c.searchButtonName = QStringLiteral("Cmd2");
    c.controlsParent = Frame3;
    c.resultsParent = Frame1;
    c.layout.labSF = {135, 240};
    c.layout.text1 = {120, 600, 2775, 300};
    c.layout.searchButton = {2880, 600, 390, 300};
    c.layout.listSF = {120, 915, 3135, 645};
    c.layout.text2 = {30, 120, 2535, 300};
    c.layout.listData = {30, 405, 3075, 1740};
    // c is moved from here and must not be read afterwards; the captions below therefore come from
    // m_filter->config().
    m_filter = new lists::FieldValueFilter(std::move(c), this);
    m_filter->Text1()->setAccessibleName(QStringLiteral("Hľadaná hodnota"));
    m_filter->searchButton()->setAccessibleName(QStringLiteral("Hľadať"));
    m_filter->Text2()->setAccessibleName(QStringLiteral("Hľadať vo výsledkoch"));
    m_filter->ListData()->setAccessibleName(QStringLiteral("Nájdené tituly"));
    for (int i = 0; i < m_filter->fieldCount(); ++i)
        m_filter->ListSF(i)->setAccessibleName(QStringLiteral("Hodnoty poľa ") +
                                               m_filter->config().fields[i].caption);
    // The filter has put its own controls into Frame3 since the labels were made, so the X is
    // raised again: first the shadow, then the coloured letter above it.
    Label3[1]->raise();
    Label3[0]->raise();

    connect(Cmd3, &QPushButton::clicked, this, &frmVypozicky::chooseTitle);
    connect(m_filter->ListData(), &ListBox::activated, this, [this](int) { chooseTitle(); });
    // A code typed (or scanned) into the search box with Enter: the results take the focus, so
    // the next Enter lends. A code that no title has stays typed as it is while the value list
    // keeps the last entry it matched: that entry's titles are not offered, or the next Enter
    // would lend another title than the one in the librarian's hand.
    connect(m_filter->Text1(), &QLineEdit::returnPressed, this, [this] {
        QLineEdit* box = m_filter->Text1();
        if (!box->text().isEmpty() && box->text() != m_filter->selectedValue()) {
            m_filter->clearResults();
            return;
        }
        if (m_filter->ListData()->count() > 0)
            m_filter->ListData()->setFocus(Qt::OtherFocusReason);
    });
}

void frmVypozicky::buildPartsBox()
{
    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setAutoFillBackground(true);
    gui::setColours(Picture3, gui::bgr(0x00C0C0C0), QColor(Qt::black));
    placeTwips(Picture3, 2040, 1440, 2775, 1815);
    Picture3->hide();
    // Key events go to the widget with the focus, so the filter is installed on the box itself, on
    // its three part boxes and on CmdT. Escape then closes the box from any of them.
    Picture3->installEventFilter(this);
    auto* caption = new QLabel(QStringLiteral("Viacero súčasti zápožičky"), Picture3);
    caption->setObjectName(QStringLiteral("LabT"));
    placeTwips(caption, 90, 90, 2340, 255);
    QFont small = caption->font();
    small.setPointSizeF(8);
    caption->setFont(small);
    // The index in ChckT is the Part value itself. chooseTitle and confirm convert between the two
    // by a plain cast, so the boxes must keep the order of Part.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(partInfo(Part(i)).boxCaption, Picture3);
        box->setObjectName(QStringLiteral("ChckT(%1)").arg(i));
        placeTwips(box, 240, 420 + i * 315, 1695, 285);
        box->installEventFilter(this);
        ChckT[size_t(i)] = box;
    }
    CmdT = new QPushButton(QString(QChar(0x2714)), Picture3);
    CmdT->setObjectName(QStringLiteral("CmdT"));
    CmdT->setAccessibleName(QStringLiteral("Potvrdiť"));
    CmdT->setToolTip(QStringLiteral(" Požičať označené "));
    CmdT->setAutoDefault(true);
    placeTwips(CmdT, 2040, 1200, 555, 435);
    CmdT->installEventFilter(this);
    cmdPartsClose = new QPushButton(QStringLiteral("x"), Picture3);
    cmdPartsClose->setObjectName(QStringLiteral("cmdPartsClose"));
    cmdPartsClose->setAccessibleName(QStringLiteral("Zatvor bez požičania"));
    cmdPartsClose->setToolTip(QStringLiteral(" Zatvor "));
    placeTwips(cmdPartsClose, 2460, 60, 255, 255);
    connect(CmdT, &QPushButton::clicked, this, &frmVypozicky::confirm);
    connect(cmdPartsClose, &QPushButton::clicked, this, &frmVypozicky::closePartsBox);
}

// Returns a reference, so a row out of range, such as -1 for no selection, needs the static empty
// string to refer to; a local one would be gone on return.
const QString& frmVypozicky::borrowerKey(int row) const
{
    static const QString none;
    return row >= 0 && row < m_borrowers.count() ? m_borrowers.keys()[row] : none;
}

void frmVypozicky::FillValueLists()
{
    // Read again only after the titles changed, as the other list pages do.
    m_filter->refreshValueLists();
}

// Brings the page up to date each time it is shown. The lists are rebuilt before the first
// borrower is selected, as the selection needs their rows, and chooseOption is called by hand
// because setChecked does not emit clicked.
void frmVypozicky::activate()
{
    FillValueLists();
    RebuildLoanLists();
    ListM0->setFocus(Qt::OtherFocusReason);
    selectFirstBorrower();
    Option1[0]->setChecked(true);
    chooseOption(0);
}

// Switches between the borrower list and the two overviews. m_option is set before updateReach,
// which reads it. An overview selects its first row only after it is shown. At the end the open
// panels are raised in the order loan panel, title search, parts box, so the parts box ends on
// top, with the close button above them all.
void frmVypozicky::chooseOption(int i)
{
    QWidget* frames[3] = {FrameVypoz, Frame4, Frame5};
    m_option = i;
    // The borrower frame stays shown behind an overview; an overview not chosen goes away.
    Frame4->setVisible(i == 1);
    Frame5->setVisible(i == 2);
    frames[i]->show();
    frames[i]->raise();
    updateReach();
    if (i == 1)
        selectFirst(ListVU, [this] { showBorrowersLoans(); });
    else if (i == 2)
        selectFirst(ListPT, [this] { showHolder(); });
    // An open loan panel, title search and parts box stay over the lists.
    for (QWidget* w : {static_cast<QWidget*>(Frame2), Frame3, Picture3})
        if (w->isVisible())
            w->raise();
    closeButton()->raise();
}

void frmVypozicky::updateReach()
{
    // Keys, mnemonics and Tab reach only what stands in front: the borrower frame behind an
    // overview, and everything the loan panel covers, stay out of the way.
    FrameVypoz->setEnabled(!m_panelOpen && m_option == 0);
    // No test of m_option is needed for the overviews, since chooseOption hides the one not chosen
    // and a hidden widget gets no keys.
    for (QGroupBox* w : {Frame4, Frame5, Frame6})
        w->setEnabled(!m_panelOpen);
}

void frmVypozicky::RebuildLoanLists()
{
    // The active borrowers in the order of index "Priezvisko", read in one query instead of
    // a walk; a blank or absent discard date is active.
    store::RecordSet& rs = state().Data4();
    rs.setIndex(QStringLiteral("Priezvisko"));
    // The column positions are looked up once here, so the reader below does not search for names
    // again in each row.
    const QStringList cols = rs.table().columnNames();
    const int meno = int(cols.indexOf(QStringLiteral("Meno")));
    const int priezvisko = int(cols.indexOf(QStringLiteral("Priezvisko")));
    const int rcCol = int(cols.indexOf(QStringLiteral("RC")));
    struct Line
    {
        QString line, rc;
    };
    const std::vector<Line> active = rs.selectInOrder(
        QStringLiteral("DatVyrad IS NULL OR trim(DatVyrad, ' ') = ''"), {},
        [&](const store::Row& r) {
            // The number of tabs depends on the length of the name with its two spaces: 18
            // characters or fewer get two tabs, 19 or more get one. TabStops splits at the last
            // tab, so both forms are drawn alike.
            const QString name = r.text(priezvisko) + QStringLiteral("  ") + r.text(meno);
            const QString rc = r.text(rcCol);
            return Line{name + (name.size() <= 18 ? QStringLiteral("\t\t") : QStringLiteral("\t")) +
                            rc,
                        rc};
        },
        {QStringLiteral("Meno"), QStringLiteral("Priezvisko"), QStringLiteral("RC")});
    QStringList lines, keys;
    lines.reserve(qsizetype(active.size()));
    keys.reserve(qsizetype(active.size()));
    for (const Line& l : active) {
        lines << l.line;
        keys << l.rc;
    }
    // Refilling the lists changes their current rows. With the guard on, these changes do not
    // choose a borrower or read loans from half-built lists.
    m_guard = true;
    m_borrowers.set(std::move(lines), std::move(keys));
    // A failure here does not end the rebuild. RebuildOverviews empties both lists before it
    // reads, so the lines below find them empty and disable their options, while the borrower list
    // stays usable.
    try {
        RebuildOverviews();
    } catch (const store::StoreError& e) {
        m_guard = false;
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
    }
    Option1[1]->setEnabled(ListVU->count() > 0);
    Option1[2]->setEnabled(ListPT->count() > 0);
    // A chosen overview that has gone empty gives way to the borrower list.
    for (int i = 1; i < 3; ++i)
        if (Option1[size_t(i)]->isChecked() && !Option1[size_t(i)]->isEnabledTo(Frame6)) {
            // The test above uses isEnabledTo(Frame6) to ask for the button's own state. Plain
            // isEnabled would also be false while updateReach has the whole frame disabled, and a
            // filled overview would then be left for no reason.
            Option1[0]->setChecked(true);
            chooseOption(0);
        }
    m_guard = false;
}

// Empties everything before reading, so a read that throws leaves empty overviews instead of old
// ones. The caller must hold m_guard, as both clearing and filling can move the current row.
void frmVypozicky::RebuildOverviews()
{
    m_vu.clear();
    m_pt.clear();
    m_text4.clear();
    Text4->clear();
    loans::OverviewLists l = loans::buildOverviews(state().Data5(), state().Data4());
    m_vu.set(std::move(l.borrowers), std::move(l.borrowerRcs));
    m_pt.set(std::move(l.titles), std::move(l.titleIds));
}

// Reads the selected borrower's loans and writes one line per loan. Both forms of the text are
// cleared first, so with no row selected, or after a failed read, nothing of the previous borrower
// remains.
void frmVypozicky::showBorrowersLoans()
{
    m_text4.clear();
    Text4->clear();
    const QString rc = m_vu.currentKey();
    if (ListVU->currentRow() < 0)
        return;
    std::vector<loans::DueLine> lines;
    try {
        lines =
            loans::borrowerLoanLines(state().Data5(), rc, state().workDate(), state().loanDays());
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
        return;
    }
    QTextCursor c(Text4->document());
    QTextCharFormat plain;
    QTextCharFormat late;
    late.setForeground(QColor(Qt::red));
    for (const loans::DueLine& l : lines) {
        // Each insert names its format. Without the plain format on the second piece, the red of
        // an overdue date would run on into the title.
        c.insertText(l.due, l.overdue ? late : plain);
        c.insertText(QStringLiteral("   ") + l.titul + QStringLiteral("\n"), plain);
        // m_text4 holds the same lines as plain text, without colour and with CR LF line ends,
        // while the widget itself gets a bare newline.
        m_text4 += l.text() + kNl;
    }
}

void frmVypozicky::showHolder()
{
    const QString id = m_pt.currentKey();
    if (ListPT->currentRow() < 0)
        return;
    try {
        Text5->setText(loans::holderLine(state().Data5(), state().Data4(), id.toLongLong(),
                                         state().loanDays()));
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
    }
    // setText leaves the cursor at the end, and a long line would then be scrolled to its tail;
    // position 0 shows its beginning.
    Text5->setCursorPosition(0);
}

// Both branches end in chooseBorrower, the second one through currentRowChanged. With the guard
// on, neither changes the chosen borrower.
void frmVypozicky::selectFirstBorrower()
{
    if (ListM0->count() == 0)
        return;
    if (ListM0->currentRow() == 0)
        chooseBorrower(); // the selection does not change, the choice is made again
    else
        ListM0->setCurrentRow(0);
}

// Looks up the selected borrower by birth number and keeps the name and number in m_chosen for
// openLoanPanel. With the guard on, no row selected or no such record, it returns early and
// m_chosen and the help text stay as they were.
void frmVypozicky::chooseBorrower()
{
    if (m_guard)
        return;
    const QString rc = m_borrowers.currentKey();
    if (ListM0->currentRow() < 0)
        return;
    store::RecordSet& rs = state().Data4();
    // RebuildLoanLists leaves this shared recordset on the index "Priezvisko", so the index has to
    // be set to "RC" before a birth number can be sought.
    rs.setIndex(QStringLiteral("RC"));
    rs.seek(rc);
    if (rs.noMatch())
        return;
    m_chosen = {rs.text(QStringLiteral("Meno")), rs.text(QStringLiteral("Priezvisko")),
                rs.text(QStringLiteral("RC"))};
    // The three known letters are spelled out; any other value is shown as it is stored.
    const QString uzi = rs.text(QStringLiteral("U-Z-I"));
    const QString kind = uzi == u"U"   ? QStringLiteral("učiteľ")
                         : uzi == u"Z" ? QStringLiteral("žiak")
                         : uzi == u"I" ? QStringLiteral("iné")
                                       : uzi;
    state().setHelpText(m_chosen.meno + u' ' + m_chosen.priezvisko + kNl + QStringLiteral("rč:  ") +
                        m_chosen.rc + kNl + kNl + QStringLiteral("U-Z-I:  ") + kind + kNl);
}

// Works on a copy of m_chosen, so a later change of the list selection does not switch the
// borrower whose loans are being handled. m_panelOpen must be true before ShowBorrowerLoans runs,
// because setCode shows a row's box only while the panel is open.
void frmVypozicky::openLoanPanel()
{
    m_panel = m_chosen;
    m_panelOpen = true;
    Frame2->setTitle(m_panel.meno + QStringLiteral("  ") + m_panel.priezvisko +
                     QStringLiteral("  ") + m_panel.rc);
    Frame2->show();
    Frame2->raise();
    closeButton()->raise();
    updateReach();
    ShowBorrowerLoans();
    Cmd[0]->setFocus(Qt::OtherFocusReason);
}

// The one place that writes a code cell, so that the text and the box's visibility change
// together. occupiedRows reads the text and tickedLoans the box, and they would disagree if a cell
// were set directly.
void frmVypozicky::setCode(int row, const QString& code)
{
    LabPozK[size_t(row)]->setText(code);
    // A row is occupied exactly while its code cell holds a text, and only then has a box.
    ChckPoz[size_t(row)]->setVisible(!code.isEmpty() && m_panelOpen);
}

// Writes one loan into a row. The due date is worked out from m_loanDays, so the caller must have
// read that from state() first.
void frmVypozicky::fillRow(int row, const loans::Loan& loan)
{
    const LoanType* type = loanType(loan.type());
    setCode(row, loans::codeCell(loan));
    LabPozTp[size_t(row)]->setText(type ? type->cell : QString());
    LabPozK[size_t(row)]->setProperty("tag", loan.titulId);
    LabPozK[size_t(row)]->setToolTip(loan.titulId);
    LabPozT[size_t(row)]->setText(loan.titul);
    LabPozT[size_t(row)]->setToolTip(QStringLiteral("Zapožičal: ") + loan.ktoPozical);
    // The loan's id travels with the box; tickedLoans reads it back to tell which loans to return
    // or cancel.
    ChckPoz[size_t(row)]->setProperty("tag", loan.id);
    LabPozDt[size_t(row)]->setText(loans::dueDateText(loan.pozicane, m_loanDays));
    // An overdue loan's date stands out; the text stays the same.
    const std::optional<QDate> due = loans::dueDate(loan.pozicane, m_loanDays);
    // The comparison is strict: a loan due on the work date keeps the normal colour and turns red
    // the day after. The colour is set in both cases because the label is reused and may still be
    // red from an earlier loan.
    gui::setColours(LabPozDt[size_t(row)], gui::kPageBack,
                    due && *due < state().workDate() ? QColor(Qt::red) : gui::kPageText);
}

// Empties all rows and then fills them from the top out of the store. The rows therefore have no
// gaps, which occupiedRows and tickedLoans count on, and ticks are cleared. If the read fails the
// panel stays empty.
void frmVypozicky::ShowBorrowerLoans()
{
    for (int i = 0; i < kRows; ++i) {
        setCode(i, QString());
        LabPozT[size_t(i)]->clear();
        LabPozT[size_t(i)]->setToolTip(QString());
        LabPozTp[size_t(i)]->clear();
        LabPozDt[size_t(i)]->clear();
        LabPozK[size_t(i)]->setToolTip(QString());
        ChckPoz[size_t(i)]->setChecked(false);
    }
    // This variable does not get in the way of the namespace loans: a name in front of :: is
    // looked up only among namespaces, types and templates, so loans::Loan still means the type.
    store::RecordSet& loans = state().Data5();
    loans.setIndex(QStringLiteral("RC"));
    std::vector<loans::Loan> open;
    try {
        open = loans::openLoansOf(loans.database(), m_panel.rc);
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
        return;
    }
    // Read before the loop, because fillRow derives each due date from it.
    m_loanDays = state().loanDays();
    int row = 0;
    for (const loans::Loan& l : open) {
        // The listing stops at the first loan that cannot be shown.
        if (row >= kRows || l.kod1.isNull() || !loanType(l.type()))
            break;
        fillRow(row++, l);
    }
}

// Counts code cells down to the first empty one. As rows are filled without gaps, the count is
// also the index of the first free row: with 3 loans it returns 3, and row 3 is free. A full panel
// returns kRows, which is no valid row.
int frmVypozicky::occupiedRows() const
{
    int n = 0;
    while (n < kRows && !LabPozK[size_t(n)]->text().isEmpty())
        ++n;
    return n;
}

// Checks the limit against the rows on the screen, which spares the librarian a search that could
// not end in a loan. The store may have changed since the rows were read, so confirm also handles
// a Limit result from the write.
void frmVypozicky::startLending()
{
    if (occupiedRows() == kRows) {
        state().dialogs().message(QStringLiteral("Povolený max. počet výpožičiek je 10."),
                                  Dialogs::Icon::Information);
        return;
    }
    Frame3->show();
    Frame3->raise();
    closeButton()->raise();
    // Ready for a code typed or scanned into the search box.
    m_filter->Text1()->setFocus(Qt::OtherFocusReason);
}

// Takes the title selected in the search and prepares its lending. The title is read again by id,
// since it may have gone from the catalogue after the search. Its parts are then offered in the
// parts box, except for those already out; if the check finds the title lent, the holder is shown
// instead. A title with a single part skips the question and goes straight to confirm.
void frmVypozicky::chooseTitle()
{
    if (m_filter->ListData()->count() == 0 || m_filter->selectedRow() < 0)
        return;
    const QString id = m_filter->selectedId();
    store::RecordSet& titles = state().Data1();
    titles.setIndex(QStringLiteral("ID"));
    titles.seek(id);
    if (titles.noMatch()) {
        state().dialogs().message(QStringLiteral("Vybraný titul už v katalógu nie je."));
        return;
    }
    loans::Title t;
    t.id = id.toLongLong();
    t.type = titles.field(QStringLiteral("Typ")).toInt();
    t.titul = titles.text(QStringLiteral("Titul"));
    t.kod = titles.text(QStringLiteral("Kod"));
    t.kodCD = titles.text(QStringLiteral("KodCD"));
    t.kodCas = titles.text(QStringLiteral("KodCas"));
    const TitleType* type = titleType(t.type);
    if (!type)
        return;
    Frame3->hide();
    // From here on m_title marks a lending in progress. The ways out of it reset it, and confirm
    // does nothing without it.
    m_title = t;
    // Remembers the first free row for the new loan; confirm tests it again before using it.
    m_targetRow = occupiedRows();

    // The boxes still carry the ticks of the previous title, so all three are reset before those
    // of this type's parts are enabled. A type with one part gets its box ticked at once, which is
    // what lets confirm run without a click.
    for (QCheckBox* b : ChckT) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    for (int i = 0; i < type->partCount; ++i) {
        QCheckBox* b = ChckT[size_t(type->partList[size_t(i)])];
        b->setEnabled(true);
        b->setChecked(type->partCount == 1);
    }
    store::RecordSet& loans = state().Data5();
    loans.setIndex(QStringLiteral("Vratene"));
    loans::TitleCheck check;
    try {
        check = loans::checkTitle(loans::openLoansOfTitle(loans.database(), t.id), t.type);
    } catch (const store::StoreError& e) {
        // The title is dropped, so a confirm that came later would find nothing to lend.
        m_title.reset();
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
        return;
    }
    if (check.lent()) {
        lendingRefused(check);
        return;
    }
    // Parts missing from check.free lose their box. If only Part 1 of three is out, box 1 is
    // disabled and boxes 0 and 2 can still be ticked.
    for (int i = 0; i < 3; ++i)
        if (!(check.free & bit(Part(i))))
            ChckT[size_t(i)]->setEnabled(false);
    Picture3->show();
    Picture3->raise();
    // The tick was already set above, so there is nothing to ask.
    if (type->partCount == 1) {
        confirm();
        return;
    }
    // The first box that can be ticked gets the focus, so the keyboard works at once: Space ticks
    // it, and Escape reaches the event filter installed on it.
    for (QCheckBox* b : ChckT)
        if (b->isEnabled()) {
            b->setFocus(Qt::OtherFocusReason);
            break;
        }
}

// Ends a lending that the check turned down, whether chooseTitle found it before the parts were
// offered or confirm learned it from the write. The box is closed and m_title dropped before the
// message. Without a holder in the check, the name and the date stay empty.
void frmVypozicky::lendingRefused(const loans::TitleCheck& check)
{
    Picture3->hide();
    m_title.reset();
    QString name, due;
    if (check.holder) {
        name = loans::holderName(state().Data4(), check.holder->rc);
        due = loans::dueDateText(check.holder->pozicane, state().loanDays());
    }
    state().dialogs().message(QStringLiteral("Táto publikácia je požičaná") + kNl +
                              QStringLiteral("na meno: ") + name + kNl +
                              QStringLiteral("do dňa: ") + due);
}

// Writes the loan for the ticked parts. An empty m_title means that no lending is in progress, and
// with nothing ticked the box stays open for another try. Every other outcome closes the box and
// drops the title.
void frmVypozicky::confirm()
{
    if (!m_title)
        return;
    Parts ticked = 0;
    // A box counts only if it is both ticked and enabled, since chooseTitle disables a part that
    // is out without clearing its tick.
    for (int i = 0; i < 3; ++i)
        if (ChckT[size_t(i)]->isChecked() && ChckT[size_t(i)]->isEnabled())
            ticked |= bit(Part(i));
    if (!ticked)
        return;
    store::RecordSet& loans = state().Data5();
    loans::LendResult r;
    try {
        r = loans::lend(loans, *m_title, ticked, m_panel.rc, state().LblDatum(), state().LabUziv());
    } catch (const store::StoreError& e) {
        // After a failed write the lending is given up and the rows are read again, so the panel
        // shows what the store holds and not what was intended.
        Picture3->hide();
        m_title.reset();
        storeFailed(QStringLiteral("Výpožičku sa nepodarilo zapísať; nič sa nezmenilo."), e);
        ShowBorrowerLoans();
        return;
    }
    switch (r.status) {
    case loans::LendResult::Status::NothingTicked:
        return;
    case loans::LendResult::Status::Lent:
        Picture3->hide();
        m_title.reset();
        // Refreshed because fillRow works out the new row's due date from it, and it may have
        // changed since the rows were last read.
        m_loanDays = state().loanDays();
        // If the remembered row is still free, the returned loan goes straight into it without
        // another read. If it is taken or out of range, the whole list is read again instead of
        // overwriting a loan.
        if (m_targetRow >= 0 && m_targetRow < kRows &&
            LabPozK[size_t(m_targetRow)]->text().isEmpty())
            fillRow(m_targetRow, r.loan);
        else
            ShowBorrowerLoans();
        Cmd[0]->setFocus(Qt::OtherFocusReason);
        return;
    case loans::LendResult::Status::Limit:
        // Another workstation lent to the same borrower meanwhile.
        Picture3->hide();
        m_title.reset();
        ShowBorrowerLoans();
        state().dialogs().message(QStringLiteral("Povolený max. počet výpožičiek je 10."),
                                  Dialogs::Icon::Information);
        return;
    case loans::LendResult::Status::AlreadyLent:
        // The store refused because of a loan made after chooseTitle had checked. The check that
        // came back with the result names the holder for the message.
        lendingRefused(r.check);
        ShowBorrowerLoans();
        return;
    }
}

// Leaves the parts box without lending. Dropping m_title is what makes it final, and the focus
// goes back to the button that starts a lending.
void frmVypozicky::closePartsBox()
{
    Picture3->hide();
    m_title.reset();
    Cmd[0]->setFocus(Qt::OtherFocusReason);
}

// Collects the loan ids of the ticked rows, stopping at the first hidden box because occupied rows
// stand together at the top. isHidden asks for the box's own flag; isVisible would also be false
// whenever a parent is not shown.
std::vector<qint64> frmVypozicky::tickedLoans() const
{
    std::vector<qint64> ids;
    for (int i = 0; i < kRows && !ChckPoz[size_t(i)]->isHidden(); ++i)
        if (ChckPoz[size_t(i)]->isChecked())
            ids.push_back(ChckPoz[size_t(i)]->property("tag").toLongLong());
    return ids;
}

void frmVypozicky::returnTicked()
{
    store::RecordSet& loans = state().Data5();
    try {
        loans::returnLoans(loans, panelRc(), tickedLoans(), state().LblDatum(), state().LabUziv());
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Vrátenie sa nepodarilo zapísať; nič sa nezmenilo."), e);
    }
    // The rows are read again after success and failure alike. Returned loans disappear, the
    // remaining ones move up to close the gaps, and the ticks are cleared.
    ShowBorrowerLoans();
}

// Removes the ticked loans from the store instead of marking them returned, so it asks first and
// does nothing without a yes. Afterwards the rows are read again, as in returnTicked.
void frmVypozicky::cancelTicked()
{
    if (!state().dialogs().ask(
            QStringLiteral("Označené tituly sa odstránia bez akejkoľvek zálohy.") + kNl +
            QStringLiteral("Tieto údaje sa nezahrnú do štatistiky.") + kNl + kNl +
            QStringLiteral("Chceš pokračovať ďalej?")))
        return;
    store::RecordSet& loans = state().Data5();
    try {
        loans::cancelLoans(loans, panelRc(), tickedLoans());
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Storno sa nepodarilo zapísať; nič sa nezmenilo."), e);
    }
    ShowBorrowerLoans();
}

loans::ReminderHead frmVypozicky::reminderHead() const
{
    return {state().libraryName(), state().workDate()};
}

// Builds a reminder for the panel's borrower. The loans are read afresh from the store rather than
// taken from the rows, which hold at most kRows of them, and only the overdue ones are kept. If
// the borrower's record is not found, the class stays empty and the reminder is still made.
void frmVypozicky::remind()
{
    loans::OverdueBorrower b;
    try {
        b.loans = loans::overdueOf(loans::openLoansOf(state().Data5().database(), m_panel.rc),
                                   state().workDate(), state().loanDays());
        store::RecordSet& rs = state().Data4();
        rs.setIndex(QStringLiteral("RC"));
        rs.seek(m_panel.rc);
        if (!rs.noMatch())
            b.trieda = rs.text(QStringLiteral("Trieda"));
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
        return;
    }
    if (b.loans.empty()) {
        state().dialogs().message(QStringLiteral("Užívateľ nemá žiadne výpožičky po termíne."));
        return;
    }
    b.meno = m_panel.meno;
    b.priezvisko = m_panel.priezvisko;
    preview(loans::reminderDocument(reminderHead(), b));
}

// Does for all borrowers what remind does for one, with the sheets grouped by class. The reading
// is finished before the preview opens, so a store error ends in a message and no half-filled
// document is shown.
void frmVypozicky::remindClasses()
{
    std::vector<loans::ClassSheet> sheets;
    try {
        sheets = loans::classSheets(state().Data5(), state().Data4(), state().workDate(),
                                    state().loanDays());
    } catch (const store::StoreError& e) {
        storeFailed(QStringLiteral("Výpožičky sa nepodarilo prečítať."), e);
        return;
    }
    if (sheets.empty()) {
        state().dialogs().message(QStringLiteral("Nikto nemá výpožičky po termíne."));
        return;
    }
    preview(loans::classRemindersDocument(reminderHead(), sheets));
}

void frmVypozicky::preview(std::unique_ptr<QTextDocument> doc)
{
    // The document must outlive this call: open returns at once and the dialog asks for pages
    // later, so the page keeps ownership in m_reminder. The dialog deletes itself when closed.
    m_reminder = std::move(doc);
    auto* dialog = new QPrintPreviewDialog(this);
    dialog->setObjectName(QStringLiteral("reminderPreview"));
    dialog->setWindowTitle(QStringLiteral("Upomienka"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The signal comes again whenever the preview has to be laid out anew, for example after a
    // change of paper, so the handler must be able to draw the document any number of times.
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        if (m_reminder)
            loans::print(*m_reminder, *printer);
    });
    // A printed document keeps its glyphs, tens of megabytes for a whole school.
    connect(dialog, &QDialog::finished, this, [this] { m_reminder.reset(); });
    dialog->open();
}

// Puts the page back to its lists. m_panelOpen has to be false before updateReach, which then
// enables the frames again; a disabled list could not take the focus. The rebuild brings the loans
// just made or returned into the overviews and may enable or disable their options.
void frmVypozicky::closeLoanPanel()
{
    Frame2->hide();
    Frame3->hide();
    Picture3->hide();
    m_title.reset();
    Frame2->setTitle(QString());
    m_panelOpen = false;
    m_panel = {};
    updateReach();
    RebuildLoanLists();
    ListM0->setFocus(Qt::OtherFocusReason);
    selectFirstBorrower();
}

void frmVypozicky::storeFailed(const QString& what, const store::StoreError& e)
{
    // The engine's own words go to standard error only; the librarian gets the program's one
    // sentence for what happened to which file and what to do.
    state().dialogs().message(what + kNl + store::storeErrorText(e), Dialogs::Icon::Critical);
}

// Shows the details of a result line in the help panel. A line without a usable type digit gives
// no text, and the last details are then shown again.
void frmVypozicky::titleDetail(const QString& line)
{
    if (const std::optional<QString> text = loans::titleSearchDetail(line))
        m_lastDetail = *text;
    state().setHelpText(m_lastDetail);
}

// Clears the box without the effect of a user's deletion: m_emptying tells the textChanged handler
// not to go to the first borrower. A caller that wants that row selects it itself, as eventFilter
// does.
void frmVypozicky::emptyText3()
{
    m_emptying = true;
    Text3->clear();
    m_emptying = false;
}

// Closes the search filter's menu once the mouse moves over the bare page, then lets the base
// class do its own part.
void frmVypozicky::bareMouseMove()
{
    m_filter->hideMenu();
    PageFrame::bareMouseMove();
}

// Handles three things: a search box that gets the focus starts empty on the first row, a click on
// the X closes the title search, and Escape closes the parts box. The focus events are passed on
// to the base class, because the box still needs them to show its cursor. The click and the Escape
// are consumed by returning true.
bool frmVypozicky::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == Text7 || watched == Text6) && type == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that returns from another window or from a popup such as the context menu is not a
        // new search, so the typed text and the selected row are kept.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            auto* box = static_cast<QLineEdit*>(watched);
            m_emptying = true;
            // The clear is marked as the program's own, so textChanged does not select the first
            // row as well; the call below does it once.
            box->clear();
            m_emptying = false;
            if (box == Text7)
                selectFirst(ListVU, [this] { showBorrowersLoans(); });
            else
                selectFirst(ListPT, [this] { showHolder(); });
        }
    } else if (watched == Text3 && type == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            emptyText3();
            selectFirstBorrower();
        }
    } else if ((watched == Label3[0] || watched == Label3[1]) &&
               type == QEvent::MouseButtonRelease) {
        // Lending is abandoned.
        Frame3->hide();
        Cmd[0]->setFocus(Qt::OtherFocusReason);
        return true;
    } else if (type == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
               (watched == Picture3 || watched == CmdT || watched == ChckT[0] ||
                watched == ChckT[1] || watched == ChckT[2])) {
        // The same way out as the close button, so the title is dropped here too.
        closePartsBox();
        return true;
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace brelova
