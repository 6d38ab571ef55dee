/*
 * Turns the key=value lines of Databaza.inf into an engine choice and a connection string. The
 * engine changes to Server only once its name is recognised, and each problem ends the reading
 * with a sentence in error, so a caller must look at error before relying on engine.
 */
#include "common/DatabaseSettings.h"

#include "common/TextFile.h"
#include "store/ServerConnection.h"

#include <QFileInfo>

namespace brelova {

namespace {

const QString kEngine = QStringLiteral("engine");
const QString kConnection = QStringLiteral("connection");

} // namespace

QString DatabaseSettings::path(const QString& programFolder)
{
    // No separator is added, so programFolder must end with one: "C:/App/" gives
    // "C:/App/Databaza.inf".
    return programFolder + QStringLiteral("Databaza.inf");
}

DatabaseSettings DatabaseSettings::read(const QString& programFolder)
{
    DatabaseSettings s;
    const QString file = path(programFolder);
    if (!QFileInfo::exists(file))
        return s;
    if (!textfile::readBytes(file)) {
        s.error = QStringLiteral("Súbor Databaza.inf sa nedá prečítať.");
        return s;
    }
    QString engine;
    for (const auto& [key, value] : textfile::readKeyValues(file)) {
        if (key.compare(kEngine, Qt::CaseInsensitive) == 0)
            engine = value;
        else if (key.compare(kConnection, Qt::CaseInsensitive) == 0)
            s.connection = value;
    }
    // A connection without an engine line still means Files, and the connection is then left
    // unchecked.
    if (engine.isEmpty() || engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return s;
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0) {
        s.error = QStringLiteral("V súbore Databaza.inf je neznámy druh databázy „") + engine +
                  QStringLiteral("“. Napíš engine=sqlite alebo engine=postgresql.");
        return s;
    }
    s.engine = Engine::Server;
    // From here on engine is already Server, even when error gets set.
    if (s.connection.trimmed().isEmpty()) {
        s.error = QStringLiteral("V súbore Databaza.inf chýba spojenie so serverom "
                                 "(connection=...).");
        return s;
    }
    s.error = store::ServerConnection::refusal(s.connection);
    return s;
}

} // namespace brelova
