/*
 * Shows a help text and counts timer ticks to hide it again. setText() restarts the count, tick()
 * advances it once a second, and stop() ends it without hiding the text.
 */
#include "app/HelpPanel.h"

#include "common/Gui.h"

#include <QLabel>
#include <QTimer>

namespace brelova {

HelpPanel::HelpPanel(QWidget* panel) : QObject(panel)
{
    LabHLP = new QLabel(panel);
    LabHLP->setObjectName(QStringLiteral("LabHLP"));
    LabHLP->setWordWrap(true);
    LabHLP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabHLP->setMouseTracking(true);
    gui::setTextColour(LabHLP, gui::kPageText);
    gui::placeTwips(LabHLP, 100, 120, 1935, 4215);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &HelpPanel::tick);
}

void HelpPanel::setText(const QString& text)
{
    // Stopping first gives the new text a full first second, not the rest of a running one.
    Timer1->stop();
    LabHLP->setText(text);
    LabHLP->show();
    m_ticks = 0;
    Timer1->start();
}

QString HelpPanel::text() const
{
    return LabHLP->text();
}

bool HelpPanel::textVisible() const
{
    // Asks the label's own hidden flag, so the answer does not depend on the window being on
    // screen.
    return !LabHLP->isHidden();
}

void HelpPanel::tick()
{
    ++m_ticks;
    if (m_ticks >= 5) {
        LabHLP->hide();
        m_ticks = 0;
        Timer1->stop();
    }
}

void HelpPanel::stop()
{
    Timer1->stop();
}

} // namespace brelova
