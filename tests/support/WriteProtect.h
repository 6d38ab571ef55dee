#pragma once

#include <QString>

namespace brelova::test {

// Makes a file or folder refuse writing for as long as it lives, also for root (the immutable
// attribute, where read-only permissions do not hold), and takes it back at the end.
class WriteProtect
{
public:
    explicit WriteProtect(const QString& path);
    ~WriteProtect();
    WriteProtect(const WriteProtect&) = delete;
    WriteProtect& operator=(const WriteProtect&) = delete;

    // False when this file system offers neither way: the test has nothing to show.
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
    bool m_immutable = false;
    unsigned m_oldMode = 0;
};

} // namespace brelova::test
