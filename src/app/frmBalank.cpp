/*
 * Lays out the start page as four shadowed labels and a logo, then fills in the user's name and
 * rights a single time. The constructor sets the two fixed captions and leaves LabUziv and
 * LabZoznam empty. activate() reads both from frm_MDI, so setLabUziv() and setRights() have to run
 * before the page is first activated.
 */
#include "app/frmBalank.h"

#include "app/Fonts.h"
#include "app/frm_MDI.h"
#include "common/CrLf.h"
#include "common/Gui.h"
#include "common/ShadowLabel.h"

#include <QPushButton>

namespace brelova {

namespace {

QFont fixedFont(qreal points, bool bold, bool italic)
{
    QFont f = fixedPitchFont(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

ShadowLabel* text(QWidget* page, const char* name, const QString& content, const QFont& font)
{
    auto* l = new ShadowLabel(content, page);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setTextColour(gui::kPageText);
    l->setShadowOffsetTwips(30, 30);
    // The texts are part of the bare page: moving over them resets the hover too.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

frmBalank::frmBalank(frm_MDI& main, QWidget* parent) : PageFrame(main, parent), m_main(main)
{
    setObjectName(QStringLiteral("frmBalank"));
    // The start page stays until the main window closes.
    if (closeButton())
        closeButton()->hide();

    const QFont heading = fixedFont(12, true, false);
    LabKto = text(this, "LabKto", QStringLiteral("Kto pracuje: "), heading);
    gui::placeTwips(LabKto, 480, 780, 2000, 420);
    LabUziv = text(this, "LabUziv", QString(), fixedFont(15.75, true, false));
    gui::placeTwips(LabUziv, 2400, 690, 4300, 480);
    LabPrava = text(this, "LabPrava", QStringLiteral("Práva užívateľa:"), heading);
    gui::placeTwips(LabPrava, 480, 1500, 2400, 420);
    LabZoznam = text(this, "LabZoznam", QString(), fixedFont(12, false, true));
    gui::placeTwips(LabZoznam, 2880, 1500, 3900, 2280);

    placeLogo(); // lower right corner
}

void frmBalank::activate()
{
    // Later activations keep the first texts: rights changed on the main window afterwards do not
    // show here.
    if (m_filled)
        return;
    m_filled = true;
    LabUziv->setText(m_main.LabUziv());
    QString rights;
    // Index i stands for the same button in rights() and tag(). With only rights 0 and 3 set, the
    // list is tag 0 and tag 3, each ended by CR LF.
    for (int i = 0; i <= 5; ++i)
        if (m_main.rights()[size_t(i)])
            rights += m_main.tag(i) + kCrLf;
    LabZoznam->setText(rights);
}

} // namespace brelova
