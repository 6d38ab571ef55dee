#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace brelova {

// The substitution table of the password scramble: every letter a-z and digit 0-9 has a code of
// a lower-case letter and a digit. The table is a setting (Hesla.inf next to the program) and
// must equal the one of the family's administration program that writes the passwords.
struct HeslaFile;

class Hesla
{
public:
    static constexpr int kKeyCount = 36;
    static QString fileName() { return QStringLiteral("Hesla.inf"); }

    // Reads a table file: 36 lines key=code (empty lines are skipped).
    static HeslaFile load(const QString& path);
    // The same from lines already read; nullopt and *error when they are not a valid table.
    static std::optional<Hesla> parse(const QStringList& lines, QString* error = nullptr);

    // Each letter a-z (either case) and digit becomes its code; every other character stays as
    // typed, so letters match regardless of case and other characters only in the same case.
    QString scramble(const QString& text) const;
    // The code of a key (a-z, 0-9), or an empty string for any other character.
    QString code(QChar key) const;

private:
    Hesla() = default;
    static int slot(QChar key);

    std::array<QString, kKeyCount> m_codes;
};

// What reading Hesla.inf gave.
struct HeslaFile
{
    std::optional<Hesla> table;
    bool missing = false; // no such file (otherwise `error` says what is wrong)
    QString error;        // Slovak, for a message
};

} // namespace brelova
