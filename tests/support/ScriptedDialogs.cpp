/*
 * Plays the user's part in a test: each dialog is recorded, and all but plain messages then take
 * the next answer from a queue filled beforehand. Answers therefore have to be queued in the order
 * the dialogs will open. Password, save and folder dialogs pass through input() or openFile() and
 * then correct the kind of the record.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace brelova::test {

ScriptedDialogs::~ScriptedDialogs()
{
    // EXPECT rather than ASSERT, which cannot be used in a destructor; this way all three queues
    // are reported.
    EXPECT_TRUE(m_asks.empty()) << "unused answers to questions: " << m_asks.size();
    EXPECT_TRUE(m_inputs.empty()) << "unused answers to input boxes: " << m_inputs.size();
    EXPECT_TRUE(m_files.empty()) << "unused answers to file dialogs: " << m_files.size();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const Shown& s : m_shown)
        t << s.text;
    return t;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList t;
    for (const Shown& s : m_shown)
        if (s.kind == Kind::Message)
            t << s.text;
    return t;
}

void ScriptedDialogs::message(const QString& text, Icon icon, const QString& title)
{
    m_shown.push_back({Kind::Message, text, title, icon});
}

bool ScriptedDialogs::ask(const QString& text, const QString& title)
{
    m_shown.push_back({Kind::Ask, text, title});
    if (m_asks.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    // The answer is taken off the queue before meanwhile runs, so that callback can queue answers
    // or cause another question without disturbing this one.
    const AskAnswer a = m_asks.front();
    m_asks.pop_front();
    if (a.meanwhile)
        a.meanwhile();
    return a.yes;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& proposed,
                                              const QString& title)
{
    m_shown.push_back({Kind::Input, prompt, title});
    m_lastProposed = proposed;
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    const Answer a = m_inputs.front();
    m_inputs.pop_front();
    // Cancel is kept apart from an empty text, which is returned as a confirmed but empty entry.
    if (a.cancel)
        return std::nullopt;
    return a.text;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& title, const QString&,
                                                 const QString&)
{
    m_shown.push_back({Kind::OpenFile, title, title});
    if (m_files.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << title.toStdString();
        return std::nullopt;
    }
    const Answer a = m_files.front();
    m_files.pop_front();
    if (a.cancel)
        return std::nullopt;
    return a.text;
}

std::optional<QString> ScriptedDialogs::saveFile(const QString& title, const QString& folder,
                                                 const QString& filter)
{
    auto r = openFile(title, folder, filter);
    // openFile() adds its record even when no answer is queued, so back() is this dialog's own
    // entry.
    m_shown.back().kind = Kind::SaveFile;
    return r;
}

std::optional<QString> ScriptedDialogs::secret(const QString& prompt, const QString& title)
{
    // The empty proposal also replaces what lastProposed() returned before.
    auto r = input(prompt, QString(), title);
    m_shown.back().kind = Kind::Secret;
    return r;
}

std::optional<QString> ScriptedDialogs::openFolder(const QString& title, const QString& folder)
{
    // openFile() ignores the folder it is given, so it is kept here.
    m_lastFolder = folder;
    auto r = openFile(title, folder, QString());
    m_shown.back().kind = Kind::OpenFolder;
    return r;
}

} // namespace brelova::test
