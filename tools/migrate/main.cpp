/*
 * Hands the command line, without the program's own name, to Migration with UTF-8 output streams
 * and returns its result as the exit code.
 */
#include "migrate/Migration.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout), err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return brelova::migrate::Migration(out, err).run(args, QCoreApplication::applicationDirPath());
}
