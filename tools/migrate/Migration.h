#pragma once

#include "store/Schema.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brelova::store {
class Database;
class ServerConnection;
} // namespace brelova::store

namespace brelova::migrate {

// One record of an earlier installation's table turned into a record of the program's table:
// the values in the order of the program's fields, or why it cannot be taken.
struct MappedRecord
{
    std::optional<QVariantList> values;
    QString reason; // Slovak, when there are no values
};

// Takes a source record (its fields by name, as the source file has them) over as stored: the
// counter ID kept, whole numbers as numbers, texts as texts (a number in a text field becomes
// its decimal text, a date the reader's date text), absent values absent. A record without a
// usable ID, a whole-number field holding no whole number, or binary data in a field of the
// program cannot be taken.
MappedRecord mapRecord(const store::TableDef& table, const QStringList& sourceColumns,
                       const QVariantList& sourceRow);

// What became of one table.
struct TableReport
{
    QString table;
    int read = 0;
    int written = 0;
    QStringList refused; // one line per record not taken, with its reason
    QStringList ignoredFields;
};

// Copies every record of the program's table of `kind` from `source` (opened by
// store::openForeignDatabase, either form) into `target` (a new, empty library file) in one
// transaction, in the source's stored order.
TableReport copyTable(store::Database& source, store::Database& target, store::DbKind kind);

// brelova-migrate: takes over an earlier installation's library databases (Access or SQLite)
// and its text files into the program folder's Data. New files are made under temporary names
// and renamed into place only when all of them are complete and checked; a Data folder whose
// databases hold records is not overwritten without --force.
//
// With a PostgreSQL server (--connection): --init creates the library's tables in an empty
// database, --to-server copies Data's databases and text files onto it in one transaction, and
// --from-server copies them back into Data as above; a copy is checked by counting the records
// on both sides, and a target that holds records is refused without --force.
class Migration
{
public:
    Migration(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}
    // `toolFolder` is the default program folder. Returns the exit code.
    int run(const QStringList& arguments, const QString& toolFolder);

    static QString helpText();
    // The text files taken over as they are.
    static QStringList textFiles();
    // The data folder's text files a copy to or from a server carries: those above and the
    // administration page's settings.
    static QStringList serverTextFiles();

private:
    struct Prepared
    {
        QString temp, target;
    };

    int migrate(const QString& sourceFolder, const QString& programFolder, bool force);
    int initServer(const QString& connection);
    int toServer(const QString& connection, const QString& programFolder, bool force);
    int fromServer(const QString& connection, const QString& programFolder, bool force);
    // Renames the prepared files into Data and counts the records of the databases in place.
    int installFiles(const std::vector<Prepared>& prepared, const QString& dataFolder,
                     const std::vector<std::pair<QString, qint64>>& counts);
    // Makes the data folder when missing; false (said on the error output) when it cannot be
    // made or holds records and `force` is not given.
    bool readyForData(const QString& dataFolder, bool force);
    // Why `dataFolder` may not be overwritten without --force; empty when it may.
    QString occupied(const QString& dataFolder);

    QTextStream& m_out;
    QTextStream& m_err;
};

} // namespace brelova::migrate
