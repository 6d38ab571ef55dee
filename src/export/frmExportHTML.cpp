/*
 * Runs the page where the user edits the nine export settings, picks colours from a palette and
 * starts the export. The constructor builds the controls and fills the boxes from the settings
 * file; from then on the boxes hold the working values, which settings() gathers for both Export()
 * and unload(). The event filter notes the last focused box in m_target, and a palette click
 * writes into that box. Edits reach the settings file in unload(), not when an export runs.
 */
#include "export/frmExportHTML.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Gui.h"
#include "common/MainWindowState.h"
#include "common/ShadowLabel.h"
#include "common/TextFile.h"
#include "export/CatalogueExport.h"
#include "export/ExportRun.h"
#include "store/RecordSet.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace brelova::exporting {

using gui::placeTwips;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kColourTip = QStringLiteral(" Farba v hexadecimálnom kóde (napr. FFFFFF) ");
const QString kDialogTitle = QStringLiteral("Sablona.html");
const QString kDialogFilter = QStringLiteral("Internetové súbory (*.htm *.html)");

constexpr int kSwatchTwips = 330;
// Shared by Frame1 and Picture1, which take turns in the same place: see showPalette() and
// hidePalette().
constexpr int kPaletteLeft = 3120;

// Read row by row, five to a row: "#ff0000" is index 7, so row 1, column 2. The last entry is a
// single space, which goes into the box as its text and is not a colour QColor can parse.
const std::array<const char*, 20> kSwatches = {
    "#ffffff", "#ffffc0", "#ffc0c0", "#c0ffc0", "#c0ffff", //
    "#c0c0c0", "#ffff00", "#ff0000", "#00ff00", "#00ffff", //
    "#404040", "#ff8000", "#800000", "#008000", "#0000ff", //
    "#000000", "#804000", "#000080", "#008080", " ",
};

// Relies on the four colour settings being neighbours in enum Setting, numbers 2 to 5.
bool isColourBox(int n)
{
    return n >= FreeBackground && n <= LentText;
}

// The space at index 19 gives an invalid QColor, so white is painted in its place.
QColor swatchColour(int i)
{
    const QColor c(QLatin1String(kSwatches[size_t(i)]));
    return c.isValid() ? c : QColor(Qt::white);
}

// One colour of the palette; the last one, white with two crossing lines, stands for none.
class Swatch : public QWidget
{
public:
    Swatch(int index, QWidget* parent, std::function<void(int)> clicked)
        : QWidget(parent), m_index(index), m_clicked(std::move(clicked))
    {
        setObjectName(QStringLiteral("P(%1)").arg(index));
        const QString text = QLatin1String(kSwatches[size_t(index)]);
        // The text of swatch 19 is blank once trimmed, so it gets words for its name and tip
        // instead.
        setAccessibleName(text.trimmed().isEmpty() ? QStringLiteral("bez farby") : text);
        setToolTip(text.trimmed().isEmpty() ? QStringLiteral(" bez farby ") : u' ' + text + u' ');
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), swatchColour(m_index));
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it
        // is shrunk by one to keep them inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (m_index == 19) {
            p.drawLine(rect().topLeft(), rect().bottomRight());
            p.drawLine(rect().topRight(), rect().bottomLeft());
        }
    }
    void mousePressEvent(QMouseEvent*) override { m_clicked(m_index); }

private:
    int m_index;
    std::function<void(int)> m_clicked;
};

QLabel* caption(const QString& text, QWidget* parent, int left, int top, int width = 1335)
{
    auto* l = new QLabel(text, parent);
    placeTwips(l, left, top, width, 255);
    return l;
}

} // namespace

// Gives the text as stored, in lower case; at() throws for an index outside 0 to 19.
QString frmExportHTML::swatchText(int i)
{
    return QLatin1String(kSwatches.at(size_t(i)));
}

frmExportHTML::frmExportHTML(MainWindowState& state, QWidget* parent) : PageFrame(state, parent)
{
    setObjectName(QStringLiteral("frmExportHTML"));
    // Must come first: the loop below writes through the Text1 pointers that are set here.
    buildControls();

    // Load: the settings file, made with the defaults on first use.
    const LoadedSettings loaded = loadSettings(state.programFolder());
    for (int i = 0; i < kSettingCount; ++i)
        Text1[size_t(i)]->setText(loaded.values[size_t(i)]);
    if (!loaded.existed) {
        const QString error = saveSettings(state.programFolder(), loaded.values);
        if (!error.isEmpty())
            state.dialogs().message(error, Dialogs::Icon::None, messageTitle());
    }
    // Unload by the page's own "x", before the main window lets the page go.
    connect(this, &PageFrame::closeRequested, this, &frmExportHTML::unload);

    // Stays after the boxes are filled, because Export() takes its settings from them. The result
    // is not needed here, as runExport() has already shown a failure.
    if (state.LabExportHtmlEnd() == u"True")
        Export();
}

