/*
 * Reads the user tables of an Access (Jet) file whole into memory. JetFile::read checks header and
 * size first. On Unix, readIsolated then forks a child that runs libmdb, encodes the tables with
 * QDataStream and sends them through a pipe behind a one-letter tag; the parent collects the
 * bytes, reaps the child and decodes. Elsewhere, or when pipe or fork fails, readHere works
 * directly in the calling process. readHere walks the catalogue, readTable the rows of one table,
 * and fieldValue turns each cracked field into a QVariant.
 */
#include "store/JetFile.h"

#include "store/StoreError.h"

#include <QDataStream>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <mdbtools.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace brelova::store {

namespace {

// 128 bytes cover both the 100 that fileFormat asks of a SQLite file and Jet's version byte.
constexpr int kHeaderSize = 0x80;
constexpr int kVersionOffset = 0x14;
// Texts and memos come through a buffer of this size: a memo of 64,000 characters fits.
constexpr size_t kBindSize = 256 * 1024;
// Keeps the low 13 bits of a row's start, enough for an offset in a 2048- or 4096-byte page; the
// bits above are flags. 0x4f00 becomes 0x0f00.
constexpr int kOffsetMask = 0x1fff;
// A child that reads longer than this is taken to be looping on a damaged file: ten seconds,
// and one more for every megabyte (a healthy file reads at tens of megabytes a second).
int readTimeoutMs(qint64 fileSize)
{
    // A file of 5,000,000 bytes gets 10000 + 5000 = 15000 ms. The extra time is capped at 600000
    // ms, so the result never passes 610 seconds and fits an int.
    return int(10000 + qMin<qint64>(fileSize / 1000, 600000));
}
// The most the parent accepts from the child, 1 GiB, so that a damaged file cannot make it collect
// without end.
constexpr qint64 kMaxOutput = qint64(1) << 30;
constexpr quint32 kStreamMagic = 0x4A455431; // "JET1"

OpenError damaged(const QString& path, const QString& why)
{
    return OpenError(path, OpenError::Reason::Damaged, why);
}

// The header and size of a Jet file, checked before libmdb sees it: it trusts both.
FileFormat checkJetHeader(const QString& path)
{
    const QFileInfo info(path);
    // Folders are asked about first: isFile is false for them too, and they would be reported as
    // missing.
    if (info.isDir())
        throw OpenError(path, OpenError::Reason::Other, QStringLiteral("a folder, not a file"));
    if (!info.isFile())
        throw OpenError(path, OpenError::Reason::Missing, QStringLiteral("no such file"));
    const FileFormat format = fileFormat(path);
    if (!isJet(format))
        throw OpenError(path, OpenError::Reason::NotADatabase,
                        QStringLiteral("not an Access (Jet 3 or Jet 4) file"));
    const qint64 page = format == FileFormat::Jet3 ? 2048 : 4096;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw OpenError(path, OpenError::Reason::Other,
                        QStringLiteral("cannot read: ") + f.errorString());
    const qint64 size = f.size();
    // Pages count from zero, so page 2 needs three of them: at least 6144 bytes for Jet 3 and
    // 12288 for Jet 4.
    if (size % page != 0 || size < 3 * page)
        throw damaged(path, QStringLiteral("truncated: %1 bytes are no whole number of %2-byte "
                                           "pages")
                                .arg(size)
                                .arg(page));
    // Page 2 holds the definition of the catalogue table, where every table is found.
    if (!f.seek(2 * page) || f.read(2) != QByteArray("\x02\x01", 2))
        throw damaged(path, QStringLiteral("no catalogue table on page 2"));
    return format;
}

// Gives the type a column is announced with. fieldValue switches on the same libmdb codes to build
// the values, so change both together: an Integer column must carry qlonglong, a Real one double.
JetFile::Type typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL:
        return JetFile::Type::YesNo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return JetFile::Type::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return JetFile::Type::Real;
    case MDB_DATETIME:
        return JetFile::Type::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return JetFile::Type::Text;
    // MDB_BINARY and OLE objects both end here; fieldValue returns bytes for the first and null
    // for the second.
    default:
        return JetFile::Type::Binary;
    }
}

