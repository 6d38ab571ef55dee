/*
 * Builds the about box: a framed panel with the logo, two text blocks and one button. The static
 * functions programText() and familyText() turn an InfoTexts into the blocks, and the constructor
 * puts them into Label1 and Label2. The box is centred each time it is shown, and Escape is
 * swallowed so that it does not dismiss the dialog.
 */
#include "app/frmInfo.h"
#include "common/CrLf.h"

#include "app/Fonts.h"
#include "common/Gui.h"
#include "common/Pictures.h"
#include "common/ShadowLabel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace brelova {

using gui::placeTwips;
using gui::twips;

namespace {
}

// The library's name becomes an extra first line when there is one; an empty name adds no blank
// line in its place.
QString frmInfo::programText(const InfoTexts& t)
{
    const QStringList lines = {
        QStringLiteral("Tento program je súčasťou MOVA"),
        u'/' + t.familyName + u'/',
        QString(),
        QStringLiteral("Na programe sa zatiaľ pracuje."),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Prípadné pripomienky a návrhy zasielajte na adresu:"),
        t.address,
    };
    const QString text = lines.join(kCrLf);
    return t.libraryName.isEmpty() ? text : t.libraryName + kCrLf + text;
}

// Every component line ends with CR LF, the last one too. With no components the heading and the
// blank line below it remain.
QString frmInfo::familyText(const InfoTexts& t)
{
    QString s = QStringLiteral("MOVA obsahuje zložky:") + kCrLf + kCrLf;
    for (const QString& c : t.components)
        s += QStringLiteral("- ") + c + kCrLf;
    return s;
}

frmInfo::frmInfo(const InfoTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Brelova"));
    setFixedSize(twips(8535), twips(4575));
    gui::setColours(this, Qt::black, gui::kPageText);

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The dialog's black background shows as a 120 twip border around the frame, which stands in
    // for the missing window frame: 8535 - 240 = 8295 leaves 120 on either side.
    placeTwips(Frame1, 120, 120, 8535 - 240, 4575 - 240);
    gui::setColours(Frame1, gui::kPageBack, gui::kPageText);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(pictures::logoPixmap());
    Image1->adjustSize();
    Image1->move(twips(120), twips(120));

    QFont proportional = QGuiApplication::font();
    proportional.setPointSizeF(9.75);
    Label1 = new ShadowLabel(programText(texts), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(proportional);
    Label1->setWordWrap(true);
    Label1->setTextColour(gui::kPageText);
    Label1->setShadowOffsetTwips(30, 30);
    placeTwips(Label1, 2760, 240, 5175, 3615);

    Label2 = new ShadowLabel(familyText(texts), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fixedPitchFont(9));
    Label2->setWordWrap(true);
    Label2->setTextColour(gui::kPageText);
    Label2->setShadowOffsetTwips(30, 30);
    placeTwips(Label2, 120, 1680, 2175, 2415);

    cmdOK = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 6840, 3720, 1215, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmInfo::showEvent(QShowEvent* e)
{
    // rect() already has its final size, because the constructor fixed it. Without a screen the
    // box stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void frmInfo::keyPressEvent(QKeyEvent* e)
{
    // QDialog would reject the box on Escape, so the key must not reach it. Other keys go on,
    // including Enter for the default button.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace brelova
