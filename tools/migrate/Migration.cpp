/*
 * Moves a library's records and text files between an older installation, the program's Data
 * folder and a server, and can create the server tables. The command line is parsed and checked in
 * full before one of four actions starts. Copies into the folder go to temporary files beside
 * their targets, which replace the real files only after all of them are complete; copies to the
 * server are handed over in a single call. The actions return exit codes for refusals they explain
 * themselves and let other store errors rise to run, which words them for the user.
 */
#include "migrate/Migration.h"

#include "serverlogin/ServerLogin.h"
#include "store/Database.h"
#include "store/FileSync.h"
#include "store/ForeignDatabase.h"
#include "store/JetFile.h"
#include "store/RecordCopy.h"
#include "store/ServerConnection.h"
#include "store/ServerSchema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <filesystem>

namespace brelova::migrate {

using store::Database;
using store::DbKind;
using Fault = store::StoreError::ServerFault;

namespace {

// Left unscoped so the values convert to the int exit code. Usage is returned for a wrong command
// line, before a database or server is opened; Failed covers what goes wrong later.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

// This order is shared: record counts, server databases and source databases are kept in arrays or
// lists whose index i means kKinds[i]. A list filled in another order would be checked against the
// wrong table.
constexpr DbKind kKinds[] = {DbKind::Titles, DbKind::Borrowers, DbKind::Loans};

QString quote(const QString& s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Quotes an SQL identifier, doubling quotes inside it: a"b becomes "a""b". Names cannot be bound
// as parameters, so the statements here build them in through this function.
QString quotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A whole number held as a number or as its digits; nullopt for anything else.
std::optional<qlonglong> wholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Doubles are exact for whole numbers up to 2^53, about 9.007e15, so below this limit the
        // conversion loses nothing. 12.0 gives 12, while 12.5, infinity and NaN give no number.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return qlonglong(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding spaces are allowed, so " 42 " gives 42; an empty text or "42a" clears ok and
        // gives no number.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString valueText(const QVariant& v)
{
    // Bytes are named rather than printed, since this text ends up in the report line of a refused
    // record.
    return v.typeId() == QMetaType::QByteArray ? QStringLiteral("(binárne údaje)") : v.toString();
}

QString formatName(store::FileFormat f)
{
    switch (f) {
    case store::FileFormat::Jet3:
        return QStringLiteral("Access 97 (Jet 3)");
    case store::FileFormat::Jet4:
        return QStringLiteral("Access 2000 (Jet 4)");
    case store::FileFormat::SQLite:
        return QStringLiteral("SQLite");
    case store::FileFormat::Other:
        break;
    }
    return QStringLiteral("neznámy formát");
}

// The store's English detail of a missing table or field, in Slovak; empty for any other.
QString schemaDetail(const QString& message)
{
    // These patterns depend on the exact wording of the store's messages. "table A lacks field B"
    // becomes ": tabuľke A chýba pole B"; if the wording changed, the result would be empty and
    // the user would still get the general sentence, without the detail.
    static const QRegularExpression table(QStringLiteral("^table (.+) is missing$"));
    static const QRegularExpression field(QStringLiteral("^table (.+) lacks field (.+)$"));
    if (const auto m = table.match(message); m.hasMatch())
        return QStringLiteral(": chýba tabuľka %1").arg(m.captured(1));
    if (const auto m = field.match(message); m.hasMatch())
        return QStringLiteral(": tabuľke %1 chýba pole %2").arg(m.captured(1), m.captured(2));
    return QString();
}

// Gives whole sentences ending in a full stop, because run appends its own sentence that nothing
// was changed.
QString openErrorText(const store::OpenError& e)
{
    const QString f = quote(shown(e.file()));
    switch (e.reason()) {
    case store::OpenError::Reason::Missing:
        return QStringLiteral("Súbor %1 neexistuje.").arg(f);
    case store::OpenError::Reason::NotADatabase:
        return QStringLiteral("Súbor %1 nie je databáza Access ani SQLite.").arg(f);
    case store::OpenError::Reason::Damaged:
        return QStringLiteral("Databáza %1 je poškodená alebo neúplná.").arg(f);
    case store::OpenError::Reason::WrongSchema:
        return QStringLiteral("Databáza %1 nemá tabuľky a polia, ktoré program očakáva%2.")
            .arg(f, schemaDetail(e.message()));
    case store::OpenError::Reason::Locked:
        return QStringLiteral("Databázu %1 práve používa iný program. Skús to znova o chvíľu.")
            .arg(f);
    case store::OpenError::Reason::ReadOnly:
        return QStringLiteral(
                   "Do databázy %1 alebo do jej priečinka nie je možné zapisovať (je len "
                   "na čítanie).")
            .arg(f);
    case store::OpenError::Reason::JetFile:
    case store::OpenError::Reason::Other:
        break;
    }
    return QStringLiteral("Databázu %1 nie je možné otvoriť.").arg(f);
}

// Replaces `target` by `temp` in one step (also over an existing file).
bool replaceFile(const QString& temp, const QString& target)
{
    std::error_code ec;
    // The error_code overload reports a failure in ec instead of throwing, so installFiles can
    // remove the remaining temporary files and word the message itself.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    return !ec;
}

// The temporary file lies in the target's own folder, so the later rename stays within one file
// system and needs no copying. The UUID keeps it apart from another run's files and from
// leftovers.
QString tempName(const QString& target)
{
    return target + QStringLiteral(".migrate-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// Converts one source row into values for the INSERT that copyTable builds: one value for each
// column of the table definition, in the definition's order, whatever order the source has. The
// first value that cannot be converted refuses the whole record and gives the reason; nothing is
// stored partly.
MappedRecord mapRecord(const store::TableDef& table, const QStringList& sourceColumns,
                       const QVariantList& sourceRow)
{
    QVariantList values;
    for (const store::ColumnDef& c : table.columns) {
        // Jet ignores letter case in names.
        qsizetype i = -1;
        for (qsizetype k = 0; k < sourceColumns.size() && i < 0; ++k)
            if (sourceColumns[k].compare(c.name, Qt::CaseInsensitive) == 0)
                i = k;
        // A column the source does not have and a row that is too short both read as null. For a
        // counter that means refusal; other columns are stored as null.
        const QVariant v = i < 0 || i >= sourceRow.size() ? QVariant() : sourceRow[i];
        switch (c.kind) {
        // The record's ID must be a positive whole number, since other records may refer to it and
        // no replacement is invented. 17 and the text "17" both give 17; null, 0, -3 and 2.5
        // refuse the record.
        case store::ColumnKind::Counter: {
            if (v.isNull())
                return {std::nullopt, QStringLiteral("chýba %1").arg(c.name)};
            const auto n = wholeNumber(v);
            if (!n || *n <= 0)
                return {std::nullopt, QStringLiteral("%1 %2 nie je kladné celé číslo")
                                          .arg(c.name, quote(valueText(v)))};
            values << QVariant(*n);
            break;
        }
        case store::ColumnKind::Integer:
        // The number is kept as it is, for yes/no fields too, so -1 stays -1 and is not turned
        // into 1.
        case store::ColumnKind::YesNo: {
            if (v.isNull()) {
                values << QVariant();
                break;
            }
            const auto n = wholeNumber(v);
            if (!n)
                return {std::nullopt, QStringLiteral("pole %1: %2 nie je celé číslo")
                                          .arg(c.name, quote(valueText(v)))};
            values << QVariant(*n);
            break;
        }
        case store::ColumnKind::Text:
            // Choosing by the held type comes first because turning everything into text would
            // hide binary data. The breaks in here leave only this inner switch.
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                values << QVariant();
                break;
            case QMetaType::QByteArray:
                return {std::nullopt,
                        QStringLiteral("pole %1 obsahuje binárne údaje, nie text").arg(c.name)};
            case QMetaType::Double:
                // Fifteen significant digits hide binary rounding: 0.1 becomes "0.1" and not
                // "0.10000000000000001", and a whole number such as 1234567 gets no decimal point.
                values << QVariant(QString::number(v.toDouble(), 'g', 15));
                break;
            default:
                values << QVariant(v.toString());
                break;
            }
            break;
        }
    }
    return {values, QString()};
}

// Copies one table inside one write transaction of the target and reports the outcome. A record
// that cannot be taken is listed with its reason and the copy goes on, so read always equals
// written plus refused when the function returns; migrate checks this sum. An error other than a
// duplicate key leaves the function before the commit.
TableReport copyTable(Database& source, Database& target, DbKind kind)
{
    const store::TableDef& def = store::tableDef(kind);
    TableReport report;
    report.table = def.name;
    // mapRecord pairs these names with row values by position, so they must come in the order in
    // which SELECT * returns the columns.
    const QStringList columns = source.columnNames(def.name);
    for (const QString& c : columns) {
        // A source field the definition does not know is only reported by name; its values are
        // dropped. Letter case is ignored here just as in mapRecord, so both agree on which fields
        // match.
        bool known = false;
        for (const store::ColumnDef& d : def.columns)
            known = known || d.name.compare(c, Qt::CaseInsensitive) == 0;
        if (!known)
            report.ignoredFields << c;
    }
    // Names and marks grow together, giving for columns A and B the statement INSERT INTO "T"
    // ("A", "B") VALUES (?, ?). The order is that of the definition, which is also the order of
    // mapRecord's values.
    QStringList names, marks;
    for (const store::ColumnDef& c : def.columns) {
        names << quotedName(c.name);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO ") + quotedName(def.name) +
                           QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    // Read whole first: the copy of an Access file is small, and a SQLite source holds no read
    // lock while the target is written.
    std::vector<QVariantList> rows;
    // Reading in rowid order gives the record numbers in the refusal messages a fixed meaning: the
    // same source yields the same numbers in a repeated run.
    source.query(QStringLiteral("SELECT * FROM ") + quotedName(def.name) +
                     QStringLiteral(" ORDER BY rowid"),
                 {}, [&](const store::Row& row) {
                     QVariantList r;
                     for (int i = 0; i < row.columnCount(); ++i)
                         r << row.value(i);
                     rows.push_back(std::move(r));
                 });
    const store::ColumnDef* counter = nullptr;
    for (const store::ColumnDef& c : def.columns)
        if (c.kind == store::ColumnKind::Counter)
            counter = &c;
    // The position within the definition is also the position within the mapped values. A table
    // without a counter gives -1, which switches off the check for repeated IDs.
    const qsizetype counterAt = counter ? def.columnNames().indexOf(counter->name) : -1;
    QSet<qlonglong> ids;
    Database::WriteTransaction tx(target);
    for (size_t n = 0; n < rows.size(); ++n) {
        ++report.read;
        // A position counted from 1 and not an ID, because a refused record may have no usable ID
        // to be named by.
        const QString which = QStringLiteral("záznam %1").arg(n + 1);
        MappedRecord m = mapRecord(def, columns, rows[n]);
        if (!m.values) {
            report.refused << which + QStringLiteral(": ") + m.reason + u'.';
            continue;
        }
        if (counterAt >= 0) {
            const qlonglong id = m.values->at(counterAt).toLongLong();
            // With IDs 5, 7, 5 the third record is refused and the first keeps the number. Finding
            // repeats here also means that a duplicate key reported by the insert below can be put
            // down to the other unique field.
            if (ids.contains(id)) {
                report.refused << which + QStringLiteral(" (%1 %2): %1 %2 má už iný záznam.")
                                              .arg(counter->name)
                                              .arg(id);
                continue;
            }
            ids.insert(id);
        }
        // Only the duplicate key is caught, and inside the loop, so one such record is listed and
        // the same transaction continues with the next.
        try {
            target.exec(insert, *m.values);
            ++report.written;
        } catch (const store::DuplicateKeyError&) {
            // The one unique field besides the counter: a borrower's birth number.
            const qsizetype rc = def.columnNames().indexOf(QStringLiteral("RC"));
            report.refused << which + QStringLiteral(": RC %1 má už iný záznam.")
                                          .arg(quote(rc >= 0 ? m.values->at(rc).toString()
                                                             : QString()));
        }
    }
    tx.commit();
    return report;
}

// These files are carried over byte for byte and are optional: the copies report a missing one and
// go on. The server copies use this list too, extended by serverTextFiles.
QStringList Migration::textFiles()
{
    return {QStringLiteral("id.inf"), QStringLiteral("periodika.inf"),
            QStringLiteral("vydavatel.inf"), QStringLiteral("DelTit.txt"),
            QStringLiteral("DelUziv.txt")};
}

// The text is written by hand, so an option added to or changed in run has to be changed here as
// well.
QString Migration::helpText()
{
    return QStringLiteral(
        "Použitie: brelova-migrate [--folder PRIEČINOK] [--force] ZDROJ\n"
        "          brelova-migrate --init --connection SPOJENIE\n"
        "          brelova-migrate --to-server|--from-server --connection SPOJENIE\n"
        "                          [--folder PRIEČINOK] [--force]\n"
        "\n"
        "Prevezme údaje staršej inštalácie z priečinka ZDROJ (jej priečinok Data alebo\n"
        "priečinok, ktorý ho obsahuje) do priečinka Data programu: databázy Knihy.mdb,\n"
        "KnUziv.mdb a KnVyp.mdb (Access alebo SQLite) so všetkými záznamami a ich ID a súbory\n"
        "id.inf, periodika.inf, vydavatel.inf, DelTit.txt a DelUziv.txt tak, ako sú.\n"
        "\n"
        "  --folder PRIEČINOK  priečinok programu (predvolený je priečinok nástroja)\n"
        "  --force             prepíše aj Data, v ktorom už sú záznamy\n"
        "  -h, --help          táto pomoc\n"
        "\n"
        "Údaje knižnice na serveri PostgreSQL (SPOJENIE je reťazec spojenia bez hesla, napr.\n"
        "\"host=server dbname=kniznica user=kniznica\"; heslo je v súbore hesiel .pgpass\n"
        "alebo sa naň nástroj opýta):\n"
        "  brelova-migrate --init --connection SPOJENIE\n"
        "      vytvorí tabuľky programu v prázdnej databáze servera\n"
        "  brelova-migrate --to-server --connection SPOJENIE [--folder PRIEČINOK] [--force]\n"
        "      skopíruje databázy a textové súbory priečinka Data na server (jedna transakcia)\n"
        "  brelova-migrate --from-server --connection SPOJENIE [--folder PRIEČINOK] [--force]\n"
        "      skopíruje záznamy a textové súbory zo servera späť do priečinka Data\n"
        "Počty záznamov sa po kópii porovnajú; cieľ, v ktorom už sú záznamy, prepíše len\n"
        "voľba --force. Pri chybe sa nič nezmení.\n");
}

// Admin.inf travels only between the Data folder and the server. Taking over an older installation
// uses the shorter list, so it neither copies nor mentions that file.
QStringList Migration::serverTextFiles()
{
    return textFiles() << QStringLiteral("Admin.inf");
}

// Works in three stages: read the arguments, check that they fit the chosen action, then carry it
// out. The checks are what makes the later positional.first() and *connection valid. Without an
// action option the run takes over an older installation, and without --folder it works on
// toolFolder.
int Migration::run(const QStringList& arguments, const QString& toolFolder)
{
    enum class Action { FromOldInstallation, Init, ToServer, FromServer };
    Action action = Action::FromOldInstallation;
    QString folder = toolFolder;
    // Optional so that a connection that was not given differs from an empty one: taking over an
    // older installation refuses the option even when its value is empty.
    std::optional<QString> connection;
    bool force = false;
    QStringList positional;
    // Accepts both "--folder=X" and "--folder X". In the second form i moves on to the value, so
    // the main loop does not meet it again as a source folder. The value is missing only when the
    // option stands last; "--folder=" counts as given and empty.
    auto value = [&](qsizetype& i, const QString& option, QString& out) {
        const QString& a = arguments[i];
        if (a.startsWith(option + u'=')) {
            out = a.mid(option.size() + 1);
            return true;
        }
        if (i + 1 >= arguments.size())
            return false;
        out = arguments[++i];
        return true;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Only the part before the first equals sign is the name, because a connection string
        // contains more of them. "--connection=host=a dbname=b" gives the name "--connection", and
        // the lambda above returns "host=a dbname=b".
        const QString name = a.section(u'=', 0, 0);
        // Help ends the run as soon as it is reached, so the arguments after it are not examined;
        // a mistake before it is reported first.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            m_out << helpText();
            return Ok;
        } else if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--init") || a == QLatin1String("--to-server") ||
                   a == QLatin1String("--from-server")) {
            const Action chosen = a == QLatin1String("--init")        ? Action::Init
                                  : a == QLatin1String("--to-server") ? Action::ToServer
                                                                      : Action::FromServer;
            // Repeating the same action is accepted; two different ones are refused, since the
            // later would otherwise silently replace the earlier and could reverse the direction
            // of the copy.
            if (action != Action::FromOldInstallation && action != chosen) {
                m_err << QStringLiteral("Voľby --init, --to-server a --from-server sa nedajú "
                                        "spojiť. Pomoc: brelova-migrate --help\n");
                return Usage;
            }
            action = chosen;
        } else if (name == QLatin1String("--folder")) {
            if (!value(i, name, folder)) {
                m_err << QStringLiteral("Za --folder chýba priečinok.\n");
                return Usage;
            }
        } else if (name == QLatin1String("--connection")) {
            QString c;
            if (!value(i, name, c)) {
                m_err << QStringLiteral("Za --connection chýba spojenie so serverom.\n");
                return Usage;
            }
            connection = c;
        } else if (a.startsWith(QLatin1String("--"))) {
            m_err << QStringLiteral("Neznáma voľba %1. Pomoc: brelova-migrate --help\n")
                         .arg(quote(a));
            return Usage;
        } else {
            positional << a;
        }
    }
    if (action == Action::FromOldInstallation) {
        if (connection) {
            m_err << QStringLiteral("Voľba --connection patrí k --init, --to-server alebo "
                                    "--from-server. Pomoc: brelova-migrate --help\n");
            return Usage;
        }
        if (positional.size() != 1) {
            m_err << QStringLiteral("Zadaj jeden priečinok so staršou inštaláciou. Pomoc: "
                                    "brelova-migrate --help\n");
            return Usage;
        }
    } else {
        // A connection of spaces alone is treated like a missing one.
        if (!connection || connection->trimmed().isEmpty()) {
            m_err << QStringLiteral("Zadaj spojenie so serverom: --connection \"SPOJENIE\". "
                                    "Pomoc: brelova-migrate --help\n");
            return Usage;
        }
        if (!positional.isEmpty()) {
            m_err << QStringLiteral("Priečinok staršej inštalácie %1 k práci so serverom "
                                    "nepatrí. Pomoc: brelova-migrate --help\n")
                         .arg(quote(positional.first()));
            return Usage;
        }
    }
    // Creating the server tables touches no program folder, so --init runs without one. Only the
    // program folder has to exist; for copies into it, readyForData creates the Data folder
    // inside.
    if (action != Action::Init && !QFileInfo(folder).isDir()) {
        m_err << QStringLiteral("Priečinok programu %1 neexistuje.\n").arg(quote(shown(folder)));
        return Failed;
    }
    try {
        switch (action) {
        case Action::FromOldInstallation:
            return migrate(positional.first(), folder, force);
        case Action::Init:
            return initServer(*connection);
        case Action::ToServer:
            return toServer(*connection, folder, force);
        case Action::FromServer:
            return fromServer(*connection, folder, force);
        }
    } catch (const store::StoreError& e) {
        // The order of these tests matters. The first comes with a check of the action because
        // only the server actions are sure to have a connection to dereference; an OpenError then
        // gets its specific sentence, and what remains gets the general one with the file's name.
        if (action != Action::FromOldInstallation && e.serverFault() != Fault::None)
            m_err << serverlogin::failureText(e, *connection)
                  << QStringLiteral(" Nič sa nezmenilo.\n");
        else if (const auto* o = dynamic_cast<const store::OpenError*>(&e))
            m_err << openErrorText(*o) << QStringLiteral(" Nič sa nezmenilo.\n");
        else
            m_err << QStringLiteral("Práca s databázou %1 zlyhala. Nič sa nezmenilo.\n")
                         .arg(quote(shown(e.file())));
    }
    return Failed;
}

// Puts the finished temporary files in place and then counts the records again. From this call on
// the temporary files are this function's concern: both callers make it outside the try block that
// would discard them.
int Migration::installFiles(const std::vector<Prepared>& prepared, const QString& dataFolder,
                            const std::vector<std::pair<QString, qint64>>& counts)
{
    for (size_t i = 0; i < prepared.size(); ++i)
        if (!replaceFile(prepared[i].temp, prepared[i].target)) {
            // Files before i are already in place and stay; the failed one and those after it lose
            // their temporary copies. If the third of eight fails, two are new and six temporary
            // files are removed, which is why the message speaks of an incomplete takeover.
            for (size_t k = i; k < prepared.size(); ++k)
                QFile::remove(prepared[k].temp);
            m_err << QStringLiteral("Súbor %1 sa nepodarilo nahradiť; prevzatie je neúplné, "
                                    "spusti ho znova s voľbou --force.\n")
                         .arg(quote(shown(prepared[i].target)));
            return Failed;
        }
    // A rename changes the folder's entries and not the file's contents, so the folder needs a
    // flush of its own for the new names to survive a power failure.
    store::syncFolder(QDir(dataFolder).absolutePath());

    // The final check reads the files in place, as the program will.
    QStringList agreed;
    // Relies on the callers having added the counts in the order of kKinds; entry i is compared
    // with the database of kind i.
    for (size_t i = 0; i < counts.size(); ++i) {
        const DbKind kind = kKinds[i];
        const store::DatabaseDef& def = store::databaseDef(kind);
        Database db(dataFolder + def.fileName, kind, Database::Mode::Library);
        const int n =
            db.scalar(QStringLiteral("SELECT count(*) FROM ") + quotedName(def.tables.front().name))
                .toInt();
        if (n != counts[i].second) {
            m_err << QStringLiteral("Kontrola zlyhala: v tabuľke %1 je %2 záznamov, zapísaných "
                                    "bolo %3.\n")
                         .arg(counts[i].first)
                         .arg(n)
                         .arg(counts[i].second);
            return Failed;
        }
        agreed << QStringLiteral("%1 %2").arg(counts[i].first).arg(n);
    }
    m_out << QStringLiteral("Kontrola: počty súhlasia (%1).\n")
                 .arg(agreed.join(QStringLiteral(", ")));
    return Ok;
}

// Makes sure the Data folder exists and may be written over. Both copies into the folder call it
// before they create a temporary file, so a refusal leaves at most a new empty folder behind.
bool Migration::readyForData(const QString& dataFolder, bool force)
{
    if (!QDir().mkpath(dataFolder)) {
        m_err << QStringLiteral("Priečinok %1 nie je možné vytvoriť.\n")
                     .arg(quote(shown(dataFolder)));
        return false;
    }
    // The folder is examined even with --force; the answer is then just not used.
    const QString busy = occupied(dataFolder);
    if (!busy.isEmpty() && !force) {
        m_err << QStringLiteral("V priečinku %1 už sú údaje: %2. Prepísať ich dovolí voľba "
                                "--force; nič sa nezmenilo.\n")
                     .arg(quote(shown(dataFolder)), busy);
        return false;
    }
    return true;
}

// Describes the first database that stands in the way, or returns an empty string when the folder
// is free. A missing database and one with an empty main table both count as free, so a freshly
// set up program can be filled without --force.
QString Migration::occupied(const QString& dataFolder)
{
    for (DbKind kind : kKinds) {
        const store::DatabaseDef& def = store::databaseDef(kind);
        const QString path = dataFolder + def.fileName;
        if (!QFileInfo::exists(path))
            continue;
        try {
            Database db(path, kind, Database::Mode::Library);
            const int n = db.scalar(QStringLiteral("SELECT count(*) FROM ") +
                                    quotedName(def.tables.front().name))
                              .toInt();
            if (n > 0)
                return QStringLiteral("databáza %1 už má %2 záznamov")
                    .arg(quote(shown(path)))
                    .arg(n);
        } catch (const store::StoreError&) {
            // What it holds cannot be told: it is kept like a database with records.
            return QStringLiteral("súbor %1 nie je prázdna databáza programu")
                .arg(quote(shown(path)));
        }
    }
    return QString();
}

// Takes over an older installation: finds its data folder, checks that the three databases are
// there, builds new files under temporary names and finally lets installFiles swap them in. The
// source databases may be Access or SQLite, and records that cannot be stored are listed without
// stopping the run.
int Migration::migrate(const QString& sourceArg, const QString& programFolder, bool force)
{
    // The closing slash is needed here and in source because file names are appended to both
    // directly.
    const QString dataFolder =
        QDir(programFolder).absoluteFilePath(QStringLiteral("Data")) + QLatin1Char('/');
    QString source = QDir(sourceArg).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(source).isDir()) {
        m_err << QStringLiteral("Priečinok %1 neexistuje.\n").arg(quote(shown(sourceArg)));
        return Failed;
    }
    // The earlier installation's folder or its Data folder.
    const QString knihy = store::databaseDef(DbKind::Titles).fileName;
    // The Data subfolder is tried only when the titles database is not in the given folder itself.
    // So /old leads to /old/Data/, while a folder holding the databases directly is used as it is,
    // even if it has a Data subfolder.
    if (!QFileInfo::exists(source + knihy) && QFileInfo(source + QStringLiteral("Data")).isDir())
        source += QStringLiteral("Data/");
    // Collects the missing names before refusing, so the user learns of them all in one run.
    QStringList missing;
    for (DbKind kind : kKinds)
        if (!QFileInfo(source + store::databaseDef(kind).fileName).isFile())
            missing << store::databaseDef(kind).fileName;
    if (!missing.isEmpty()) {
        m_err << QStringLiteral("V priečinku %1 chýba %2; nič sa nezmenilo.\n")
                     .arg(quote(shown(source)), missing.join(QStringLiteral(", ")));
        return Failed;
    }
    // Canonical paths resolve links and "..", so the program's own folder is recognised under
    // another spelling too. If the Data folder does not exist yet its canonical path is empty,
    // which cannot equal that of the existing source. Without this check --force would replace the
    // very files being read.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(dataFolder).canonicalFilePath()) {
        m_err << QStringLiteral("Priečinok %1 je priečinok Data samotného programu. Skopíruj "
                                "súbory staršej inštalácie do iného priečinka a prevezmi ich "
                                "odtiaľ; nič sa nezmenilo.\n")
                     .arg(quote(shown(source)));
        return Failed;
    }
    if (!readyForData(dataFolder, force))
        return Failed;

