#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace brelova {

// Every message box, question, input box and file dialog of the program goes through this
// interface, so tests can answer them. Texts keep their CR LF line breaks.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Dialogs() = default;

    // One OK button. The default title is the application's, "Brelova".
    virtual void message(const QString& text, Icon icon = Icon::None,
                         const QString& title = defaultTitle()) = 0;
    // Yes and No buttons; true for Yes.
    virtual bool ask(const QString& text, const QString& title = defaultTitle()) = 0;
    // An input box with a prompt and a proposed answer; nullopt for Cancel.
    virtual std::optional<QString> input(const QString& prompt, const QString& proposed,
                                         const QString& title = defaultTitle()) = 0;
    // File dialogs: filter as Qt writes it ("HTML (*.htm *.html)"); nullopt for Cancel.
    virtual std::optional<QString> openFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;
    // An input box whose text is not shown (a password), empty at first; nullopt for Cancel.
    // Dialogs that cannot ask answer Cancel.
    virtual std::optional<QString> secret(const QString& prompt,
                                          const QString& title = defaultTitle());
    // Picking a folder, starting in `folder`; nullopt for Cancel (also where it cannot ask).
    virtual std::optional<QString> openFolder(const QString& title, const QString& folder);

    static QString defaultTitle() { return QStringLiteral("Brelova"); }
};

// The real dialogs, modal over `parent` (may be null).
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon = Icon::None,
                 const QString& title = defaultTitle()) override;
    bool ask(const QString& text, const QString& title = defaultTitle()) override;
    std::optional<QString> input(const QString& prompt, const QString& proposed,
                                 const QString& title = defaultTitle()) override;
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> secret(const QString& prompt,
                                  const QString& title = defaultTitle()) override;
    std::optional<QString> openFolder(const QString& title, const QString& folder) override;

private:
    QWidget* m_parent = nullptr;
};

} // namespace brelova