frmExportHTML::~frmExportHTML() = default;

void frmExportHTML::buildControls()
{
    setTitle(QStringLiteral("Export do HTML"), 4665, 240, 15, 30)
        ->setAccessibleName(QStringLiteral("Export do HTML"));
    placeLogo();

    // Makes the edit box for setting n and stores it in Text1[n]. The event filter finds a box's
    // number by comparing pointers with that array, so a box made another way would get no
    // palette, no upper-casing and no Enter handling. Without a parent argument the box sits on
    // the page itself.
    auto box = [this](int n, int left, int top, int width, QWidget* parent = nullptr) {
        auto* e = new QLineEdit(parent ? parent : this);
        e->setObjectName(QStringLiteral("Text1(%1)").arg(n));
        gui::liftLengthLimit(e);
        placeTwips(e, left, top, width, 285);
        e->installEventFilter(this);
        Text1[size_t(n)] = e;
        return e;
    };
    auto button = [this](const QString& text, const char* name, const QString& tip, int left,
                         int top, int width, int height) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        placeTwips(b, left, top, width, height);
        // The filter is what makes Enter press the button.
        b->installEventFilter(this);
        return b;
    };

    caption(QStringLiteral("Cesta k šablóne:"), this, 240, 240, 3000)
        ->setBuddy(box(0, 240, 480, 3600));
    cmdSablona = button(QStringLiteral("..."), "cmdSablona", QStringLiteral(" cesta k šablóne "),
                        3900, 480, 315, 285);
    cmdSablona->setAccessibleName(QStringLiteral("Vybrať šablónu"));
    cmdPomoc = button(QStringLiteral("?"), "cmdPomoc", QStringLiteral(" pomoc pri tvorbe šablóny "),
                      4260, 480, 315, 285);
    cmdPomoc->setAccessibleName(QStringLiteral("Pomoc pri tvorbe šablóny"));
    caption(QStringLiteral("Cieľová cesta - všetky tituly:"), this, 240, 870, 3000)
        ->setBuddy(box(1, 240, 1110, 3600));
    cmdCiel = button(QStringLiteral("..."), "cmdCiel", QStringLiteral(" cesta k cieľovej ceste "),
                     3900, 1110, 315, 285);
    cmdCiel->setAccessibleName(QStringLiteral("Vybrať cieľový súbor"));

    // The two colour groups: background above text colour in each.
    const std::array<std::pair<QString, int>, 2> groups = {
        std::pair{QStringLiteral("VOĽNÉ MÉDIÁ"), 1530},
        std::pair{QStringLiteral("POŽIČANÉ MÉDIÁ"), 2550}};
    // Group g uses settings FreeBackground + g and FreeText + g: the free group gets boxes 2 and
    // 4, the lent group 3 and 5. P_Click() counts on that distance of two. With top 2550 the lent
    // boxes stand at 2820 and 3180.
    for (int g = 0; g < 2; ++g) {
        const int top = groups[size_t(g)].second;
        QLabel* head = caption(groups[size_t(g)].first, this, 240, top, 2700);
        gui::setBold(head, true);
        const QString group =
            g == 0 ? QStringLiteral("voľné médiá") : QStringLiteral("požičané médiá");
        QLineEdit* back = box(FreeBackground + g, 1740, top + 270, 1200);
        QLineEdit* text = box(FreeText + g, 1740, top + 630, 1200);
        caption(QStringLiteral("farba pozadia"), this, 360, top + 300)->setBuddy(back);
        caption(QStringLiteral("farba textu"), this, 360, top + 660)->setBuddy(text);
        back->setAccessibleName(QStringLiteral("farba pozadia, ") + group);
        text->setAccessibleName(QStringLiteral("farba textu, ") + group);
    }

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Tabuľka "));
    placeTwips(Frame1, kPaletteLeft, 1530, 2400, 1560);
    const std::array<QString, 3> table = {QStringLiteral("BORDER"), QStringLiteral("CELLSPACING"),
                                          QStringLiteral("CELLPADDING")};
    // Row i belongs to setting TableBorder + i, so the captions must keep the order of the enum.
    // Positions are relative to Frame1: the boxes stand at 300, 690 and 1080.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(table[size_t(i)], Frame1);
        placeTwips(l, 150, 330 + 390 * i, 1350, 255);
        QLineEdit* e = box(TableBorder + i, 1500, 300 + 390 * i, 720, Frame1);
        l->setBuddy(e);
    }
    for (int i = FreeBackground; i <= CellPadding; ++i)
        Text1[size_t(i)]->setToolTip(kColourTip);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Paleta farieb"));
    gui::setColours(Picture1, Qt::black, Qt::white);
    // Five by four swatches with a margin of 30 twips on each side: 1710 wide and 1380 high. The
    // top given here is provisional, since showPalette() moves the palette level with the box.
    placeTwips(Picture1, kPaletteLeft, 1800, 5 * kSwatchTwips + 60, 4 * kSwatchTwips + 60);
    for (int i = 0; i < 20; ++i) {
        auto* s = new Swatch(i, Picture1, [this](int k) { P_Click(k); });
        // Swatch 7 has column 7 % 5 = 2 and row 7 / 5 = 1, so it stands at left 690, top 360.
        placeTwips(s, 30 + (i % 5) * kSwatchTwips, 30 + (i / 5) * kSwatchTwips, kSwatchTwips,
                   kSwatchTwips);
        P[size_t(i)] = s;
    }
    Picture1->hide();

    cmdExport = button(QStringLiteral("&Export"), "cmdExport", QStringLiteral(" export HTML "), 240,
                       3900, 1215, 375);
    connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
    connect(cmdSablona, &QPushButton::clicked, this, &frmExportHTML::cmdSablona_Click);
    connect(cmdCiel, &QPushButton::clicked, this, &frmExportHTML::cmdCiel_Click);

    // The help frame about the marker line, over the settings.
    Frame2 = new QGroupBox(QStringLiteral(" Pomoc pri tvorbe šablóny "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    gui::setColours(Frame2, gui::kPageBack, gui::kPageText);
    placeTwips(Frame2, 120, 120, 6180, 4335);
    auto* top = new QLabel(QStringLiteral("Do ľubovoľného *.htm, *.html súboru (šablóny)") + kCrLf +
                               QStringLiteral("vložte tento kód (ako samostatný riadok):"),
                           Frame2);
    top->setObjectName(QStringLiteral("LabHelp1"));
    top->setAlignment(Qt::AlignCenter);
    top->setWordWrap(true);
    placeTwips(top, 120, 360, 5940, 600);
    // Shows the same constant the template's marker line is described by, so the text a user
    // copies from here cannot drift from it.
    Text2 = new QLineEdit(QLatin1String(kMarker), Frame2);
    Text2->setObjectName(QStringLiteral("Text2"));
    gui::liftLengthLimit(Text2);
    Text2->setAccessibleName(QStringLiteral("Značka šablóny"));
    Text2->setAlignment(Qt::AlignCenter);
    gui::setColours(Text2, Qt::black, Qt::white);
    placeTwips(Text2, 720, 1080, 4740, 315);
    Text2->installEventFilter(this);
    // The box stays editable but puts its text back after a change. Setting the text raises
    // textChanged once more, this time with the marker, and the comparison ends the loop there.
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t != QLatin1String(kMarker))
            Text2->setText(QLatin1String(kMarker));
    });
    auto* bottom = new QLabel(
        QStringLiteral("Tento kód bude nahradený aktuálne vygenerovanou tabuľkou v cieľovom "
                       "súbore.") +
            kCrLf + kCrLf +
            QStringLiteral("Takto si môžete pripraviť ľubovoľný text pred a pod tabuľkou, ktorý "
                           "bude vždy zachovaný."),
        Frame2);
    bottom->setObjectName(QStringLiteral("LabHelp2"));
    bottom->setAlignment(Qt::AlignCenter);
    bottom->setWordWrap(true);
    placeTwips(bottom, 120, 1560, 5940, 1500);
    cmdOK = new QPushButton(QStringLiteral("OK"), Frame2);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 2490, 3540, 1200, 375);
    cmdOK->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, Frame2, &QWidget::hide);
    connect(cmdPomoc, &QPushButton::clicked, this, [this] {
        // The palette may have been raised since the frame was made, so the frame is raised again
        // to cover it. With the focus on OK, Enter closes the help through the event filter.
        Frame2->show();
        Frame2->raise();
        cmdOK->setFocus();
    });
    Frame2->hide();
}

