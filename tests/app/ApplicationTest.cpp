#include "app/Application.h"
#include "store/StoreError.h"
#include "support/ScriptedDialogs.h"

#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace brelova::test {
namespace {

// A store failure thrown by a click's handler, deep in Qt's delivery of the event, comes out as
// the store's message; the window lives on and takes the next click.
TEST(Application, AStoreFailureNoHandlerCaughtIsTheStoresMessage)
{
    QPushButton button(QStringLiteral("Uložiť"));
    button.resize(80, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1) {
            store::StoreError e(QStringLiteral("Knihy"), QStringLiteral("server closed"));
            e.setServerFault(store::StoreError::ServerFault::Lost);
            throw e;
        }
    });
    ScriptedDialogs dialogs;
    const auto click = [&] {
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        Application::guarded([&] { return QApplication::instance()->notify(&button, &press); },
                             &dialogs);
        return Application::guarded(
            [&] { return QApplication::instance()->notify(&button, &release); }, &dialogs);
    };
    EXPECT_FALSE(click());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(
        QStringLiteral("Spojenie so serverom databázy knižnice sa prerušilo")));
    EXPECT_TRUE(click());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

} // namespace
} // namespace brelova::test