// Takes ownership of a string that libmdb allocated through GLib and frees it once copied. Null
// gives a null QString, and g_free accepts null.
QString takeText(char* s)
{
    const QString t = s ? QString::fromUtf8(s) : QString();
    g_free(s);
    return t;
}

// One value of the row that libmdb has just cracked into `f`; the row lies in mdb->pg_buf.
QVariant fieldValue(MdbHandle* mdb, MdbColumn* col, const MdbField& f, const QString& path)
{
    // A yes/no value lives in the row's null mask: set is yes.
    if (col->col_type == MDB_BOOL)
        return QVariant(qlonglong(f.is_null ? 0 : 1));
    if (f.is_null)
        return QVariant();
    const int start = f.start;
    const int size = f.siz;
    // Position and length come from the file, so they are held against the page size before
    // anything is read through them.
    if (start < 0 || size < 0 || start + size > mdb->fmt->pg_size)
        throw damaged(path, QStringLiteral("a field lies outside its page"));
    unsigned char* buf = mdb->pg_buf;
    // Called before each fixed-width read: with a field shorter than its type, the read would run
    // on into the bytes of its neighbour.
    auto need = [&](int n) {
        if (size < n)
            throw damaged(
                path, QStringLiteral("field %1 is too short").arg(QString::fromUtf8(col->name)));
    };
    switch (col->col_type) {
    case MDB_BYTE:
        need(1);
        return QVariant(qlonglong(buf[start]));
    case MDB_INT:
        need(2);
        // Signed and little-endian whatever the host's byte order: the bytes FF FF give -1.
        return QVariant(qlonglong(qFromLittleEndian<qint16>(buf + start)));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        need(4);
        return QVariant(qlonglong(qFromLittleEndian<qint32>(buf + start)));
    case MDB_FLOAT:
        need(4);
        return QVariant(double(mdb_get_single(buf, start)));
    case MDB_DOUBLE:
        need(8);
        return QVariant(mdb_get_double(buf, start));
    case MDB_MONEY:
        need(8); // a whole number of ten-thousandths
        // A stored 125000 gives 12.5.
        return QVariant(double(qFromLittleEndian<qint64>(buf + start)) / 10000.0);
    case MDB_NUMERIC:
        need(17);
        // libmdb writes the decimal out as text by the column's scale, and the text is parsed into
        // a double, so digits beyond a double's precision are lost.
        return QVariant(
            takeText(mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec)).toDouble());
    case MDB_DATETIME:
        need(8);
        // A date outside the supported years becomes null and does not fail the file.
        return JetFile::dateText(mdb_get_double(buf, start));
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        // A replication ID has a fixed length; texts and memos vary, so their size is passed on
        // instead.
        if (col->col_type == MDB_REPID)
            need(16);
        return QVariant(takeText(mdb_col_to_string(mdb, buf, start, col->col_type, size)));
    case MDB_BINARY:
        return QVariant(QByteArray(reinterpret_cast<const char*>(buf + start), size));
    default:
        // OLE objects (pictures, documents) are no values this program knows.
        return QVariant();
    }
}