    m_out << QStringLiteral("Zdroj: %1\nCieľ: %2\n").arg(shown(source), shown(dataFolder));
    // Every new file under a temporary name first; nothing replaced before all are checked.
    std::vector<Prepared> prepared;
    // Removes what has been registered so far. A temporary file not yet in prepared has to be
    // removed where it was made, as the text file loop does.
    auto discard = [&] {
        for (const Prepared& p : prepared)
            QFile::remove(p.temp);
    };
    std::vector<std::pair<QString, qint64>> counts;
    int refusedTotal = 0;
    try {
        for (DbKind kind : kKinds) {
            const store::DatabaseDef& def = store::databaseDef(kind);
            const QString from = source + def.fileName;
            const QString target = dataFolder + def.fileName;
            const QString temp = tempName(target);
            // The source is opened before the temporary file is created, so an unreadable source
            // leaves no new file for its kind.
            const auto in = store::openForeignDatabase(from, kind);
            store::createDatabaseFile(kind, temp);
            // Registered as soon as it exists, so an exception in the copy or the checks below
            // gets it removed.
            prepared.push_back({temp, target});
            TableReport r;
            {
                // The enclosing braces close the new database before the file is flushed, and so
                // also before it is renamed.
                Database out(temp, kind, Database::Mode::Library);
                r = copyTable(*in, out, kind);
                out.analyze();
                const int stored = out.scalar(QStringLiteral("SELECT count(*) FROM ") +
                                              quotedName(def.tables.front().name))
                                       .toInt();
                // Two separate checks: the table holds as many rows as were reported written, and
                // no row read is unaccounted for. 100 read, 97 written and 3 refused with 97
                // stored passes; 96 stored stops the run while the old files are still in place.
                if (stored != r.written || r.read != r.written + int(r.refused.size()))
                    throw store::StoreError(temp, QStringLiteral("counts disagree"));
            }
            // The contents must reach the disk before the rename; otherwise a power failure could
            // leave the final name on an incomplete file with the old one already gone.
            if (!store::syncFile(temp))
                throw store::StoreError(temp, QStringLiteral("cannot be flushed to the disk"));
            m_out << QStringLiteral(
                         "%1 (%2, %3): prečítaných %4, zapísaných %5, neprevzatých %6.\n")
                         .arg(r.table, def.fileName, formatName(store::fileFormat(from)))
                         .arg(r.read)
                         .arg(r.written)
                         .arg(r.refused.size());
            for (const QString& line : r.refused)
                m_out << QStringLiteral("  ") << line << u'\n';
            for (const QString& f : r.ignoredFields)
                m_out << QStringLiteral("  pole %1 sa neprenáša: program ho nepozná.\n").arg(f);
            // The number written and not the number read, since the final check can find only the
            // accepted records.
            counts.emplace_back(r.table, r.written);
            refusedTotal += int(r.refused.size());
        }
        for (const QString& name : textFiles()) {
            const QString from = source + name;
            // A missing text file is no error. Nothing is prepared for it, so a file of that name
            // already in the Data folder stays as it is.
            if (!QFileInfo(from).isFile()) {
                m_out << QStringLiteral("Súbor %1 v zdroji nie je.\n").arg(name);
                continue;
            }
            const QString target = dataFolder + name;
            const QString temp = tempName(target);
            // The file is not in prepared yet, so it is removed by hand before the exception;
            // discard would not know of it.
            if (!QFile::copy(from, temp) || !store::syncFile(temp)) {
                QFile::remove(temp);
                throw store::StoreError(from, QStringLiteral("cannot be copied"));
            }
            // QFile::copy carries the permissions over, so a file from a read-only source would
            // arrive read-only too. The owner's read and write rights are added and the others
            // kept.
            QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::ReadOwner |
                                            QFileDevice::WriteOwner);
            prepared.push_back({temp, target});
            m_out << QStringLiteral("Súbor %1 prevzatý.\n").arg(name);
        }
    } catch (...) {
        discard();
        throw;
    }
    if (const int failed = installFiles(prepared, dataFolder, counts); failed != Ok)
        return failed;
    // Refused records do not count as a failure: the exit code stays 0 and this line points to the
    // reasons printed with their tables.
    if (refusedTotal > 0)
        m_out << QStringLiteral("Neprevzatých záznamov: %1, dôvody sú uvedené vyššie.\n")
                     .arg(refusedTotal);
    return Ok;
}

