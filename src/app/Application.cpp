/*
 * Wraps event delivery in a handler for StoreError, so a store failure inside a slot becomes a
 * message and a false result, and loads Qt's Slovak texts.
 */
#include "app/Application.h"

#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brelova {

bool Application::notify(QObject* receiver, QEvent* event)
{
    return guarded([&] { return QApplication::notify(receiver, event); }, m_dialogs);
}

bool Application::installQtTranslations()
{
    // Lives as long as the program; installed once.
    static QTranslator* const qtTexts = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        // installTranslator runs only after a successful load. If either fails, the static stays
        // null, so later calls return false without trying again.
        if (!t->load(QLocale(QLocale::Slovak, QLocale::Slovakia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            !QCoreApplication::installTranslator(t)) {
            delete t;
            return static_cast<QTranslator*>(nullptr);
        }
        return t;
    }();
    return qtTexts != nullptr;
}

bool Application::guarded(const std::function<bool()>& deliver, Dialogs* dialogs)
{
    try {
        // Only StoreError is caught here; other exceptions pass through to the caller.
        return deliver();
    } catch (const store::StoreError& e) {
        if (dialogs)
            dialogs->message(store::storeErrorText(e), Dialogs::Icon::Critical);
        return false;
    }
}

} // namespace brelova
