/*
 * Runs the demo data generator from the command line and reports what it made. The parsed options
 * decide the path: without a connection string the data goes to a folder through fill, otherwise
 * to a server through fillServer, and both give the same Summary for the closing message. Errors
 * go to standard error, and the exit code is 0 for success or help, 2 for bad arguments and 1 for
 * a caught failure.
 */
#include "demo/DemoData.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

namespace {

void print(FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const auto parsed = brelova::demo::parseArguments(app.arguments().mid(1), QDate::currentDate());
    if (parsed.help) {
        print(stdout, brelova::demo::usage());
        return 0;
    }
    if (!parsed.options) {
        print(stderr, QStringLiteral("brelova-demo: %1\n\n").arg(parsed.error));
        print(stderr, brelova::demo::usage());
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        brelova::demo::Summary s;
        const auto& o = *parsed.options;
        if (o.connection.isEmpty()) {
            s = brelova::demo::fill(o);
        } else {
            // Both streams buffer, and leaving this block flushes them, so what fillServer wrote
            // to out precedes the summary printed below.
            QTextStream out(stdout), err(stderr);
            const int code = brelova::demo::fillServer(o, s, out, err);
            if (code != 0)
                return code;
        }
        // The markers are filled in number order, so the arg calls must keep this sequence. An
        // elapsed time of 12340 ms prints as 12.3 s.
        print(stdout, QStringLiteral("%1: %2 titles (%3 discarded), %4 borrowers (%5 discarded), "
                                     "%6 loans (%7 open) in %8 s\n"
                                     "code counters: ID0 = %9, ID1 = %10, ID2 = %11\n")
                          .arg(o.connection.isEmpty()
                                   ? QDir::toNativeSeparators(o.folder) + QStringLiteral("/Data")
                                   : QStringLiteral("server"))
                          .arg(s.titles)
                          .arg(s.discardedTitles)
                          .arg(s.borrowers)
                          .arg(s.discardedBorrowers)
                          .arg(s.loans)
                          .arg(s.openLoans)
                          .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1)
                          .arg(s.counters[0])
                          .arg(s.counters[1])
                          .arg(s.counters[2]));
        for (const QString& note : s.notes)
            print(stderr, QStringLiteral("brelova-demo: ") + note + u'\n');
        return 0;
    } catch (const brelova::demo::DemoError& e) {
        print(stderr, QStringLiteral("brelova-demo: %1\n").arg(e.message()));
    } catch (const brelova::store::StoreError& e) {
        print(stderr, QStringLiteral("brelova-demo: %1: %2\n")
                          .arg(QDir::toNativeSeparators(e.file()), e.message()));
    }
    return 1;
}
