#include "common/AccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

namespace brelova {

namespace {

bool usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

QString captionOf(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->buddy() ? l->text() : QString();
    return {};
}

// The first shown control under root, in creation order, whose caption has the letter; an
// enabled one before a disabled one.
QWidget* findIn(QWidget* root, QChar letter)
{
    if (!root || !root->isVisible())
        return nullptr;
    QWidget* disabled = nullptr;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible() || accessLetter(captionOf(w)) != letter)
            continue;
        if (w->isEnabled())
            return w;
        if (!disabled)
            disabled = w;
    }
    return disabled;
}

void focusFirstIn(QWidget* root)
{
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && usable(w) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// What Qt's own access key does with the control, without the ambiguity.
void trigger(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->focusPolicy() & Qt::TabFocus)
            b->setFocus(Qt::ShortcutFocusReason);
        b->click();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        focusFirstIn(g);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (QWidget* buddy = l->buddy())
            buddy->setFocus(Qt::ShortcutFocusReason);
    }
}

} // namespace

QChar accessLetter(const QString& caption)
{
    for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(u'&', i + 2)) {
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
    }
    return {};
}

AccessKeys::AccessKeys(QWidget* window, std::function<QWidget*()> front, QVector<QWidget*> rows)
    : QObject(window), m_window(window), m_front(std::move(front)), m_rows(std::move(rows))
{
    // Before the shortcut map, which would find the letter twice: the override event goes to
    // the focus widget, which may be any control of the window.
    qApp->installEventFilter(this);
}

QWidget* AccessKeys::target(QChar letter) const
{
    if (letter.isNull())
        return nullptr;
    // A letter of the page in front stays the page's while its control is disabled (covered
    // by an open editor): the row's button with it must not act instead, K&ONIEC least.
    if (QWidget* w = findIn(m_front ? m_front() : nullptr, letter))
        return w;
    for (QWidget* row : m_rows)
        if (QWidget* w = findIn(row, letter))
            return w;
    return nullptr;
}

QChar AccessKeys::letterOf(const QKeyEvent* e) const
{
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return {};
    const int key = e->key();
    if (key > 0 && key < 0x10000 && QChar(key).isLetterOrNumber())
        return QChar(key).toUpper();
    const QString text = e->text();
    if (text.size() == 1 && text[0].isLetterOrNumber())
        return text[0].toUpper();
    return {};
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != m_window)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    QWidget* control = target(letterOf(ke));
    if (!control)
        return false;
    ke->accept();
    // The override keeps the shortcut map out; the key press that follows does the action.
    if (type == QEvent::KeyPress && !ke->isAutoRepeat() && control->isEnabled())
        trigger(control);
    return true;
}

} // namespace brelova