// The reading itself, in whichever process runs it.
JetFile::Table readTable(MdbHandle* mdb, MdbCatalogEntry* entry, const QString& path)
{
    JetFile::Table out;
    out.name = QString::fromUtf8(entry->object_name);
    MdbTableDef* t = mdb_read_table(entry);
    if (!t)
        throw damaged(path, QStringLiteral("table %1 cannot be read").arg(out.name));
    // Releases the definition on every way out, the throws below included.
    struct Free
    {
        MdbTableDef* t;
        ~Free() { mdb_free_tabledef(t); }
    } guard{t};
    // The arrays below are sized by this column count, so it is checked before they are built.
    if (!mdb_read_columns(t) || t->num_cols == 0 || t->num_cols > MDB_MAX_COLS)
        throw damaged(path, QStringLiteral("the fields of table %1 cannot be read").arg(out.name));
    std::vector<MdbColumn*> cols;
    for (unsigned c = 0; c < t->num_cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
        cols.push_back(col);
        out.columns.push_back({QString::fromUtf8(col->name), typeOf(col->col_type)});
    }
    std::vector<MdbField> fields(t->num_cols);
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        // libmdb hands over texts, not absence: crack the row again for its null mask.
        int start = 0;
        size_t len = 0;
        // mdb_fetch_row has already moved cur_row past the row it delivered, so that row is
        // cur_row - 1. A count of zero would ask for row -1.
        if (t->cur_row == 0 || mdb_find_row(mdb, int(t->cur_row) - 1, &start, &len) != 0)
            throw damaged(path, QStringLiteral("a row of table %1 is torn").arg(out.name));
        if (mdb_crack_row(t, start & kOffsetMask, len, fields.data()) < 0)
            throw damaged(path, QStringLiteral("a row of table %1 is torn").arg(out.name));
        QVariantList row;
        row.resize(qsizetype(cols.size()));
        for (const MdbField& f : fields) {
            // The slot is taken from colnum, not from the loop's position, so a value lands under
            // its own column whatever the order of the array. The number is checked before it
            // indexes row and cols.
            if (f.colnum < 0 || size_t(f.colnum) >= cols.size())
                throw damaged(path, QStringLiteral("a row of table %1 is torn").arg(out.name));
            row[f.colnum] = fieldValue(mdb, cols[size_t(f.colnum)], f, path);
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace

// A friend of JetFile, so that it can use the private default constructor and fill m_format and
// m_tables directly.
struct JetDecoder
{
    // Runs libmdb in the calling process, so a crash there ends that process; readIsolated
    // therefore calls it within the child. Names and values are copied out, so the result does not
    // depend on the handle, which is closed on return.
    static JetFile readHere(const QString& path, FileFormat format)
    {
        // libmdb decodes Jet 3 texts by this setting, read when the file is opened; the
        // family's files are Central European whatever code page their header names.
        qputenv("MDB_JET3_CHARSET", "CP1250");
        // takeText and the name conversions expect UTF-8. Both settings last as long as the
        // process: they vanish with a child, but stay in the program's environment after a direct
        // call.
        qputenv("MDBICONV", "UTF-8");
        const QByteArray native = QFile::encodeName(path);
        MdbHandle* mdb = mdb_open(native.constData(), MDB_NOFLAGS);
        if (!mdb)
            throw damaged(path, QStringLiteral("libmdb cannot open it"));
        struct Close
        {
            MdbHandle* mdb;
            ~Close() { mdb_close(mdb); }
        } guard{mdb};
        // checkJetHeader looked at the file through an opening of its own, so the file may have
        // been replaced since. Both must agree on whether it is Jet 3.
        if ((format == FileFormat::Jet3) != (mdb->f->jet_version == MDB_VER_JET3))
            throw damaged(path, QStringLiteral("the Jet version changed while reading"));
        mdb_set_bind_size(mdb, kBindSize);
        if (!mdb_read_catalog(mdb, MDB_TABLE))
            throw damaged(path, QStringLiteral("the catalogue cannot be read"));
        JetFile file;
        file.m_format = format;
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            // The catalogue also lists Jet's own system tables, which are passed over.
            if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
                continue;
            file.m_tables.push_back(readTable(mdb, entry, path));
        }
        return file;
    }

    // Writes the magic, the format and the table count, then each table's name, columns and rows,
    // both lists preceded by their counts, and the magic again. decode reads the same fields in
    // the same widths and order, so the two must change together.
    static QByteArray encode(const JetFile& file)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << kStreamMagic << qint32(file.m_format) << quint32(file.m_tables.size());
        for (const JetFile::Table& t : file.m_tables) {
            out << t.name << quint32(t.columns.size());
            for (const JetFile::Column& c : t.columns)
                out << c.name << qint32(c.type);
            out << quint32(t.rows.size());
            for (const QVariantList& r : t.rows)
                out << r;
        }
        out << kStreamMagic;
        return bytes;
    }

    static JetFile decode(const QByteArray& bytes, const QString& path)
    {
        QDataStream in(bytes);
        quint32 magic = 0, tables = 0;
        qint32 format = 0;
        in >> magic >> format >> tables;
        auto broken = [&] { return damaged(path, QStringLiteral("the reader's output is torn")); };
        if (magic != kStreamMagic || in.status() != QDataStream::Ok)
            throw broken();
        JetFile file;
        file.m_format = FileFormat(format);
        // Each loop also watches the stream's status, so a count that is too high stops at the
        // first failed read and does not run to its end.
        for (quint32 i = 0; i < tables && in.status() == QDataStream::Ok; ++i) {
            JetFile::Table t;
            quint32 columns = 0, rows = 0;
            in >> t.name >> columns;
            for (quint32 c = 0; c < columns && in.status() == QDataStream::Ok; ++c) {
                JetFile::Column col;
                qint32 type = 0;
                in >> col.name >> type;
                col.type = JetFile::Type(type);
                t.columns.push_back(col);
            }
            in >> rows;
            for (quint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
                QVariantList row;
                in >> row;
                // Keeps the rule of one value per column, on which lookups by columnIndex depend.
                if (row.size() != qsizetype(t.columns.size()))
                    throw broken();
                t.rows.push_back(std::move(row));
            }
            file.m_tables.push_back(std::move(t));
        }
        in >> magic;
        // The closing magic must follow the last table directly; a shortened or shifted stream
        // fails here.
        if (in.status() != QDataStream::Ok || magic != kStreamMagic)
            throw broken();
        return file;
    }

#ifdef Q_OS_UNIX
    // Runs the reading in a child process and takes its result through a pipe.
    static JetFile readIsolated(const QString& path, FileFormat format)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return readHere(path, format);
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            // Without a child the file is still read, but a crash in libmdb is then a crash of the
            // program.
            return readHere(path, format);
        }
        // The child must leave through _exit alone. Returning or throwing from here would let it
        // run on as a second copy of the program, and a normal exit would run the handlers and
        // flush the buffers it inherited.
        if (pid == 0) {
            ::close(fds[0]);
            // libmdb's warnings about a damaged file are no output of the program.
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0)
                ::dup2(devNull, 2);
            QByteArray out;
            try {
                // The first byte tells the parent what follows: K for encoded tables, E for a
                // message in UTF-8. An exception cannot cross into the parent, so its text is sent
                // instead.
                out = QByteArray("K") + encode(readHere(path, format));
            } catch (const StoreError& e) {
                out = QByteArray("E") + e.message().toUtf8();
            } catch (...) {
                out = QByteArray("E") + "cannot be read";
            }
            const char* p = out.constData();
            qint64 left = out.size();
            // write may take only a part: if 65536 of 100000 bytes are taken, the next round sends
            // the remaining 34464.
            while (left > 0) {
                const ssize_t n = ::write(fds[1], p, size_t(left));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    ::_exit(3);
                p += n;
                left -= n;
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        QByteArray data;
        bool timedOut = false;
        const int timeoutMs = readTimeoutMs(QFileInfo(path).size());
        QElapsedTimer clock;
        clock.start();
        char buf[65536];
        // The pipe is emptied before the child is waited for. It holds a limited amount, so a
        // child with a large result would block in write and never exit.
        for (;;) {
            // Counted from the start, so the limit covers the whole reading and also stops a child
            // that keeps sending in small pieces.
            const int waitMs = timeoutMs - int(clock.elapsed());
            if (waitMs <= 0) {
                timedOut = true;
                break;
            }
            pollfd pfd{fds[0], POLLIN, 0};
            const int r = ::poll(&pfd, 1, waitMs);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                timedOut = r == 0;
                break;
            }
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means end of output. It can arrive because the parent closed its own copy of
            // the write end above; otherwise the pipe would stay open.
            if (n <= 0)
                break;
            data.append(buf, n);
            if (data.size() > kMaxOutput) {
                // Too much output shares this flag with the timeout: in both cases the child is
                // killed and the result dropped.
                timedOut = true;
                break;
            }
        }
        ::close(fds[0]);
        // Must come before waitpid, which would otherwise wait for a child that may never finish.
        if (timedOut)
            ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (timedOut)
            throw damaged(path, QStringLiteral("the reader did not finish"));
        // A crash ends the child by a signal, so WIFEXITED is false. Status 3 means it could not
        // write its result.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw damaged(path, QStringLiteral("the reader failed on it"));
        if (data.startsWith('E'))
            throw damaged(path, QString::fromUtf8(data.mid(1)));
        if (!data.startsWith('K'))
            throw damaged(path, QStringLiteral("the reader gave nothing"));
        return decode(data.mid(1), path);
    }

