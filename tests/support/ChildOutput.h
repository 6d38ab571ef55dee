#pragma once

#include <QByteArray>
#include <unistd.h>

namespace brelova::test {

// A test's child process reports one line on standard output, unbuffered, so a SIGKILL right
// after it returns loses nothing of what it said.
inline void sayLine(const QByteArray& line)
{
    const QByteArray l = line + '\n';
    const char* p = l.constData();
    qsizetype left = l.size();
    while (left > 0) {
        const ssize_t n = ::write(1, p, size_t(left));
        if (n <= 0)
            _exit(3);
        p += n;
        left -= n;
    }
}

} // namespace brelova::test
