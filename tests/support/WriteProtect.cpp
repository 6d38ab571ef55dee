/*
 * Takes away write access in the constructor and gives it back in the destructor, by the immutable
 * attribute for root and by permission bits for other users.
 */
#include "support/WriteProtect.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelova::test {

namespace {

bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The other attributes are read first and written back unchanged.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

WriteProtect::WriteProtect(const QString& path) : m_path(path)
{
    const QByteArray p = path.toLocal8Bit();
    struct stat st
    {
    };
    if (::stat(p.constData(), &st) != 0)
        return;
    if (::geteuid() == 0) {
        // Both flags follow the result, so the destructor undoes only what was done.
        m_immutable = m_ok = setImmutable(path, true);
        return;
    }
    m_oldMode = st.st_mode & 07777;
    // Clears the three write bits: 0644 becomes 0444.
    m_ok = ::chmod(p.constData(), m_oldMode & ~0222u) == 0;
}

WriteProtect::~WriteProtect()
{
    if (!m_ok)
        return;
    if (m_immutable)
        setImmutable(m_path, false);
    else
        ::chmod(m_path.toLocal8Bit().constData(), m_oldMode);
}

} // namespace brelova::test
