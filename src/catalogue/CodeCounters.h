#pragma once

#include "common/TextFile.h"

#include <QString>
#include <array>

namespace brelova::catalogue {

// The three numbering counters of new codes (books, CDs, periodicals) and their file in the
// data folder: "ID0 = n", "ID1 = n", "ID2 = n", each line ended by CR LF, and one more line
// break. A counter line that is not a number makes the counters unusable until the file is
// mended: numbers are then neither drawn nor written back.
class CodeCounters
{
public:
    enum Counter { Book = 0, Cd = 1, Periodical = 2 };

    explicit CodeCounters(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // Creates the file with three zero counters when it does not exist, then reads it.
    // False when the counters cannot be used; problem() then says why and how to mend it.
    bool load();
    bool valid() const { return m_valid; }
    QString problem() const { return m_problem; }

    int value(int counter) const { return m_values[size_t(counter)]; }
    // The next number of a counter (the counter goes up by one).
    int draw(int counter);
    // Gives back the last number drawn (the counter goes down by one).
    void giveBack(int counter);

    // Rewrites the file with the current counters.
    textfile::WriteResult save() const;
    // The file's text for these counters.
    static QString fileText(const std::array<int, 3>& values);

private:
    QString m_path;
    std::array<int, 3> m_values{0, 0, 0};
    bool m_valid = false;
    QString m_problem;
};

} // namespace brelova::catalogue