#endif
};

FileFormat fileFormat(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileFormat::Other;
    const QByteArray head = f.read(kHeaderSize);
    // The lengths are given because a plain literal would end at its first zero byte, and the Jet
    // signature begins with one. Its 20 bytes end right before the version byte at 0x14.
    static const QByteArray sqlite("SQLite format 3\0", 16);
    static const QByteArray jet("\x00\x01\x00\x00Standard Jet DB\0", 20);
    if (head.size() >= 100 && head.startsWith(sqlite))
        return FileFormat::SQLite;
    if (head.size() > kVersionOffset && head.startsWith(jet)) {
        switch (head[kVersionOffset]) {
        case 0:
            return FileFormat::Jet3;
        case 1:
            return FileFormat::Jet4;
        default:
            break;
        }
    }
    return FileFormat::Other;
}

int JetFile::Table::columnIndex(const QString& column) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

JetFile JetFile::read(const QString& path)
{
    const FileFormat format = checkJetHeader(path);
#ifdef Q_OS_UNIX
    return JetDecoder::readIsolated(path, format);
#else
    return JetDecoder::readHere(path, format);
#endif
}

QStringList JetFile::tableNames() const
{
    QStringList names;
    for (const Table& t : m_tables)
        names << t.name;
    return names;
}

