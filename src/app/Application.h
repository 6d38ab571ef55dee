#pragma once

#include "common/Dialogs.h"

#include <QApplication>
#include <functional>

namespace brelova {

// The program's QApplication. A failure of the data store that no handler caught (the database
// server gone in the middle of work) is shown as the store's message instead of ending the
// program: what it was doing was not written, and the user goes on or closes the page.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts (the print and folder dialogs, a text box's context menu) in Slovak, from
    // the system's Qt translations; false when they are not installed.
    static bool installQtTranslations();

    // Runs deliver; a StoreError it throws is shown through dialogs (when given) and gives false.
    static bool guarded(const std::function<bool()>& deliver, Dialogs* dialogs);

private:
    Dialogs* m_dialogs = nullptr;
};

} // namespace brelova
