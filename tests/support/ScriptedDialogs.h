#pragma once

#include "common/Dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace brelova::test {

// Dialogs for tests: records every text shown (with its title) and answers questions, input
// boxes and file dialogs from queues. A question with no queued answer fails the test, and so
// do answers left unused when the object is destroyed.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Ask, Input, OpenFile, SaveFile, Secret, OpenFolder };
    struct Shown
    {
        Kind kind;
        QString text; // the message, question or prompt (file dialogs: their title)
        QString title;
        Icon icon = Icon::None;
    };

    ~ScriptedDialogs() override;

    // `meanwhile` runs while the question is shown, before it is answered: what another
    // workstation does while the librarian reads it.
    void answerAsk(bool yes, std::function<void()> meanwhile = {})
    {
        m_asks.push_back({yes, std::move(meanwhile)});
    }
    // nullopt answers Cancel. Password boxes take their answers from the same queue as input
    // boxes, folder dialogs from the same as file dialogs.
    void answerInput(const std::optional<QString>& text) { m_inputs.push_back(toAnswer(text)); }
    void answerFile(const std::optional<QString>& path) { m_files.push_back(toAnswer(path)); }

    const std::vector<Shown>& shown() const { return m_shown; }
    // Texts of everything shown, in order.
    QStringList texts() const;
    // Texts of the messages (OK-only boxes) shown, in order.
    QStringList messages() const;
    void clear() { m_shown.clear(); }
    bool answersLeft() const { return !m_asks.empty() || !m_inputs.empty() || !m_files.empty(); }

    void message(const QString& text, Icon icon, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& proposed,
                                 const QString& title) override;
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> secret(const QString& prompt, const QString& title) override;
    std::optional<QString> openFolder(const QString& title, const QString& folder) override;

    // The proposed answer of the last input box.
    QString lastProposed() const { return m_lastProposed; }
    // The folder the last folder dialog started in.
    QString lastFolder() const { return m_lastFolder; }

private:
    std::vector<Shown> m_shown;
    struct AskAnswer
    {
        bool yes;
        std::function<void()> meanwhile;
    };
    std::deque<AskAnswer> m_asks;
    struct Answer
    {
        bool cancel = false;
        QString text;
    };
    static Answer toAnswer(const std::optional<QString>& a)
    {
        return a ? Answer{false, *a} : Answer{true, {}};
    }
    std::deque<Answer> m_inputs;
    std::deque<Answer> m_files;
    QString m_lastProposed;
    QString m_lastFolder;
};

} // namespace brelova::test