// Repeats the constructor's check for a page that already exists, and exports with what the boxes
// hold now, saved or not.
void frmExportHTML::activate()
{
    if (state().LabExportHtmlEnd() == u"True")
        Export();
}

void frmExportHTML::closing()
{
    unload();
}

// Reached both from closeRequested and from closing(), so the flag lets the save run once. It is
// set before saving: if the save fails, the second call neither tries again nor shows the message
// twice.
void frmExportHTML::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Before settings(), so that a colour typed into a box that has not lost the focus is saved in
    // upper case too.
    upperCaseColours();
    const QString error = saveSettings(state().programFolder(), settings());
    if (!error.isEmpty())
        state().dialogs().message(error, Dialogs::Icon::None, messageTitle());
}

Settings frmExportHTML::settings() const
{
    Settings s;
    for (int i = 0; i < kSettingCount; ++i)
        s[size_t(i)] = Text1[size_t(i)]->text();
    return s;
}

// Exports from the boxes as they stand and does not save them. The date is the program's work
// date, while the time comes from the clock. The run switches both record sets to their index
// "Titul" once its checks have passed, so code using them afterwards must not count on an earlier
// order.
bool frmExportHTML::Export()
{
    ExportJob job;
    job.titles = &state().Data1();
    job.loans = &state().Data5();
    job.settings = settings();
    job.programFolder = state().programFolder();
    job.dataFolder = state().LabDataPath();
    job.workDate = state().workDate();
    job.time = state().clock().now();
    job.loanDays = state().loanDays();
    return runExport(job, state().dialogs());
}

