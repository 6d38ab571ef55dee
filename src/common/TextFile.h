#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace brelova::store {
class DataFiles;
}

namespace brelova::textfile {

enum class LineEnds {
    CrLf,        // CR LF or LF ends a line
    CrLfOrLoneCr // also a lone CR (files written by other programs of the family)
};

struct ReadResult
{
    bool ok = false;   // false: the file does not exist or cannot be read
    QStringList lines; // without line ends
    QString error;     // why a file that is there cannot be read; empty when it is missing
};

// Reads a Windows-1250 text file. Empty lines are dropped unless keepEmpty. A missing line
// break after the last line is fine; a line break at the end does not add an empty line.
ReadResult read(const QString& path, bool keepEmpty = false, LineEnds ends = LineEnds::CrLf);

// A settings file of key=value lines, keys and values trimmed, in file order; lines without a
// key before '=' are skipped. Empty when the file does not exist or cannot be read.
QList<std::pair<QString, QString>> readKeyValues(const QString& path);

// The file's bytes as they are; nullopt when it does not exist or cannot be read.
std::optional<QByteArray> readBytes(const QString& path);
// The same lines as read() but undecoded, for rewriting a file without touching the bytes of
// its old lines. nullopt when the file does not exist or cannot be read.
std::optional<QList<QByteArray>> readRawLines(const QString& path, bool keepEmpty = false,
                                              LineEnds ends = LineEnds::CrLf);
// Splits bytes into lines as read() does.
QList<QByteArray> splitLines(const QByteArray& bytes, bool keepEmpty = false,
                             LineEnds ends = LineEnds::CrLf);

struct WriteResult
{
    bool ok = false;
    QString error;        // why not, for a message
    QString badCharacter; // set when a character cannot be written in Windows-1250
    explicit operator bool() const { return ok; }
};

// Replaces the file atomically with the lines, each followed by CR LF. The old file stays
// byte for byte as it was when anything fails (full disk, unencodable character).
WriteResult writeLines(const QString& path, const QStringList& lines);
// Replaces the file atomically with exactly this text (line breaks as given).
WriteResult writeText(const QString& path, const QString& text);
// Replaces the file atomically with exactly these bytes.
WriteResult writeBytes(const QString& path, const QByteArray& bytes);

// The same for one of the library's data files, by name, wherever the library keeps them;
// messages name the file as files.shownName() does.
ReadResult read(store::DataFiles& files, const QString& name, bool keepEmpty = false,
                LineEnds ends = LineEnds::CrLf);
QList<std::pair<QString, QString>> readKeyValues(store::DataFiles& files, const QString& name);
WriteResult writeLines(store::DataFiles& files, const QString& name, const QStringList& lines);
WriteResult writeText(store::DataFiles& files, const QString& name, const QString& text);
WriteResult writeBytes(store::DataFiles& files, const QString& name, const QByteArray& bytes);
// Creates the data file with this text when there is none; an existing one stays as it is.
WriteResult ensureText(store::DataFiles& files, const QString& name, const QString& text);
// A data file's change as a WriteResult, its failure naming the file as `shown`.
WriteResult fromStore(bool ok, const QString& why, const QString& shown);
// Lines of bytes as read() gives them.
QStringList decodeLines(const QByteArray& bytes, bool keepEmpty = false,
                        LineEnds ends = LineEnds::CrLf);
// Encodes lines as writeLines() writes them, each followed by CR LF; nullopt with the
// failure when a character cannot be written into the file that `shown` names.
std::optional<QByteArray> encodeLines(const QStringList& lines, const QString& shown,
                                      WriteResult* failure);

} // namespace brelova::textfile
