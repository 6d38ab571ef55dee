#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/Engines.h"

#include <cstdio>
#include <cstdlib>

namespace brelova::bench {

// The program folder a benchmark runs on: the one BRELOVA_BENCH_FOLDER names, otherwise a
// temporary folder that brelova-demo (the path `demoTool`) fills with `demoArguments` (sizes
// and seed), made once per run.
inline QString demoFolder(const char* demoTool, const QStringList& demoArguments)
{
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    const QByteArray given = qgetenv("BRELOVA_BENCH_FOLDER");
    if (!given.isEmpty()) {
        folder = QString::fromLocal8Bit(given);
        return folder;
    }
    static QTemporaryDir dir;
    QProcess demo;
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(QString::fromLocal8Bit(demoTool),
               QStringList{QStringLiteral("--folder"), dir.path()} + demoArguments);
    if (!demo.waitForFinished(1200000) || demo.exitCode() != 0) {
        std::fprintf(stderr, "brelova-demo failed\n");
        std::exit(1);
    }
    folder = dir.path();
    return folder;
}

// A copy of a program folder's three library files, so what a benchmark writes does not change
// the prepared folder.
struct DataCopy
{
    QTemporaryDir dir;
    explicit DataCopy(const QString& from)
    {
        copiedFrom().insert(QDir::cleanPath(dir.path()),
                            QDir::cleanPath(QDir(from).absolutePath()));
        QDir().mkpath(dir.path() + QStringLiteral("/Data"));
        for (const char* name : {"Knihy.mdb", "KnUziv.mdb", "KnVyp.mdb"})
            QFile::copy(from + QStringLiteral("/Data/") + QLatin1String(name),
                        dir.path() + QStringLiteral("/Data/") + QLatin1String(name));
    }
};

} // namespace brelova::bench
