/*
 * Checks files, adds and walks records, and runs a child program whose output a store test
 * follows. A WriterProcess starts its child in the constructor and keeps the read end of a pipe on
 * the child's standard output. Reading appends raw bytes to one buffer, from which lines() cuts
 * the finished lines. The process id and the descriptor go back to -1 once the child is collected
 * or the pipe has ended, and the other methods go by these two values.
 */
#include "StoreTestUtil.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brelova::test {

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::SQLite ? "SQLite" : "Server";
}

QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    // An empty result means the file did not open; a file of zero bytes still gives 64 hex digits.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 addLoan(store::RecordSet& loans, const QString& rc, const QString& titul,
               const QString& vratene, const QVariant& titulId)
{
    loans.addNew();
    // The ID is read before update(), so the record set has to supply it as soon as addNew() has
    // run.
    const qint64 id = loans.field(QStringLiteral("ID")).toLongLong();
    loans.setField(QStringLiteral("RC"), rc);
    loans.setField(QStringLiteral("Titul"), titul);
    loans.setField(QStringLiteral("Vratene"), vratene);
    if (titulId.isValid())
        loans.setField(QStringLiteral("TitulID"), titulId);
    loans.update();
    return id;
}

void addBorrower(store::RecordSet& borrowers, const QString& rc, const QString& meno,
                 const QString& priezvisko)
{
    borrowers.addNew();
    // Every column gets the blank first, and the three real values then overwrite theirs, so this
    // loop has to come before them.
    for (const QString& f : borrowers.table().columnNames())
        borrowers.setField(f, QStringLiteral(" "));
    borrowers.setField(QStringLiteral("RC"), rc);
    borrowers.setField(QStringLiteral("Meno"), meno);
    borrowers.setField(QStringLiteral("Priezvisko"), priezvisko);
    borrowers.update();
}

QStringList walkField(store::RecordSet& rs, const QString& field)
{
    QStringList out;
    // The count is taken once and sets the number of steps, so an empty record set gives an empty
    // list.
    const int n = rs.recordCount();
    rs.moveFirst();
    for (int i = 0; i < n; ++i) {
        out << rs.text(field);
        rs.moveNext();
    }
    return out;
}

QList<qint64> walkRowids(store::RecordSet& rs)
{
    QList<qint64> out;
    const int n = rs.recordCount();
    rs.moveFirst();
    for (int i = 0; i < n; ++i) {
        out << rs.currentRowId();
        rs.moveNext();
    }
    return out;
}

WriterProcess::WriterProcess(const QStringList& args)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    std::vector<QByteArray> storage{QByteArrayLiteral(STORE_CRASH_WRITER)};
    for (const QString& a : args)
        storage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 does not carry the close-on-exec flag, so it stays open in the
    // child program while the original ends do not.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end had to be closed: while it is open the pipe does not report its end,
    // and the reading loops in kill() and wait() would not finish.
    m_fd = fds[0];
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        m_pid = -1;
    }
}

WriterProcess::~WriterProcess()
{
    if (m_pid > 0)
        kill();
    if (m_fd >= 0)
        ::close(m_fd);
}

void WriterProcess::readAvailable(int timeoutMs)
{
    if (m_fd < 0)
        return;
    pollfd p{m_fd, POLLIN, 0};
    // Covers a timeout and an interrupted poll() alike; the callers loop and decide by their own
    // deadline.
    if (::poll(&p, 1, timeoutMs) <= 0)
        return;
    char buf[4096];
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n > 0) {
        m_out.append(buf, qsizetype(n));
    } else if (n == 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool WriterProcess::waitForLine(const QString& line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The buffer is searched before the deadline is looked at, so a line that arrived earlier
    // counts at once, even with a timeout of 0.
    while (!lines().contains(line)) {
        if (deadline.hasExpired() || m_fd < 0)
            return false;
        readAvailable(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

void WriterProcess::readFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && m_fd >= 0)
        readAvailable(int(std::max<qint64>(1, deadline.remainingTime())));
}

void WriterProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // What the child wrote before it died is still in the pipe, so reading goes on until the end
    // is reported and m_fd becomes -1.
    while (m_fd >= 0)
        readAvailable(1000);
}

int WriterProcess::wait()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    while (m_fd >= 0)
        readAvailable(1000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QStringList WriterProcess::lines() const
{
    // Only lines that end in a line break are complete: a kill can cut the last one.
    const qsizetype end = m_out.lastIndexOf('\n');
    if (end < 0)
        return {};
    // The last line break is left out too, so "a\nb\nc" gives "a" and "b" without an empty entry
    // after them.
    return QString::fromUtf8(m_out.left(end)).split(u'\n');
}

} // namespace brelova::test
