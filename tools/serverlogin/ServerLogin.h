#pragma once

#include <QString>
#include <QTextStream>
#include <memory>

namespace brelova::store {
class ServerConnection;
class StoreError;
} // namespace brelova::store

namespace brelova::serverlogin {

// Opens the connection a tool's --connection names. A password never stands in the string: it
// comes from libpq's password file (~/.pgpass, PGPASSFILE), or is asked on the terminal when
// the server wants one, and is kept in memory only. On failure writes the Slovak reason to
// `err` and returns null.
std::shared_ptr<store::ServerConnection> connect(const QString& connection, QTextStream& err);

// A store failure on the server in Slovak, for a tool's error output: why the server could not
// be reached or used. `connection` is named as the user gave it.
QString failureText(const store::StoreError& e, const QString& connection);

} // namespace brelova::serverlogin
