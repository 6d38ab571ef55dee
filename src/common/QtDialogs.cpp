/*
 * Shows message, question, text entry, password and file dialogs over one parent window. A call
 * returns only when the user has closed its dialog, and the outcome comes back as a plain value: a
 * bool for a question, a filled optional for an accepted entry or path, nullopt for a cancelled
 * one. Message and prompt texts pass through shown() first, while titles and proposed values go in
 * unchanged. The base class answers secret() and openFolder() with nullopt, so an implementation
 * that does not override them behaves as if the user had cancelled.
 */
#include "common/CrLf.h"
#include "common/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace brelova {

namespace {

// The texts carry CR LF; a label shows a lone CR as a stray glyph on some platforms.
QString shown(const QString& text)
{
    QString s = text;
    // The pairs must go before the lone CRs: in the other order "a\r\nb" would end up with two
    // line breaks instead of one.
    s.replace(kCrLf, QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    // Icon::None and a value outside the enum both end here, as the switch has no default.
    return QMessageBox::NoIcon;
}

} // namespace

std::optional<QString> Dialogs::secret(const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> Dialogs::openFolder(const QString&, const QString&)
{
    return std::nullopt;
}

void QtDialogs::message(const QString& text, Icon icon, const QString& title)
{
    QMessageBox box(boxIcon(icon), title, shown(text), QMessageBox::Ok, m_parent);
    // Without this Qt guesses the format, and a text holding something like "<b>" would be shown
    // as markup instead of as written.
    box.setTextFormat(Qt::PlainText);
    // button() finds the button because Ok was among those given to the constructor.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

bool QtDialogs::ask(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, shown(text), QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Áno"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nie"));
    // Enter answers yes, while Escape or closing the window answers no, so a dismissed question
    // never counts as agreement.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& proposed,
                                        const QString& title)
{
    QInputDialog dlg(m_parent);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(title);
    dlg.setLabelText(shown(prompt));
    dlg.setTextValue(proposed);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Zrušiť"));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // An entry accepted while empty comes back as an empty string, which callers can tell from the
    // nullopt of a cancelled dialog.
    return dlg.textValue();
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& folder,
                                           const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(m_parent, title, folder, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& folder,
                                           const QString& filter)
{
    const QString path = QFileDialog::getSaveFileName(m_parent, title, folder, filter);
    // Qt reports a cancelled file dialog as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::secret(const QString& prompt, const QString& title)
{
    QInputDialog dlg(m_parent);
    dlg.setInputMode(QInputDialog::TextInput);
    // Apart from the masked typing and the missing proposed value this dialog works as input()
    // does.
    dlg.setTextEchoMode(QLineEdit::Password);
    dlg.setWindowTitle(title);
    dlg.setLabelText(shown(prompt));
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Zrušiť"));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> QtDialogs::openFolder(const QString& title, const QString& folder)
{
    const QString path = QFileDialog::getExistingDirectory(m_parent, title, folder);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace brelova
