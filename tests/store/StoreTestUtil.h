#pragma once

#include "store/RecordSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>

namespace brelova::test {

// Where a parameterized store test keeps its records.
enum class Engine { SQLite, Server };
// The test name's suffix for an engine.
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// SHA-256 of a file's bytes (empty when it cannot be read).
QByteArray sha256Of(const QString& path);
// The names in a folder, sorted, hidden ones included.
QStringList folderEntries(const QString& folder);

// Adds a loan with the given fields and returns its ID.
qint64 addLoan(store::RecordSet& loans, const QString& rc, const QString& titul,
               const QString& vratene, const QVariant& titulId = QVariant());
// Adds a borrower; the other eight fields get a blank as the borrower editor writes them.
void addBorrower(store::RecordSet& borrowers, const QString& rc, const QString& meno,
                 const QString& priezvisko);
// One counted walk from the first record, as the pages do it: the values of `field`.
QStringList walkField(store::RecordSet& rs, const QString& field);
// The same with rowids.
QList<qint64> walkRowids(store::RecordSet& rs);

// The store's crash-test companion (tests/store/CrashWriter.cpp) running as a child process
// with its standard output on a pipe.
class WriterProcess
{
public:
    explicit WriterProcess(const QStringList& args);
    ~WriterProcess(); // kills the child if it still runs
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Reads output until a whole line equal to `line` arrived or timeoutMs passed.
    bool waitForLine(const QString& line, int timeoutMs);
    // Reads whatever output arrives during ms milliseconds.
    void readFor(int ms);
    // SIGKILL, then the exit is collected and the rest of the output read.
    void kill();
    // Waits for the child to end by itself; its exit code, or -1.
    int wait();
    // Complete lines received so far.
    QStringList lines() const;

private:
    void readAvailable(int timeoutMs);

    pid_t m_pid = -1;
    int m_fd = -1;
    QByteArray m_out;
};

} // namespace brelova::test
