#include "app/Application.h"

#include "store/StoreError.h"
#include "store/StoreMessage.h"

namespace brelova {

bool Application::notify(QObject* receiver, QEvent* event)
{
    return guarded([&] { return QApplication::notify(receiver, event); }, m_dialogs);
}

bool Application::guarded(const std::function<bool()>& deliver, Dialogs* dialogs)
{
    try {
        return deliver();
    } catch (const store::StoreError& e) {
        if (dialogs)
            dialogs->message(store::storeErrorText(e), Dialogs::Icon::Critical);
        return false;
    }
}

} // namespace brelova
