#pragma once

#include <QString>

namespace brelova {

// Where the library keeps its records, from Databaza.inf next to the program (Windows-1250,
// key=value lines): engine=sqlite (the files in Data, also without the file) or
// engine=postgresql with connection=<a libpq connection string>. A password never belongs in
// the file: the server's password comes from libpq's password file or is asked at login.
struct DatabaseSettings
{
    enum class Engine { Files, Server };
    Engine engine = Engine::Files;
    QString connection;
    // Set when the file is there but cannot be used: what is wrong, in Slovak.
    QString error;

    static QString path(const QString& programFolder);
    static DatabaseSettings read(const QString& programFolder);
};

} // namespace brelova