namespace {

// The library's three tables on one server connection (one transaction spans them).
struct ServerTables
{
    // Declared before the databases, so it is destroyed after them.
    std::shared_ptr<store::ServerConnection> connection;
    std::unique_ptr<Database> db[3];
};

// What a record count means in a message: "Knihy 12, Uzivatelia 3".
QString countsText(const std::vector<std::pair<QString, qint64>>& counts)
{
    QStringList parts;
    for (const auto& [table, n] : counts)
        parts << QStringLiteral("%1 %2").arg(table).arg(n);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Creates the program's tables on the server. It takes no --force, and existing tables are a
// refusal rather than something to replace.
int Migration::initServer(const QString& connection)
{
    const auto server = serverlogin::connect(connection, m_err);
    if (!server)
        return Failed;
    try {
        store::createServerSchema(*server);
    } catch (const store::StoreError& e) {
        // Server faults go up to run, which has the texts for them; only the refusal explained
        // below is handled here.
        if (e.serverFault() != Fault::None)
            throw;
        // The one refusal without a server fault: the version table stands there already.
        m_err << QStringLiteral("Databáza na serveri už tabuľky knižnice má; nič sa "
                                "nezmenilo.\n");
        return Failed;
    }
    m_out << QStringLiteral("Na serveri sú pripravené tabuľky knižnice (verzia %1).\n")
                 .arg(store::kServerSchemaVersion);
    return Ok;
}

// Copies the Data folder to the server. Everything that can be checked or read beforehand comes
// first: the databases present, the records already on the server and the contents of the text
// files. replaceServerRecords is the only step here that replaces records.
int Migration::toServer(const QString& connection, const QString& programFolder, bool force)
{
    const QString dataFolder =
        QDir(programFolder).absoluteFilePath(QStringLiteral("Data")) + QLatin1Char('/');
    // Looked for before connecting, so a missing database ends the run without a login to the
    // server.
    QStringList missing;
    for (DbKind kind : kKinds)
        if (!QFileInfo(dataFolder + store::databaseDef(kind).fileName).isFile())
            missing << store::databaseDef(kind).fileName;
    if (!missing.isEmpty()) {
        m_err << QStringLiteral("V priečinku %1 chýba %2; nič sa nezmenilo.\n")
                     .arg(quote(shown(dataFolder)), missing.join(QStringLiteral(", ")));
        return Failed;
    }
    ServerTables server;
    server.connection = serverlogin::connect(connection, m_err);
    if (!server.connection)
        return Failed;
    std::unique_ptr<Database> source[3];
    for (int i = 0; i < 3; ++i) {
        server.db[i] = std::make_unique<Database>(server.connection, kKinds[i]);
        source[i] = std::make_unique<Database>(dataFolder + store::databaseDef(kKinds[i]).fileName,
                                               kKinds[i]);
    }
    // Unlike occupied, this goes through the three tables and names each one that has records, so
    // the user sees the extent of what --force would replace.
    QStringList full;
    for (int i = 0; i < 3; ++i)
        if (const qint64 n = store::countRecords(*server.db[i], kKinds[i]); n > 0)
            full << QStringLiteral("tabuľka %1 má %2 záznamov")
                        .arg(store::tableDef(kKinds[i]).name)
                        .arg(n);
    if (!full.isEmpty() && !force) {
        m_err << QStringLiteral("Na serveri %1 už sú údaje: %2. Prepísať ich dovolí voľba "
                                "--force; nič sa nezmenilo.\n")
                     .arg(quote(connection), full.join(QStringLiteral(", ")));
        return Failed;
    }
    store::TextFiles files;
    for (const QString& name : serverTextFiles()) {
        QFile f(dataFolder + name);
        // A missing file simply gets no entry in files, which the report at the end uses to tell
        // copied files from absent ones. A file that exists but cannot be read stops the run
        // instead, while the server is still untouched.
        if (!f.exists())
            continue;
        if (!f.open(QIODevice::ReadOnly)) {
            m_err << QStringLiteral("Súbor %1 sa nedá prečítať; nič sa nezmenilo.\n")
                         .arg(quote(shown(f.fileName())));
            return Failed;
        }
        files[name] = f.readAll();
    }

    m_out
        << QStringLiteral("Zdroj: %1\nCieľ: server %2\n").arg(shown(dataFolder), quote(connection));
    std::array<qint64, 3> counts{};
    try {
        // Everything in one transaction: another workstation sees all of it or nothing.
        counts = store::replaceServerRecords(
            {server.db[0].get(), server.db[1].get(), server.db[2].get()},
            {source[0].get(), source[1].get(), source[2].get()}, files);
    } catch (const store::StoreError& e) {
        // Server faults are left to run. An error without one is a failed comparison, and its
        // file() then carries a table or text file name; looking that name up in files decides
        // which of the two words the message uses.
        if (e.serverFault() != Fault::None)
            throw;
        m_err << QStringLiteral("Kontrola zlyhala: %1 %2 sa na serveri nezhoduje s priečinkom. "
                                "Nič sa nezmenilo.\n")
                     .arg(files.count(e.file()) ? QStringLiteral("súbor")
                                                : QStringLiteral("tabuľka"),
                          e.file());
        return Failed;
    }
    std::vector<std::pair<QString, qint64>> agreed;
    for (size_t i = 0; i < 3; ++i) {
        const store::DatabaseDef& def = store::databaseDef(kKinds[i]);
        m_out << QStringLiteral("%1 (%2): skopírovaných %3.\n")
                     .arg(def.tables.front().name, def.fileName)
                     .arg(counts[i]);
        agreed.emplace_back(def.tables.front().name, counts[i]);
    }
    for (const QString& name : serverTextFiles())
        m_out << (files.count(name) ? QStringLiteral("Súbor %1 skopírovaný.\n")
                                    : QStringLiteral("Súbor %1 v priečinku nie je.\n"))
                     .arg(name);
    m_out << QStringLiteral("Kontrola: počty súhlasia (%1).\n").arg(countsText(agreed));
    return Ok;
}

// Copies the server's records and text files into the Data folder, with the same temporary files
// and the same final step as migrate. The connection is made before the folder is prepared, so a
// failed login does not create Data.
int Migration::fromServer(const QString& connection, const QString& programFolder, bool force)
{
    const QString dataFolder =
        QDir(programFolder).absoluteFilePath(QStringLiteral("Data")) + QLatin1Char('/');
    ServerTables server;
    server.connection = serverlogin::connect(connection, m_err);
    if (!server.connection)
        return Failed;
    for (int i = 0; i < 3; ++i)
        server.db[i] = std::make_unique<Database>(server.connection, kKinds[i]);
    if (!readyForData(dataFolder, force))
        return Failed;

    m_out
        << QStringLiteral("Zdroj: server %1\nCieľ: %2\n").arg(quote(connection), shown(dataFolder));
    std::vector<Prepared> prepared;
    auto discard = [&] {
        for (const Prepared& p : prepared)
            QFile::remove(p.temp);
    };
    std::vector<std::pair<QString, qint64>> counts;
    store::TextFiles files;
    try {
        {
            // The three tables and the files as one moment of the server shows them.
            const store::ServerSnapshot snapshot(*server.connection,
                                                 store::tableDef(kKinds[0]).name);
            for (int i = 0; i < 3; ++i) {
                const DbKind kind = kKinds[i];
                const store::DatabaseDef& def = store::databaseDef(kind);
                const QString target = dataFolder + def.fileName;
                const QString temp = tempName(target);
                // The returned count is kept for installFiles, which compares it with the records
                // it finds in the finished file.
                const qint64 copied = store::copyIntoNewFile(*server.db[i], kind, temp);
                prepared.push_back({temp, target});
                m_out << QStringLiteral("%1 (%2): skopírovaných %3.\n")
                             .arg(def.tables.front().name, def.fileName)
                             .arg(copied);
                counts.emplace_back(def.tables.front().name, copied);
            }
            // Read while the snapshot still exists, so the texts belong to the same moment as the
            // tables. They are then held in memory, and writing them to disk below happens after
            // the snapshot has ended.
            files = store::readTextFiles(*server.db[0]);
        }
        for (const QString& name : serverTextFiles()) {
            const auto it = files.find(name);
            // As in migrate, a text file absent at the source leaves a local file of that name
            // untouched.
            if (it == files.end()) {
                m_out << QStringLiteral("Súbor %1 na serveri nie je.\n").arg(name);
                continue;
            }
            const QString target = dataFolder + name;
            const QString temp = tempName(target);
            QFile f(temp);
            // Success needs all three steps: a short write returns fewer bytes than the size, and
            // an error may show only when flush hands the buffered data to the system. The file is
            // closed before syncFile works on it by name.
            const bool ok = f.open(QIODevice::WriteOnly) &&
                            f.write(it->second) == it->second.size() && f.flush();
            f.close();
            if (!ok || !store::syncFile(temp)) {
                // Not registered in prepared at this point, so it has to be removed here.
                QFile::remove(temp);
                throw store::StoreError(target, QStringLiteral("cannot be written"));
            }
            prepared.push_back({temp, target});
            m_out << QStringLiteral("Súbor %1 skopírovaný.\n").arg(name);
        }
    } catch (...) {
        discard();
        throw;
    }
    // Reached only when all the files were written; until then the existing files in Data have not
    // been touched.
    return installFiles(prepared, dataFolder, counts);
}

} // namespace brelova::migrate
