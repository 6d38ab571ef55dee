/*
 * Runs SQL written for SQLite on a PostgreSQL server through libpq. open() checks the settings and
 * connects; run() then translates each statement, prepares it once per session, binds the values
 * and returns the result. The prepared names and the lock timeout belong to one server session, so
 * a reconnect must set up both anew. Before a statement or command goes out, a broken connection
 * is restored unless a transaction is open, and only work that changes nothing is tried a second
 * time. Errors leave as StoreError kinds carrying a ServerFault.
 */
#include "store/ServerConnection.h"

#include "store/Schema.h"
#include "store/StoreError.h"

#include <QSet>
#include <libpq-fe.h>
#include <vector>

namespace brelova::store {

namespace {

using Fault = StoreError::ServerFault;

// The names that callers may write unquoted: the server would fold them to lower case.
const QSet<QString>& schemaNames()
{
    // Built once from the three library databases plus the names listed here, and only read
    // afterwards. A name missing from the set reaches the server unquoted and is folded to lower
    // case, so a new mixed-case table or column must get in here. U-Z-I never matches, since
    // translate() splits words at the hyphen; SQL has to write it already quoted.
    static const QSet<QString> names = [] {
        QSet<QString> n{QStringLiteral("Subory"), QStringLiteral("Nazov"),
                        QStringLiteral("Obsah"),  QStringLiteral("Verzia"),
                        QStringLiteral("Zmeny"),  QStringLiteral("Tabulka"),
                        QStringLiteral("Pocet")};
        for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans})
            for (const TableDef& t : databaseDef(k).tables) {
                n.insert(t.name);
                for (const ColumnDef& c : t.columns)
                    n.insert(c.name);
            }
        return n;
    }();
    return names;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Maps the server's five-character error state to the kind of fault callers tell apart. The "08"
// test covers a whole class, so 08001 and 08006 both count as Lost. An empty state, as when there
// is no result at all, gives Other.
Fault faultOf(const QByteArray& state)
{
    if (state == "40001" || state == "40P01")
        return Fault::Serialization;
    if (state == "55P03" || state == "57014")
        return Fault::Busy;
    if (state == "53100")
        return Fault::Full;
    if (state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03")
        return Fault::Lost;
    if (state == "28P01" || state == "28000")
        return Fault::PasswordNeeded;
    return Fault::Other;
}

} // namespace

ServerConnection::Result::~Result()
{
    PQclear(m_res);
}

ServerConnection::Result& ServerConnection::Result::operator=(Result&& o) noexcept
{
    // Without this test a self-assignment would free the result and then keep the dangling
    // pointer. Clearing o.m_res leaves one owner, so PQclear runs once for each result.
    if (this != &o) {
        PQclear(m_res);
        m_res = o.m_res;
        o.m_res = nullptr;
    }
    return *this;
}

int ServerConnection::Result::rows() const
{
    return m_res ? PQntuples(m_res) : 0;
}

// Returns the text to show the user when the connection string must not be used, or an empty
// string when it may. It only parses the string and contacts no server.
QString ServerConnection::refusal(const QString& connection)
{
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(connection.toUtf8().constData(), &err);
    if (!opts) {
        PQfreemem(err);
        return QStringLiteral("Nastavenie spojenia so serverom (connection) sa nedá prečítať. "
                              "Oprav ho v súbore Databaza.inf.");
    }
    bool password = false;
    // The option array ends with a null keyword. Parsing fills in only what the string itself
    // says, so a password from the environment or the password file does not count here, nor does
    // an empty "password=".
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            password = true;
    PQconninfoFree(opts);
    if (password)
        return QStringLiteral("Nastavenie spojenia so serverom obsahuje heslo. Heslo do súboru "
                              "Databaza.inf nepatrí: odstráň ho odtiaľ a ulož ho do súboru hesiel "
                              "(.pgpass), alebo ho program vypýta pri prihlásení.");
    return QString();
}

std::shared_ptr<ServerConnection>
ServerConnection::open(const QString& connection, const QString& password, const QString& label)
{
    const QString refused = refusal(connection);
    if (!refused.isEmpty()) {
        OpenError e(label, OpenError::Reason::Other, refused);
        e.setServerFault(Fault::Other);
        throw e;
    }
    // If setUp() throws, this pointer destroys the half-made connection on the way out.
    std::shared_ptr<ServerConnection> c(new ServerConnection);
    c->m_connection = connection;
    c->m_password = password.toUtf8();
    c->setUp(label);
    return c;
}

void ServerConnection::setUp(const QString& file)
{
    const QByteArray conninfo = m_connection.toUtf8();
    // The string's own settings override the timeout; the encoding is the program's.
    std::vector<const char*> keys{"connect_timeout", "dbname", "client_encoding",
                                  "application_name"};
    // libpq expands the string given as dbname in place, and a later entry wins over an earlier
    // one. With "connect_timeout=3" in the string the timeout is 3 and not 10, while the encoding
    // and the password pushed below, standing after it, win over the string.
    std::vector<const char*> values{"10", conninfo.constData(), "UTF8", "brelova"};
    if (!m_password.isEmpty()) {
        keys.push_back("password");
        values.push_back(m_password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const QString msg = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()
                                   : QStringLiteral("out of memory");
        // Either the server asked for a password and none was at hand, or one was used and the
        // message speaks of it. A used password alone is no sign, as the connection may have
        // failed for another reason. All this must be read before PQfinish frees the connection.
        const bool needsPassword =
            m_conn &&
            (PQconnectionNeedsPassword(m_conn) ||
             (PQconnectionUsedPassword(m_conn) && msg.contains(QLatin1String("password"))));
        PQfinish(m_conn);
        // The destructor calls PQfinish as well; null makes that second call harmless.
        m_conn = nullptr;
        OpenError e(file, OpenError::Reason::Other, msg);
        e.setServerFault(needsPassword ? Fault::PasswordNeeded : Fault::Unreachable);
        throw e;
    }
    // The server's notices (a cascade, a skipped step) are nothing the user acts on.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    // A lock held by another workstation makes a statement fail as busy instead of waiting
    // for ever.
    Result r(
        PQexec(m_conn,
               QByteArray("SET lock_timeout = " + QByteArray::number(kLockTimeoutMs)).constData()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        fail(r.get(), QStringLiteral("SET lock_timeout"), file);
    m_prepared.clear();
}

ServerConnection::~ServerConnection()
{
    PQfinish(m_conn);
}

// Asks libpq for the session's real state instead of using m_txDepth. A transaction in which a
// statement failed still counts, because it stays open until it is rolled back. A broken
// connection gives false.
bool ServerConnection::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// Rewrites SQLite's dialect in one pass over the text: SELECT ID FROM main."Knihy" WHERE Typ = ?
// becomes SELECT "ID" FROM "Knihy" WHERE "Typ" = $1. Quoted parts are skipped first, so a question
// mark or a column name inside a literal stays untouched.
QByteArray ServerConnection::translate(const QString& sql, int* paramCount)
{
    const QSet<QString>& names = schemaNames();
    QString out;
    out.reserve(sql.size() + 32);
    int next = 0, highest = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A literal or a quoted name, copied whole ('' and "" stay inside it).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'?') {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            int number = ++next;
            if (j > i + 1)
                number = QStringView(sql).mid(i + 1, j - i - 1).toInt();
            // The highest number is kept, not the count of placeholders: a statement that uses ?1
            // twice takes one value.
            highest = std::max(highest, number);
            out += u'$' + QString::number(number);
            i = j;
        } else if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (word == QLatin1String("main") && j < n && sql[j] == u'.') {
                i = j + 1; // SQLite's name of the one file; the server has its own schema
                continue;
            }
            if (names.contains(word))
                out += u'"' + word + u'"';
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    if (paramCount)
        *paramCount = highest;
    return out.toUtf8();
}

// Never returns: each path throws. The caller's Result still owns res and frees it as the
// exception leaves.
void ServerConnection::fail(pg_result* res, const QString& what, const QString& file)
{
    const QByteArray state =
        res ? QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QByteArray();
    const QString msg =
        what + QStringLiteral(": ") +
        QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)).trimmed();
    // The state comes from the result, but a connection that broke while the statement ran often
    // leaves none. The connection's status therefore has the last word.
    Fault fault = faultOf(state);
    if (PQstatus(m_conn) != CONNECTION_OK)
        fault = Fault::Lost;
    if (state == "23505") {
        DuplicateKeyError e(file, msg);
        e.setServerFault(Fault::Other, state);
        throw e;
    }
    StoreError e(file, msg);
    e.setServerFault(fault, state);
    throw e;
}

void ServerConnection::reconnectIfBroken(const QString& file)
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    // A lost session takes its open transaction with it. Reconnecting silently here would let the
    // remaining statements run and commit without the earlier ones, so the caller must learn of
    // the loss and start over.
    if (m_txDepth > 0) {
        StoreError e(file, QStringLiteral("the connection to the server broke off"));
        e.setServerFault(Fault::Lost);
        throw e;
    }
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        StoreError e(file, QStringLiteral("cannot reconnect: ") +
                               QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        e.setServerFault(Fault::Lost);
        throw e;
    }
    // PQreset opens a new session with the same parameters. The old prepared statements do not
    // exist there and the lock timeout is back at its default, so both are renewed.
    m_prepared.clear();
    Result r(
        PQexec(m_conn,
               QByteArray("SET lock_timeout = " + QByteArray::number(kLockTimeoutMs)).constData()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        fail(r.get(), QStringLiteral("SET lock_timeout"), file);
}

// When the connection breaks, nobody knows whether the server had already carried out the
// statement. Repeating a change could therefore apply it twice; reading again does no harm. A
// statement the server refused over a working connection is not repeated either.
bool ServerConnection::worthRetrying(bool changesNothing) const
{
    return changesNothing && m_txDepth == 0 && PQstatus(m_conn) != CONNECTION_OK;
}

ServerConnection::Result ServerConnection::run(const QString& sql, const QVariantList& params,
                                               const QString& file)
{
    try {
        return runOnce(sql, params, file);
    } catch (const StoreError&) {
        // Only text that begins with SELECT, leading blanks aside, counts as changing nothing. The
        // second runOnce() reconnects first, and its error goes to the caller.
        if (!worthRetrying(sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)))
            throw;
    }
    return runOnce(sql, params, file);
}

ServerConnection::Result ServerConnection::runOnce(const QString& sql, const QVariantList& params,
                                                   const QString& file)
{
    reconnectIfBroken(file);
    auto it = m_prepared.constFind(sql);
    if (it == m_prepared.constEnd() && m_prepared.size() >= kMaxPrepared) {
        // Statements built with a varying number of values would pile up on the server.
        command("DEALLOCATE ALL", file);
        m_prepared.clear();
        // Clearing the hash invalidates the iterator, so it is set again before the test below.
        it = m_prepared.constEnd();
    }
    // The cache key is the untranslated text, so translation and preparation happen once per
    // distinct statement. A failed preparation is not stored, and the number has moved on, so the
    // next attempt uses a fresh name. No parameter types are given; the server infers them from
    // the statement.
    if (it == m_prepared.constEnd()) {
        Prepared p;
        const QByteArray text = translate(sql, &p.params);
        p.name = "s" + QByteArray::number(++m_statementNumber);
        Result r(PQprepare(m_conn, p.name.constData(), text.constData(), p.params, nullptr));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            fail(r.get(), sql, file);
        it = m_prepared.insert(sql, p);
    }
    // As SQLite binds them: a placeholder without a value is null, a value without a
    // placeholder is not used.
    const int n = it->params;
    // All vectors get their full size up front, because values keeps pointers into the elements of
    // bytes until the call below. A value skipped with continue leaves its pointer null, which the
    // server takes as NULL; params.value() gives an invalid QVariant past the end of the list,
    // with the same effect.
    std::vector<QByteArray> bytes(static_cast<size_t>(n));
    std::vector<const char*> values(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0), formats(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const QVariant v = params.value(i);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            continue;
        case QMetaType::Bool:
            // The server reads the digits 1 and 0 as input for integer and boolean columns alike.
            bytes[size_t(i)] = v.toBool() ? "1" : "0";
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits are enough for a double to come back exactly as it was.
            bytes[size_t(i)] = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            bytes[size_t(i)] = v.toByteArray();
            formats[size_t(i)] = 1; // the bytes as they are
            break;
        default:
            if (v.isNull())
                continue;
            bytes[size_t(i)] = v.toString().toUtf8();
            break;
        }
        values[size_t(i)] = bytes[size_t(i)].constData();
        lengths[size_t(i)] = int(bytes[size_t(i)].size());
    }
    // The last argument asks for results in text form, which is what Row parses.
    Result r(PQexecPrepared(m_conn, it->name.constData(), n, values.data(), lengths.data(),
                            formats.data(), 0));
    // A statement without a result set reports COMMAND_OK; a query reports TUPLES_OK even when it
    // finds no rows.
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(r.get(), sql, file);
    return r;
}

void ServerConnection::command(const char* sql, const QString& file)
{
    for (int attempt = 0;; ++attempt) {
        reconnectIfBroken(file);
        Result r(PQexec(m_conn, sql));
        if (PQresultStatus(r.get()) == PGRES_COMMAND_OK)
            return;
        // BEGIN alone gets a second attempt, as nothing has been done yet. A COMMIT cut off midway
        // may or may not have taken effect, so it is reported instead. The retry needs m_txDepth
        // to be still 0, so a transaction may be counted only after its BEGIN has succeeded.
        if (attempt > 0 || !worthRetrying(qstrncmp(sql, "BEGIN", 5) == 0))
            fail(r.get(), QString::fromUtf8(sql), file);
    }
}

// For places where an exception must not escape: the outcome is dropped and the result freed at
// once. With the connection gone there is nothing to send, since the server rolls back an open
// transaction when its session ends.
void ServerConnection::commandQuietly(const char* sql) noexcept
{
    if (PQstatus(m_conn) != CONNECTION_OK)
        return;
    PQclear(PQexec(m_conn, sql));
}

} // namespace brelova::store
