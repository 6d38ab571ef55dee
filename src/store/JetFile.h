#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace brelova::store {

// What a database file is, told by its first bytes.
enum class FileFormat {
    SQLite,
    Jet3, // Access 97 and older: texts in the family's 8-bit code page
    Jet4, // Access 2000 to 2003: texts in Unicode
    Other // anything else, also an empty, short or unreadable file
};
FileFormat fileFormat(const QString& path);
inline bool isJet(FileFormat f)
{
    return f == FileFormat::Jet3 || f == FileFormat::Jet4;
}

// The tables of an Access (Jet 3 or Jet 4) file, read once and whole through mdbtools' libmdb,
// only ever read. libmdb is C code that can crash on a damaged file, so the file's header and
// size are checked first and, where the platform allows, libmdb runs in a child process: a
// crash there is a damaged file here, never a crash of the program.
//
// Values: null for an absent value; whole numbers and yes/no (yes 1, no 0) as qlonglong;
// other numbers as double; dates as text in the program's one date form d.M.yyyy, followed by
// " H:mm:ss" when the value holds a time of day; texts as QString (Jet 3 texts decoded from
// Windows-1250, Jet 4 texts from Unicode); binary values as QByteArray.
class JetFile
{
public:
    enum class Type { Integer, Real, YesNo, Date, Text, Binary };
    struct Column
    {
        QString name;
        Type type = Type::Text;
    };
    struct Table
    {
        QString name;
        std::vector<Column> columns;
        std::vector<QVariantList> rows; // in stored order, one value per column
        // Position of a field, letter case ignored as Jet does; -1 when there is none.
        int columnIndex(const QString& column) const;
    };

    // Reads every user table of the file. Throws OpenError: Missing, NotADatabase (no Jet
    // file), Damaged (torn, truncated or unreadable).
    static JetFile read(const QString& path);
    // Content given as the reader would give it (tests, tools that build a copy's tables).
    JetFile(FileFormat format, std::vector<Table> tables)
        : m_format(format), m_tables(std::move(tables))
    {
    }

    FileFormat format() const { return m_format; }
    const std::vector<Table>& tables() const { return m_tables; }
    QStringList tableNames() const;
    // Letter case ignored, as Jet does; null when there is none.
    const Table* table(const QString& name) const;
    Table* table(const QString& name);

    // A date value of Jet (days since 30.12.1899, the fraction the time of day) as the reader
    // gives it; a null QVariant outside the years 100 to 9999.
    static QVariant dateText(double value);

private:
    JetFile() = default;

    FileFormat m_format = FileFormat::Other;
    std::vector<Table> m_tables;

    friend struct JetDecoder;
};

} // namespace brelova::store
