#pragma once

#include <QWidget>

class QPushButton;

namespace brelova {

class MainWindowState;
class ShadowLabel;

// The frame of every child page: 6915 x 4575 twips, dark grey with light grey text, no border,
// a title drawn with its shadow, the logo, and the close button "x" (tooltip " Zatvor ").
// The main window creates a page when its button is first pressed, calls activate() each time
// the page comes to the front, and destroys it when it emits closeRequested() or at closing.
class PageFrame : public QWidget
{
    Q_OBJECT
public:
    PageFrame(MainWindowState& state, QWidget* parent = nullptr);

    MainWindowState& state() const { return m_state; }

    // Called by the main window every time the page becomes the active page (the first time
    // too). Pages rebuild their lists here.
    virtual void activate() {}
    // Called by the main window before it destroys the page when it closes.
    virtual void closing() {}

    QPushButton* closeButton() const { return m_close; }
    // The page title at the top right, with its shadow, placed by twips.
    ShadowLabel* setTitle(const QString& text, int leftTwips, int topTwips);
    // The logo at the given place (twips).
    QWidget* placeLogo(int leftTwips, int topTwips);

Q_SIGNALS:
    // The "x" button was pressed: the main window unloads the page.
    void closeRequested();

protected:
    // Mouse movement over the bare page; the default resets the main window's hover.
    void mouseMoveEvent(QMouseEvent* e) override;
    virtual void bareMouseMove();

private:
    MainWindowState& m_state;
    QPushButton* m_close = nullptr;
    QWidget* m_logo = nullptr;
};

} // namespace brelova
