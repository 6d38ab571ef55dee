#include "app/Application.h"
#include "store/StoreError.h"
#include "support/ScriptedDialogs.h"

#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

namespace brelova::test {
namespace {

// An object whose handler meets the store failing, as a page's does when the server is gone.
class Failing : public QObject
{
public:
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (++handled == 1) {
            store::StoreError err(QStringLiteral("Knihy"), QStringLiteral("server closed"));
            err.setServerFault(store::StoreError::ServerFault::Lost);
            throw err;
        }
        return true;
    }
};

// A store failure thrown by a handler, through Qt's delivery of the event, comes out as the
// store's message; the object lives on and takes the next event.
TEST(Application, AStoreFailureNoHandlerCaughtIsTheStoresMessage)
{
    Failing target;
    ScriptedDialogs dialogs;
    const auto deliver = [&] {
        QEvent e(QEvent::User);
        return Application::guarded([&] { return QApplication::instance()->notify(&target, &e); },
                                    &dialogs);
    };
    EXPECT_FALSE(deliver());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(
        QStringLiteral("Spojenie so serverom databázy knižnice sa prerušilo")));
    EXPECT_TRUE(deliver());
    EXPECT_EQ(target.handled, 2);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

} // namespace
} // namespace brelova::test
