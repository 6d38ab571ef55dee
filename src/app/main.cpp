/*
 * Builds the application object, the clock and the dialogs, then the login loop that uses them,
 * and runs the event loop until the login loop reports that it has finished.
 */
#include "app/Application.h"
#include "app/LoginLoop.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Pictures.h"

#include <QApplication>

int main(int argc, char** argv)
{
    brelova::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brelova"));
    QApplication::setWindowIcon(brelova::pictures::windowIcon());
    brelova::Application::installQtTranslations();

    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    brelova::SystemClock clock;
    brelova::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    brelova::LoginLoop loop(folder, dialogs, clock);
    // Queued, because quit() does nothing before exec() runs; a finish signalled early waits for
    // the event loop.
    QObject::connect(&loop, &brelova::LoginLoop::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!loop.start())
        return 0;
    return app.exec();
}
