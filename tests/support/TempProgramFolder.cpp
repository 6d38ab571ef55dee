/*
 * Builds the folder that a test works in: the root and any named subfolder first, then the
 * templates, then on request the library databases. The byte helpers read or replace a whole file.
 */
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace brelova::test {

using store::DbKind;

TempProgramFolder::TempProgramFolder(bool withData)
{
    EXPECT_TRUE(m_dir.isValid());
    createTemplates();
    if (withData)
        createData();
}

TempProgramFolder::TempProgramFolder(bool withData, const QString& name) : m_name(name)
{
    EXPECT_TRUE(m_dir.isValid());
    // QTemporaryDir makes only the root, so the subfolder must exist before templates go into it.
    EXPECT_TRUE(QDir().mkpath(path()));
    createTemplates();
    if (withData)
        createData();
}

void TempProgramFolder::createTemplates()
{
    for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans})
        store::createDatabaseFile(k, path() + store::databaseDef(k).templateFileName);
}

void TempProgramFolder::createData()
{
    QDir().mkpath(dataPath());
    for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans})
        store::createDatabaseFile(k, dataPath() + store::databaseDef(k).fileName);
}

QString TempProgramFolder::createDatabase(DbKind kind, const QString& relativePath)
{
    const QString p = path() + relativePath;
    // Missing parent folders are made first, so a nested relativePath works too.
    QDir().mkpath(QFileInfo(p).absolutePath());
    store::createDatabaseFile(kind, p);
    return p;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT leaves this function only: the calling test goes on after a failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace brelova::test
