/*
 * Shows the login window and lets the user in once the password matches. The constructor only
 * builds the controls; start() opens the rights database, loads the password table, fills the
 * names and shows the window, or reports why it cannot and returns false. Enter in the password
 * box or a click on the image leads to verify(), which ends in an opened main window, another try
 * or, after three wrong passwords, the end of the program. m_rights and m_table must both be set
 * for verify() to do anything, and closing the window releases m_rights. The outcome reaches the
 * rest of the program through loggedIn() or endProgram().
 */
#include "access/frmPass.h"

#include "access/RightsDatabase.h"
#include "common/Dialogs.h"
#include "common/EditorKeys.h"
#include "common/Gui.h"
#include "common/Pictures.h"
#include "common/ShadowLabel.h"
#include "store/StoreError.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace brelova {

using gui::placeTwips;

namespace {

// Appended by failStart() to each reason; the message about a missing database in start() carries
// its own ending.
const QString kEnding =
    QStringLiteral("\r\nKontaktuj správcu systému.\r\n\r\nProgram sa teraz ukončí.");

// The password box shows one "*" per character, whatever the platform's style would draw.
class StarPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        // No delay: a typed character is masked at once instead of staying readable for a moment.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// The OK image: a light tick in a green disc.
QPixmap okImage(QSize size, qreal dpr)
{
    // The pixmap is sized in device pixels, while the drawing below uses logical ones: a size of
    // 20 x 20 at a ratio of 2 gives 40 x 40 pixels, still addressed as 20 x 20.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Two less than the shorter side leaves a margin of 1 around the disc, enough for the outer
    // half (0.75) of the 1.5 wide outline.
    const qreal d = qMin(size.width(), size.height()) - 2;
    const QRectF disc((size.width() - d) / 2.0, (size.height() - d) / 2.0, d, d);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0x2e, 0x8b, 0x3a));
    p.drawEllipse(disc);
    QPainterPath tick;
    // The corners of the tick are fractions of the diameter, so it keeps its shape at any image
    // size.
    tick.moveTo(disc.left() + d * 0.27, disc.top() + d * 0.52);
    tick.lineTo(disc.left() + d * 0.44, disc.top() + d * 0.70);
    tick.lineTo(disc.left() + d * 0.75, disc.top() + d * 0.33);
    p.setPen(QPen(gui::kPageText, d * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return pm;
}

} // namespace

