// The backup of the administration page on a large program folder, side by side with copying
// the same files with cp (no check), without and with flushing the copies to disk. The folder comes
// from brelova-demo: BRELOVA_BENCH_FOLDER names a prepared one, otherwise the tool fills a
// temporary folder with 100,000 titles, 20,000 borrowers and 500,000 loans.

#include "app/Backup.h"
#include "store/DataFiles.h"
#include "support/DemoFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace brelova {
namespace {

QString benchFolder()
{
    return bench::demoFolder(BRELOVA_DEMO_TOOL,
                             {QStringLiteral("--titles"), QStringLiteral("100000"),
                              QStringLiteral("--borrowers"), QStringLiteral("20000"),
                              QStringLiteral("--loans"), QStringLiteral("500000"),
                              QStringLiteral("--seed"), QStringLiteral("1")});
}

QString dataPath()
{
    return benchFolder() + QStringLiteral("/Data/");
}

// Backups go next to the data, on the same disk, as the closing backup does.
QString targetParent()
{
    return benchFolder() + QStringLiteral("/bench-zaloha");
}

qint64 dataBytes()
{
    qint64 n = 0;
    for (const QFileInfo& f : QDir(dataPath()).entryInfoList(QDir::Files))
        n += f.size();
    return n;
}

void BM_Backup(benchmark::State& st)
{
    QDateTime when(QDate(2024, 3, 15), QTime(12, 0, 0));
    store::FolderFiles texts(dataPath());
    for (auto _ : st) {
        const backup::Result r = backup::make(dataPath(), texts, targetParent(), when);
        st.PauseTiming();
        if (!r) {
            st.SkipWithError(r.message.toUtf8().constData());
            break;
        }
        QDir(r.folder).removeRecursively();
        when = when.addSecs(1);
        st.ResumeTiming();
    }
    st.SetBytesProcessed(st.iterations() * dataBytes());
}
BENCHMARK(BM_Backup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The floor: cp of the same files (databases and text files) into a new folder; with `sync`
// the copies are then flushed to disk (sync FILE...), as the backup flushes its own.
void copyWithCp(benchmark::State& st, bool sync)
{
    QStringList files;
    for (const QFileInfo& f : QDir(dataPath()).entryInfoList(QDir::Files))
        files << f.absoluteFilePath();
    const QString target = targetParent() + QStringLiteral("/cp");
    QStringList copies;
    for (const QString& f : files)
        copies << target + u'/' + QFileInfo(f).fileName();
    for (auto _ : st) {
        st.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        st.ResumeTiming();
        if (QProcess::execute(QStringLiteral("cp"), files + QStringList{target}) != 0 ||
            (sync && QProcess::execute(QStringLiteral("sync"), copies) != 0)) {
            st.SkipWithError("cp or sync failed");
            break;
        }
    }
    QDir(target).removeRecursively();
    st.SetBytesProcessed(st.iterations() * dataBytes());
}

void BM_CopyWithCp(benchmark::State& st)
{
    copyWithCp(st, false);
}
BENCHMARK(BM_CopyWithCp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_CopyWithCpThenSync(benchmark::State& st)
{
    copyWithCp(st, true);
}
BENCHMARK(BM_CopyWithCpThenSync)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace brelova

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(brelova::targetParent()).removeRecursively();
    return 0;
}
