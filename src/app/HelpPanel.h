#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

namespace brelova {

// The help text on the main window's left panel: every change shows it and starts five
// seconds afresh; at the fifth tick of its one-second timer it hides. The panel behind it
// stays.
class HelpPanel : public QObject
{
    Q_OBJECT
public:
    // Puts the text label LabHLP and the timer Timer1 onto the panel.
    explicit HelpPanel(QWidget* panel);

    void setText(const QString& text);
    QString text() const;
    bool textVisible() const;
    // One tick of the timer.
    void tick();
    // Stops the cycle (the main window closes).
    void stop();

    int ticks() const { return m_ticks; }
    QLabel* label() const { return LabHLP; }
    QTimer* timer() const { return Timer1; }

private:
    QLabel* LabHLP = nullptr;
    QTimer* Timer1 = nullptr;
    int m_ticks = 0;
};

} // namespace brelova
