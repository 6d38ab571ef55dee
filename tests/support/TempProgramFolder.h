#pragma once

#include "store/Schema.h"

#include <QString>
#include <QTemporaryDir>

namespace brelova::test {

// A program folder in a temporary directory with the three templates, and on request the Data
// folder with the three library databases, as the program lays them out.
class TempProgramFolder
{
public:
    explicit TempProgramFolder(bool withData = true);
    // The program folder as a subfolder `name` of the temporary directory, so that files the
    // program looks for outside its folder (the family's pointer file) stay inside it too.
    TempProgramFolder(bool withData, const QString& name);

    // The program folder, ending in '/'.
    QString path() const
    {
        return m_dir.path() + u'/' + (m_name.isEmpty() ? QString() : m_name + u'/');
    }
    // The temporary directory that holds everything, ending in '/'.
    QString rootPath() const { return m_dir.path() + u'/'; }
    QString dataPath() const { return path() + QStringLiteral("Data/"); }
    QString file(const QString& name) const { return path() + name; }
    QString dataFile(const QString& name) const { return dataPath() + name; }

    // Creates Data/ with empty Knihy.mdb, KnUziv.mdb and KnVyp.mdb.
    void createData();
    // Creates an empty database of that kind at path (relative to the program folder).
    QString createDatabase(store::DbKind kind, const QString& relativePath);

private:
    void createTemplates();

    QTemporaryDir m_dir;
    QString m_name;
};

// Reads a whole file as bytes (empty when missing).
QByteArray readBytes(const QString& path);
// Writes bytes, replacing the file.
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace brelova::test
