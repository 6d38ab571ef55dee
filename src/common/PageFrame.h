#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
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
    static constexpr int kWidthTwips = 6915;
    static constexpr int kHeightTwips = 4575;

    PageFrame(MainWindowState& state, QWidget* parent = nullptr);

    MainWindowState& state() const { return m_state; }

    // Called by the main window every time the page becomes the active page (the first time
    // too). Pages rebuild their lists here.
    virtual void activate() {}
    // Called by the main window before it destroys the page when it closes.
    virtual void closing() {}

    // The main window shows one page at a time. A page behind the front one stays loaded but
    // hidden, so that no key, access key, focus or click reaches it; it remembers where the
    // focus was and gets it back when it comes to the front again (its first control, the
    // first time).
    void sendBehind();
    void bringForward();

    // The "x" button (objectName "cmdEnd"), at the top right; pages may move it.
    QPushButton* closeButton() const { return m_close; }
    // The page title, bold, with its shadow (black copy dx twips right, dy twips down), placed
    // by twips. A second call changes the same title.
    ShadowLabel* setTitle(const QString& text, int leftTwips, int topTwips, int shadowDxTwips = 15,
                          int shadowDyTwips = 23);
    ShadowLabel* title() const { return m_title; }
    // The logo picture (objectName "ImgLogo") at the given place (twips); the page's usual
    // place for it is the lower right corner.
    QWidget* placeLogo(int leftTwips = 4580, int topTwips = 3260);
    QWidget* logo() const;

    // While an editor is open over the page, every other control of the page takes no input:
    // access keys and Tab reach covered controls too, and the selection the editor was opened
    // on must not change under it.
    void coverPage(const QWidget* editor, bool covered);

Q_SIGNALS:
    // The "x" button was pressed: the main window unloads the page.
    void closeRequested();

protected:
    // Mouse movement over the bare page, the title and the logo (not over other controls;
    // mouse tracking is on, so no button needs to be pressed); the default resets the main
    // window's hover.
    void mouseMoveEvent(QMouseEvent* e) override;
    virtual void bareMouseMove();

private:
    MainWindowState& m_state;
    QPointer<QWidget> m_lastFocus;
    QPushButton* m_close = nullptr;
    ShadowLabel* m_title = nullptr;
    QLabel* m_logo = nullptr;
};

} // namespace brelova