// Expects the number of a colour box. The box's position is mapped to page coordinates, so the
// palette opens level with it while its left edge stays. Frame1 must be hidden because it takes
// the same place, and boxes 6 to 8 vanish with it as its children.
void frmExportHTML::showPalette(int n)
{
    Picture1->move(Picture1->x(), Text1[size_t(n)]->mapTo(this, QPoint(0, 0)).y());
    Picture1->show();
    Picture1->raise();
    Frame1->hide();
}

// The counterpart of showPalette(): after either call exactly one of the palette and Frame1 is set
// to be shown.
void frmExportHTML::hidePalette()
{
    Picture1->hide();
    Frame1->show();
}

// A null pointer leaves that colour of the box as it is. The palette is changed as a copy, so it
// has to be set back to take effect.
void frmExportHTML::paintBox(int n, const QColor* back, const QColor* text)
{
    QLineEdit* e = Text1[size_t(n)];
    QPalette p = e->palette();
    if (back)
        p.setColor(QPalette::Base, *back);
    if (text)
        p.setColor(QPalette::Text, *text);
    e->setPalette(p);
}

void frmExportHTML::upperCaseColours()
{
    for (int n = FreeBackground; n <= LentText; ++n) {
        QLineEdit* e = Text1[size_t(n)];
        const QString upper = e->text().toUpper();
        // Setting the text moves the cursor to the end and clears selection and undo history, so a
        // box already in upper case is left alone.
        if (upper != e->text())
            e->setText(upper);
    }
}

// Works on m_target rather than on the focused widget. Example: with LentBackground (3) as target,
// swatch 5 writes "#c0c0c0", paints the background of boxes 3 and 5 grey, and the text then
// becomes "#C0C0C0".
void frmExportHTML::P_Click(int i)
{
    const int n = m_target;
    if (n < 0 || n >= kSettingCount)
        return;
    Text1[size_t(n)]->setText(swatchText(i));
    const QColor c = swatchColour(i);
    // A background is also painted on the group's text box, two numbers up, and a text colour on
    // its background box, two down. Both boxes of a group thus preview the pair together.
    if (n == FreeBackground || n == LentBackground) {
        paintBox(n, &c, nullptr);
        paintBox(n + 2, &c, nullptr);
    } else if (n == FreeText || n == LentText) {
        paintBox(n, nullptr, &c);
        paintBox(n - 2, nullptr, &c);
    }
    upperCaseColours();
    // Taking the focus off the box matters: a click back into it then raises FocusIn and brings
    // the palette again, which a box that kept the focus would not do.
    cmdExport->setFocus();
    hidePalette();
}

// Picks the folder a file dialog opens in. The default text "zadaj cestu" resolves to a name
// inside the program folder, so the dialog opens there; a path whose folder no longer exists leads
// there too.
QString frmExportHTML::dialogFolder(int box) const
{
    const QString current = resolvePath(Text1[size_t(box)]->text(), state().programFolder());
    const QFileInfo fi(current);
    return fi.absoluteDir().exists() ? fi.absolutePath() : state().programFolder();
}

