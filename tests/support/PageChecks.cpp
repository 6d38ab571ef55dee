/*
 * Inspects the widgets of a page and lists those with no accessible name, a length limit or a
 * caption that does not fit. Each check goes over root and its descendants, picks the kinds of
 * widget it concerns and adds the path of each failure to its result. Captions are measured
 * against the fonts and sizes the widgets have at that moment, so the page needs its layout before
 * that check.
 */
#include "support/PageChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>

#include <limits>

namespace brelova::test {

namespace {

QString nameOf(const QWidget* w)
{
    QStringList path;
    // The path goes up past root to the outermost parent, and a widget without an object name
    // appears as its class, as in "QWidget/page/QPushButton".
    for (const QWidget* p = w; p; p = p->parentWidget())
        path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                               : p->objectName());
    return path.join(u'/');
}

// Parts of a compound control that it names itself (a combo box's line edit and list, a
// scroll area's bars).
bool isPart(const QWidget* w, const QWidget* root)
{
    if (qobject_cast<const QScrollBar*>(w))
        return true;
    // Starts at the parent, so a combo box is not a part of itself, and stops after root has been
    // looked at. For root itself the loop does not run.
    for (const QWidget* p = w->parentWidget(); p && p != root->parentWidget();
         p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    }
    return false;
}

QList<QWidget*> widgetsUnder(QWidget* root)
{
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    return all;
}

bool isControl(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    // A picture that is clicked like a button.
    const auto* label = qobject_cast<const QLabel*>(w);
    // cursor() falls back to the parent's when a widget has none of its own, so WA_SetCursor is
    // needed to leave out pictures that merely lie on a clickable parent.
    return label && !label->pixmap().isNull() && w->testAttribute(Qt::WA_SetCursor) &&
           w->cursor().shape() == Qt::PointingHandCursor;
}

} // namespace

QStringList unnamedControls(QWidget* root)
{
    QStringList out;
    for (QWidget* w : widgetsUnder(root)) {
        if (!isControl(w) || isPart(w, root))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // A control without an accessible interface, or with a name of spaces, counts as unnamed.
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            out << nameOf(w);
    }
    return out;
}

QStringList limitedInputs(QWidget* root)
{
    QStringList out;
    for (QWidget* w : widgetsUnder(root)) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        // Qt's own default of 32767 is below this bound, so a line edit passes only when its limit
        // was raised to the largest int.
        if (edit && edit->maxLength() < std::numeric_limits<int>::max())
            out << nameOf(w);
    }
    return out;
}

QStringList captionsThatDoNotFit(QWidget* root)
{
    QStringList out;
    for (QWidget* w : widgetsUnder(root)) {
        auto* label = qobject_cast<QLabel*>(w);
        // TextShowMnemonic keeps the "&" of an access key out of the width. Rich text is skipped
        // because its markup would be measured as text.
        if (label && !label->wordWrap() && !label->text().isEmpty() &&
            label->textFormat() != Qt::RichText &&
            QFontMetrics(label->font()).size(Qt::TextShowMnemonic, label->text()).width() >
                label->contentsRect().width())
            out << nameOf(w);
        auto* b = qobject_cast<QPushButton*>(w);
        if (!b || b->text().isEmpty())
            continue;
        // A button that follows the mouse is one whose caption turns bold under it.
        QFont font = b->font();
        if (b->hasMouseTracking())
            font.setBold(true);
        const QSize text = QFontMetrics(font).size(Qt::TextShowMnemonic, b->text());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        if (b->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        // A pixel of air on either side, as the style draws it.
        if (text.width() + 2 > inside.width() || text.height() > inside.height() + 1) {
            // A caption of 40x14 passes inside 42x13 but fails inside 41x13, since 40 + 2 is more
            // than 41. The height may exceed the inside by one pixel.
            out << nameOf(w) + QStringLiteral(" (%1x%2 in %3x%4)")
                                   .arg(text.width())
                                   .arg(text.height())
                                   .arg(inside.width())
                                   .arg(inside.height());
            continue;
        }
        // Siblings share the parent's coordinates, so their geometries compare directly. Edges
        // that merely touch do not count, and a button gets one entry for each label it overlaps.
        for (QObject* o : b->parentWidget()->children()) {
            auto* label = qobject_cast<QLabel*>(o);
            if (label && !label->text().isEmpty() && label->geometry().intersects(b->geometry()))
                out << nameOf(w) + QStringLiteral(" over ") + nameOf(label);
        }
    }
    return out;
}

} // namespace brelova::test
