#pragma once

#include "common/TextFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace brelova::store {
class DataFiles;
class Database;
} // namespace brelova::store

namespace brelova::catalogue {

// The three numbering counters of new codes (books, CDs, periodicals) and their file id.inf of
// the data files: "ID0 = n", "ID1 = n", "ID2 = n", each line ended by CR LF, and one more line
// break. A counter line that is not a number (or one above kMax) makes the counters unusable
// until the file is mended: numbers are then neither drawn nor written back.
//
// The titles stored decide, the file follows them: a number is never drawn below the highest
// one stored under the counter's codes, and a new title's code is settled inside the write
// transaction that stores it (settle()), so two workstations, a crash before the file was
// written or a lost file cannot give one code twice.
class CodeCounters
{
public:
    enum Counter { Book = 0, Cd = 1, Periodical = 2 };
    // Twelve digits: far more than any library numbers, far from overflowing.
    static constexpr qint64 kMax = 999'999'999'999;

    explicit CodeCounters(store::DataFiles& files) : m_files(files) {}

    static QString fileName() { return QStringLiteral("id.inf"); }
    // The file as messages name it.
    QString shownName() const;

    // Creates the file with three zero counters when it does not exist, then reads it.
    // False when the counters cannot be used; problem() then says why and how to mend it.
    bool load();
    bool valid() const { return m_valid; }
    QString problem() const { return m_problem; }

    qint64 value(int counter) const { return m_values[size_t(counter)]; }
    // The next number of a counter (the counter goes up by one).
    qint64 draw(int counter);
    // Gives back the last number drawn (the counter goes down by one).
    void giveBack(int counter);

    // The record field a counter's codes go into, and the type digits its codes begin with
    // (book numbers are shared by "Kniha" 0-17 and "Kniha + CD" 1-17).
    static QString field(int counter);
    static QString typeDigits(int counter);
    // The highest number stored in the titles under each counter's codes, 0 without one: one
    // scan of the three code columns. Throws StoreError.
    static std::array<qint64, 3> highestStored(store::Database& titles);
    // A counter below the highest number stored goes up to it. Throws StoreError.
    void catchUp(store::Database& titles, int counter);
    // The number a new title's code of this counter gets, inside the write transaction that
    // stores it: `shown` unless a stored title or the file (read again) has reached it, then
    // the next free one. The counter follows. nullopt above kMax. Throws StoreError.
    std::optional<qint64> settle(store::Database& titles, int counter, qint64 shown);

    // Rewrites the file with the current counters in one update; a counter that the file, read
    // again, holds higher (another workstation) keeps that value.
    textfile::WriteResult save();
    // The file's text for these counters.
    static QString fileText(const std::array<qint64, 3>& values);

private:
    // The counters in the file as it is now; nullopt when it cannot be used.
    std::optional<std::array<qint64, 3>> readFile(QString* problem) const;
    // The counters in the file's lines (empty ones kept); nullopt when they cannot be used.
    std::optional<std::array<qint64, 3>> parse(const QStringList& lines, QString* problem) const;
    QString howToMend() const;
    // highestStored(), scanned again only when the file's content may have changed.
    qint64 highest(store::Database& titles, int counter);

    store::DataFiles& m_files;
    std::array<qint64, 3> m_values{0, 0, 0};
    bool m_valid = false;
    QString m_problem;
    const store::Database* m_scanned = nullptr;
    quint64 m_scannedStamp = 0;
    std::array<qint64, 3> m_highest{0, 0, 0};
};

} // namespace brelova::catalogue