const JetFile::Table* JetFile::table(const QString& name) const
{
    // When names differ only in letter case, the first in catalogue order is returned.
    for (const Table& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

JetFile::Table* JetFile::table(const QString& name)
{
    // as_const selects the const overload; without it this method would call itself without end.
    // The object is not const here, so the caller may write through the result.
    return const_cast<Table*>(std::as_const(*this).table(name));
}

// Rejects NaN, infinities and far values first, since converting them to an integer is undefined.
// That test is a day wider than the permitted range on both sides; the year check further down
// draws the exact limit.
QVariant JetFile::dateText(double value)
{
    // Access keeps years 100 to 9999: days -657434 to 2958465.
    if (!std::isfinite(value) || value < -657435.0 || value > 2958466.0)
        return QVariant();
    // Before 1900 the whole days count back and the fraction still counts forward.
    double days = std::trunc(value);
    // 2.75 is day 2 and 0.75 * 86400 = 64800 seconds: 1.1.1900 18:00:00. -1.25 is day -1 and 21600
    // seconds: 29.12.1899 6:00:00.
    qint64 seconds = qRound64(std::fabs(value - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return QVariant();
    QString text = date.toString(QStringLiteral("d.M.yyyy"));
    // Midnight is left out, so 2.0 gives just 1.1.1900, the same as a date stored without a time.
    if (seconds != 0)
        text += u' ' + QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("H:mm:ss"));
    return QVariant(text);
}

} // namespace brelova::store
