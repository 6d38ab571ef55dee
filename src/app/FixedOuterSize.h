#pragma once

#include <QObject>
#include <QSize>
#include <functional>

class QWidget;

namespace brelova {

// Keeps a window at one outer size, frame and caption included: a maximised window returns
// to its normal state, and a resize of a window that is not minimised is undone. `laidOut`
// places the window's contents after every sizing.
class FixedOuterSize : public QObject
{
    Q_OBJECT
public:
    FixedOuterSize(QWidget* window, QSize outer, std::function<void()> laidOut);
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QSize m_outer;
    std::function<void()> m_laidOut;
    bool m_sizing = false;
};

} // namespace brelova
