/*
 * Passes the command line, without the program name, to UsersTool and returns its exit code.
 */
#include "tools/users/UsersTool.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return brelova::users::UsersTool().run(args, QCoreApplication::applicationDirPath());
}
