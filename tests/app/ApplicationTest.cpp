#include "app/Application.h"
#include "store/StoreError.h"
#include "support/ScriptedDialogs.h"

#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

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

// The texts Qt draws itself, here a text box's context menu, are Slovak like the program's.
TEST(Application, QtsOwnMenusAndDialogsSpeakSlovak)
{
    ASSERT_TRUE(Application::installQtTranslations()) << "qt6-translations-l10n is missing";
    QLineEdit box;
    box.setText(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    ASSERT_FALSE(texts.isEmpty());
    for (const char* english :
         {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(QLatin1String(english))) << english;
    EXPECT_TRUE(Application::installQtTranslations()) << "a second call keeps the one installed";
}

} // namespace
} // namespace brelova::test
