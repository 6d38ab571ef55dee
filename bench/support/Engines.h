#pragma once

#include "store/Database.h"
#include "store/Library.h"
#include "store/RecordCopy.h"
#include "store/ServerConnection.h"
#include "store/ServerSchema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace brelova::bench {

// Which engine the benchmarks run on. runOnEngines() runs every registered benchmark on the
// SQLite files and then, when BRELOVA_BENCH_PG holds a libpq connection string (the throwaway
// cluster of scripts/pg-throwaway), once more on that server with the same records, the server
// run's names ending in "/server", so each figure stands beside the SQLite one of the same run.
enum class Engine { SQLite, Server };

inline Engine& currentEngine()
{
    static Engine engine = Engine::SQLite;
    return engine;
}

// Copies of a prepared folder (DataCopy) by their folder: they share the server copy of the
// folder they were taken from.
inline QHash<QString, QString>& copiedFrom()
{
    static QHash<QString, QString> from;
    return from;
}

inline QString folderKey(const QString& folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    while (copiedFrom().contains(f))
        f = copiedFrom().value(f);
    return f;
}

// The server copies of this run: a schema of their own per prepared folder in the database
// BRELOVA_BENCH_PG names, holding the folder's records with their rowids and its text files,
// made once and dropped at the end of the run. What a benchmark writes there stays for the
// next one, as it does on a workstation.
class ServerCopies
{
public:
    static ServerCopies& instance()
    {
        static ServerCopies copies;
        return copies;
    }
    static QString base() { return qEnvironmentVariable("BRELOVA_BENCH_PG"); }

    ~ServerCopies()
    {
        try {
            auto admin = store::ServerConnection::open(base());
            for (const QString& s : m_schemas)
                admin->command(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(s).toUtf8().constData(),
                               QString());
        } catch (...) {
            // a stopped server: the throwaway cluster goes as a whole
        }
    }

    // A connection string reaching the server copy of the program folder.
    QString connectionFor(const QString& programFolder)
    {
        const QString key = folderKey(programFolder);
        if (const auto it = m_connections.constFind(key); it != m_connections.constEnd())
            return *it;
        const QString schema =
            QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128);
        const QString connection =
            base() + QStringLiteral(" options='-c search_path=%1'").arg(schema);
        auto admin = store::ServerConnection::open(base());
        admin->command(QStringLiteral("CREATE SCHEMA %1").arg(schema).toUtf8().constData(),
                       QString());
        m_schemas << schema;
        std::fprintf(stderr, "copying %s onto the server ...\n", qPrintable(key));
        auto server = store::ServerConnection::open(connection);
        store::createServerSchema(*server);
        copyFolder(key + QStringLiteral("/Data/"), server);
        m_connections.insert(key, connection);
        return connection;
    }

private:
    static void copyFolder(const QString& dataPath,
                           const std::shared_ptr<store::ServerConnection>& server)
    {
        const store::DbKind kinds[] = {store::DbKind::Titles, store::DbKind::Borrowers,
                                       store::DbKind::Loans};
        std::vector<std::unique_ptr<store::Database>> target;
        for (store::DbKind k : kinds)
            target.push_back(std::make_unique<store::Database>(server, k));
        store::TextFiles files;
        for (const QString& name : QDir(dataPath).entryList(QDir::Files))
            if (!name.endsWith(QLatin1String(".mdb"))) {
                QFile f(dataPath + name);
                if (f.open(QIODevice::ReadOnly))
                    files[name] = f.readAll();
            }
        std::vector<std::unique_ptr<store::Database>> source;
        for (store::DbKind k : kinds)
            source.push_back(
                std::make_unique<store::Database>(dataPath + store::databaseDef(k).fileName, k));
        store::replaceServerRecords({target[0].get(), target[1].get(), target[2].get()},
                                    {source[0].get(), source[1].get(), source[2].get()}, files);
    }

    QHash<QString, QString> m_connections;
    QStringList m_schemas;
};

// The library of a program folder on the current engine: its Data files, or their copy on
// the server (a new connection: another workstation).
inline std::unique_ptr<store::Library> openLibrary(const QString& programFolder)
{
    if (currentEngine() == Engine::SQLite)
        return store::Library::open(QDir(programFolder).absolutePath() + QStringLiteral("/Data/"));
    return store::Library::openServer(
        store::ServerConnection::open(ServerCopies::instance().connectionFor(programFolder)));
}

// Passes the runs on with the engine in their names.
class EngineNames : public benchmark::BenchmarkReporter
{
public:
    explicit EngineNames(benchmark::BenchmarkReporter& to) : m_to(to) {}
    bool ReportContext(const Context& context) override { return m_to.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> named = runs;
        for (Run& r : named)
            r.run_name.function_name += "/server";
        m_to.ReportRuns(named);
    }
    void Finalize() override { m_to.Finalize(); }

private:
    benchmark::BenchmarkReporter& m_to;
};

// Runs the registered benchmarks on SQLite, then on the server when BRELOVA_BENCH_PG is set.
// `display` reports both runs (a console reporter when null); `prepare` is called before each
// engine's run with currentEngine() set, to make what the benchmarks keep between them (their
// fixtures) on that engine.
inline void runOnEngines(benchmark::BenchmarkReporter* display = nullptr,
                         const std::function<void()>& prepare = {})
{
    benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::BenchmarkReporter& to = display ? *display : console;
    currentEngine() = Engine::SQLite;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks(&to);
    if (ServerCopies::base().isEmpty())
        return;
    currentEngine() = Engine::Server;
    if (prepare)
        prepare();
    EngineNames named(to);
    benchmark::RunSpecifiedBenchmarks(&named);
}

} // namespace brelova::bench