void frmExportHTML::cmdSablona_Click()
{
    const std::optional<QString> path =
        state().dialogs().openFile(kDialogTitle, dialogFolder(TemplatePath), kDialogFilter);
    // A cancelled dialog leaves the box as it was. The path is stored as chosen and resolved when
    // it is used.
    if (path && !path->isEmpty())
        Text1[TemplatePath]->setText(*path);
}

void frmExportHTML::cmdCiel_Click()
{
    const std::optional<QString> path =
        state().dialogs().saveFile(kDialogTitle, dialogFolder(TargetPath), kDialogFilter);
    if (!path || path->isEmpty())
        return;
    // The chosen file is emptied at once: never one of the program's own files.
    const QString resolved = resolvePath(*path, state().programFolder());
    const QString folder = folderOf(resolved);
    // The export also writes two pages beside the target, so their paths must pass as well. For a
    // target D:/web/a.htm these are D:/web/movaper.htm and D:/web/movapopis.htm. The export
    // repeats this test on the same three paths, since a target can also be typed into the box.
    if (!allowedTarget(resolved, state().programFolder(), state().LabDataPath()) ||
        !allowedTarget(folder + QLatin1String(kPeriodicalsFile), state().programFolder(),
                       state().LabDataPath()) ||
        !allowedTarget(folder + QLatin1String(kDescriptionsFile), state().programFolder(),
                       state().LabDataPath())) {
        state().dialogs().message(QStringLiteral("Nemáš správne definovanú cieľovú cestu."),
                                  Dialogs::Icon::None, messageTitle());
        return;
    }
    // The export refuses a target that is not an existing file, so the chosen file is created here
    // with one empty line.
    const textfile::WriteResult w = textfile::writeBytes(resolved, QByteArrayLiteral("\r\n"));
    if (!w) {
        state().dialogs().message(w.error, Dialogs::Icon::None, messageTitle());
        return;
    }
    // Comes after the write, so a refused or failed choice leaves the former target in the box.
    Text1[TargetPath]->setText(*path);
}

// Serves three kinds of widgets: the marker box, the buttons and the nine setting boxes. It
// returns true just for an Enter it has dealt with; other events go on to the widget, and a
// character typed reaches the box after this code has run.
bool frmExportHTML::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Text2 && type == QEvent::FocusIn) {
        // Delayed until the current event is over, because a mouse click that brings the focus
        // then places the cursor and would undo the selection. With Text2 as context the call is
        // dropped if the box is gone by then.
        QTimer::singleShot(0, Text2, &QLineEdit::selectAll);
        return false;
    }
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
        // Enter on a focused button presses it.
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                b->click();
                // Stops the key here, so the button cannot react to the same press a second time.
                return true;
            }
        }
        return false;
    }
    int n = -1;
    for (int i = 0; i < kSettingCount; ++i)
        if (watched == Text1[size_t(i)])
            n = i;
    if (n < 0)
        return PageFrame::eventFilter(watched, event);
    QLineEdit* e = Text1[size_t(n)];
    switch (type) {
    case QEvent::FocusIn:
        QTimer::singleShot(0, e, &QLineEdit::selectAll);
        // Kept when the focus leaves, so a palette click still knows its box.
        m_target = n;
        // A colour box brings the palette; any other box puts the table frame back, so the
        // palette never writes a colour into a path or a table attribute.
        if (isColourBox(n))
            showPalette(n);
        else
            hidePalette();
        break;
    case QEvent::FocusOut:
        if (isColourBox(n))
            e->setText(e->text().toUpper());
        break;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Keys that carry no text, such as the arrows, do not count as typing, so moving the
        // cursor keeps the palette open. Tab and Escape can carry a control character, which is
        // why the next condition names them.
        const bool typed =
            enter || !ke->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete;
        if (isColourBox(n) && typed && key != Qt::Key_Tab && key != Qt::Key_Backtab &&
            key != Qt::Key_Escape) {
            const QColor white(Qt::white);
            // The text is about to differ from the picked colour, so the preview behind it is
            // taken away.
            paintBox(n, &white, nullptr);
            // Enter counts as typing for this reason: from LentText (5) it moves on to TableBorder
            // (6), which lies in Frame1 and can take the focus only once that frame is shown
            // again.
            hidePalette();
        }
        if (enter) {
            // Enter walks the boxes by setting number. From CellPadding, 8 + 1 is no longer below
            // 9, so the focus goes to the export button, where another Enter starts the export.
            QWidget* next = n + 1 < kSettingCount ? static_cast<QWidget*>(Text1[size_t(n + 1)])
                                                  : static_cast<QWidget*>(cmdExport);
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace brelova::exporting