// Opens no file and shows nothing; that is left to start(). `dialogs` is kept by reference and
// must outlive the window.
frmPass::frmPass(const QString& programFolder, Dialogs& dialogs, OpenMain openMain, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_folder(programFolder),
      m_dialogs(dialogs), m_openMain(std::move(openMain))
{
    setObjectName(QStringLiteral("frmPass"));
    build();
}

frmPass::~frmPass() = default;

void frmPass::build()
{
    setWindowTitle(QStringLiteral("MOVA - heslá"));
    setWindowIcon(pictures::windowIcon());
    setFixedSize(gui::twips(4695), gui::twips(2775));
    gui::setColours(this, Qt::black, gui::kPageText);

    // The frame leaves 75 twips of the black form visible on each side as a border: 4695 - 75 -
    // 4545 = 75 across and 2775 - 75 - 2625 = 75 down.
    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 75, 75, 4545, 2625);
    gui::setColours(Frame1, gui::kPageBack, gui::kPageText);

    cmdEnd = new QPushButton(QStringLiteral("x"), Frame1);
    cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    cmdEnd->setToolTip(QStringLiteral(" Zatvor "));
    cmdEnd->setAccessibleName(QStringLiteral("Zatvor"));
    // Reached with Tab, but a mouse click does not take the focus away from the boxes.
    cmdEnd->setFocusPolicy(Qt::TabFocus);
    placeTwips(cmdEnd, 4170, 120, 255, 255);
    // closeSelf() comes first so that closeEvent() stays silent and endProgram() is emitted once.
    connect(cmdEnd, &QPushButton::clicked, this, [this] {
        closeSelf();
        Q_EMIT endProgram();
    });

    Label1 = new ShadowLabel(QStringLiteral("Užívateľ:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setShadowOffsetTwips(15, 15);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(Label1, 240, 825, 1035, 345);

    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setAccessibleName(QStringLiteral("Užívateľ"));
    // Typing completes a name of the list (EditorKeys, also while the list is open); nothing
    // typed becomes a new entry.
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    gui::liftLengthLimit(Combo1);
    placeTwips(Combo1, 1395, 825, 2325, 345);

    // A cover over the right end of Combo1, from 1395 + 2325 - 300 = 3420 to 3720, the box's own
    // edge. It takes the mouse events of the arrow, so eventFilter() decides when the list opens.
    ComboArrow = new QWidget(Frame1);
    ComboArrow->setObjectName(QStringLiteral("ComboArrow"));
    placeTwips(ComboArrow, 1395 + 2325 - 300, 825, 300, 345);
    // Without a background of its own the cover leaves the arrow beneath it visible.
    ComboArrow->setAttribute(Qt::WA_NoSystemBackground);
    ComboArrow->setCursor(Qt::ArrowCursor);
    ComboArrow->raise();
    ComboArrow->installEventFilter(this);

    Label2 = new ShadowLabel(QStringLiteral("Heslo:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setShadowOffsetTwips(15, 15);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(Label2, 240, 1485, 1035, 345);

    TextPassword1 = new QLineEdit(Frame1);
    TextPassword1->setObjectName(QStringLiteral("TextPassword1"));
    auto* style = new StarPasswordStyle;
    // setStyle() does not take ownership, so the box is made the parent and deletes the style with
    // itself.
    style->setParent(TextPassword1);
    TextPassword1->setStyle(style);
    TextPassword1->setEchoMode(QLineEdit::Password);
    TextPassword1->setAccessibleName(QStringLiteral("Heslo"));
    gui::liftLengthLimit(TextPassword1);
    placeTwips(TextPassword1, 1395, 1485, 2325, 345);
    TextPassword1->installEventFilter(this);
    connect(TextPassword1, &QLineEdit::returnPressed, this, &frmPass::verify);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral(" Overenie hesla, vstup do programu. "));
    Image1->setAccessibleName(QStringLiteral("Overenie hesla, vstup do programu"));
    placeTwips(Image1, 3855, 1440, 435, 435);
    Image1->setPixmap(okImage(Image1->size(), devicePixelRatioF()));
    Image1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter() turns a mouse release on it into verify().
    Image1->installEventFilter(this);

    // Enter in the user box goes on to the password box, as in an editor.
    m_keys = new EditorKeys({Combo1}, TextPassword1, this);
    // 0 is the place of Combo1 in the list given to EditorKeys; dropDown(0) in eventFilter() means
    // the same box.
    m_keys->completeFromList(0);

    setTabOrder(Combo1, TextPassword1);
    setTabOrder(TextPassword1, cmdEnd);
}

// Drops whatever start() had already loaded, so verify() has nothing to work with. The caller
// still has to return false.
void frmPass::failStart(const QString& reason)
{
    m_rights.reset();
    m_table.reset();
    m_dialogs.message(reason + kEnding, Dialogs::Icon::Critical);
}

// Returns true with the window shown, or false after a message and without showing it. State from
// an earlier run is cleared first, so the count of wrong passwords begins at 0 each time.
bool frmPass::start()
{
    m_failures = 0;
    m_rights.reset();
    m_table.reset();

    const QString dbPath = QDir(m_folder).filePath(RightsDatabase::fileName());
    if (!QFileInfo(dbPath).isFile()) {
        m_dialogs.message(QStringLiteral("Ešte neboli zadané prístupové práva.\r\n"
                                         "Kontaktuj správcu systému.\r\n\r\n"
                                         "Program sa teraz ukončí."),
                          Dialogs::Icon::Critical);
        return false;
    }
    try {
        m_rights = std::make_unique<RightsDatabase>(dbPath, store::Database::Mode::ForeignReadOnly);
    } catch (const store::OpenError& e) {
        // Reasons the user or administrator can act on get their own sentence; the others share
        // the general one. WrongSchema also comes from RightsDatabase itself when the table has
        // fewer than eight fields.
        switch (e.reason()) {
        case store::OpenError::Reason::NotADatabase:
        case store::OpenError::Reason::Damaged:
            failStart(QStringLiteral("Súbor Brelova.mdb nie je databáza prístupových práv alebo je "
                                     "poškodený."));
            break;
        case store::OpenError::Reason::WrongSchema:
            failStart(QStringLiteral("V súbore Brelova.mdb chýba tabuľka User alebo niektoré jej "
                                     "polia."));
            break;
        case store::OpenError::Reason::Locked:
            failStart(QStringLiteral("Súbor Brelova.mdb má zamknutý iný program."));
            break;
        default:
            failStart(QStringLiteral("Súbor Brelova.mdb sa nedá otvoriť."));
            break;
        }
        return false;
    } catch (const store::StoreError&) {
        failStart(QStringLiteral("Súbor Brelova.mdb sa nedá otvoriť."));
        return false;
    }

    const HeslaFile table = Hesla::load(QDir(m_folder).filePath(Hesla::fileName()));
    if (!table.table) {
        failStart(table.missing
                      ? QStringLiteral("Chýba tabuľka hesiel Hesla.inf.")
                      : QStringLiteral("Tabuľka hesiel Hesla.inf je chybná: %1.").arg(table.error));
        return false;
    }
    // Kept for the life of the login: closeSelf() releases the database but not the table.
    m_table = table.table;

    try {
        // The first read of the records; it can fail even though the file was opened.
        fillNames();
    } catch (const store::StoreError&) {
        failStart(QStringLiteral("Prístupové práva sa nedajú prečítať zo súboru Brelova.mdb."));
        return false;
    }

    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    // A name is already chosen when there are any, so the user can type the password straight
    // away.
    TextPassword1->setFocus(Qt::OtherFocusReason);
    return true;
}

// Needs m_rights to be open and lets store errors through to start(). The names come in stored
// order and the first one is preselected.
void frmPass::fillNames()
{
    Combo1->clear();
    TextPassword1->clear();
    const QStringList names = m_rights->names();
    Combo1->addItems(names);
    if (names.isEmpty())
        Combo1->setEditText(QString());
    else
        Combo1->setCurrentIndex(0);
}

// Runs on the user-interface thread like everything else here: an Argon2id check with the
// interactive limits takes about 0.1 s, and the window must not take input meanwhile anyway.
void frmPass::verify()
{
    // A second Enter or click is ignored while a check is under way, for instance if it arrives
    // while a message is open. After closeSelf() the missing m_rights stops it as well.
    if (m_busy || !m_rights || !m_table)
        return;
    m_busy = true;
    // Clears the flag on every way out, including the early returns and an exception; otherwise
    // one failed try would block all later ones.
    struct Release
    {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_busy};

    // The box keeps what was typed; only a copy is scrambled.
    const QString user = Combo1->currentText();
    const QString scrambled = scrambledPassword(*m_table, TextPassword1->text());
    std::optional<RightsDatabase::User> record;
    try {
        record = m_rights->find(user);
    } catch (const store::StoreError&) {
        m_dialogs.message(QStringLiteral("Prístupové práva sa teraz nedajú prečítať zo súboru "
                                         "Brelova.mdb.\r\nSkús to znova alebo kontaktuj správcu "
                                         "systému."),
                          Dialogs::Icon::Warning);
        TextPassword1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An unknown name is treated like a wrong password: same message, same count.
    const PasswordCheck check =
        record ? m_checker(record->heslo, scrambled) : PasswordCheck::Mismatch;
    // The password was not judged, so the try is not counted and the typed text stays in the box
    // for another attempt.
    if (check == PasswordCheck::CannotVerify) {
        m_dialogs.message(QStringLiteral("Heslo sa teraz nedá overiť, počítaču chýba voľná "
                                         "pamäť.\r\nZatvor niektorý iný program a skús to znova."),
                          Dialogs::Icon::Warning);
        TextPassword1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (check == PasswordCheck::Mismatch) {
        wrongPassword();
        return;
    }
    // Called while the login window and the database are still open, so that a refusal leaves
    // everything ready for another try and adds nothing to the count.
    if (!m_openMain(user, record->rights)) {
        // Start-up has said why; the user may try again.
        TextPassword1->clear();
        TextPassword1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The window closes and lets go of the database before the others hear of the login.
    closeSelf();
    Q_EMIT loggedIn();
}

void frmPass::wrongPassword()
{
    m_dialogs.message(QStringLiteral("Nesprávne heslo."), Dialogs::Icon::Warning);
    TextPassword1->clear();
    TextPassword1->setFocus(Qt::OtherFocusReason);
    ++m_failures;
    // The first two wrong passwords leave the window open; the third raises the count from 2 to 3
    // and ends the program. Only start() sets it back to 0.
    if (m_failures >= 3) {
        closeSelf();
        Q_EMIT endProgram();
    }
}

// Closes the window without ending the program; a caller that wants the end emits endProgram()
// itself.
void frmPass::closeSelf()
{
    // close() runs closeEvent() before it returns, so the flag is needed just around this call.
    m_closingSelf = true;
    close();
    m_closingSelf = false;
    TextPassword1->clear();
    m_rights.reset();
}

void frmPass::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_closingSelf)
        return;
    // Closed by the window manager (Alt+F4): the same as "x", the run ends from here.
    TextPassword1->clear();
    m_rights.reset();
    Q_EMIT endProgram();
}

// Returns true for the mouse events it has dealt with itself, so the watched widget does not see
// them. Focus events are passed on, as the password box needs them too.
bool frmPass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextPassword1) {
        if (event->type() == QEvent::FocusIn) {
            TextPassword1->selectAll();
            // A click places the cursor after the focus arrives: select once it has.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, TextPassword1, &QLineEdit::selectAll);
        }
    } else if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            // A release outside the image does nothing, so a press can be taken back by dragging
            // away.
            if (m->button() == Qt::LeftButton && Image1->rect().contains(m->position().toPoint())) {
                verify();
                return true;
            }
        }
    } else if (watched == ComboArrow) {
        const QEvent::Type type = event->type();
        // Both halves of a left click are kept from the cover; the press moves the focus to Combo1
        // and the release opens its list.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress)
                Combo1->setFocus(Qt::MouseFocusReason);
            else // opened at the release, so the list stays open until a name is picked
                m_keys->dropDown(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brelova
