/*
 * Checks how the program starts when its settings file places the library on a PostgreSQL server.
 * The first test reads the settings directly; the others write the file, build the main window and
 * call startUp(), which reports failure by returning false and showing a message. Settings and
 * dialog answers must be in place before that call, since startUp() uses them as it runs. Only the
 * last test needs a running server.
 */
#include "AppFixture.h"

#include "common/Cp1250.h"
#include "common/DatabaseSettings.h"
#include "store/StoreError.h"
#include "support/TestServer.h"

#include <QFileInfo>
#include <QUuid>

namespace brelova::test {
namespace {

// The ending shared by the messages of a failed start.
const QString kBack = QStringLiteral("\r\n\r\nProgram sa vráti k prihláseniu.");

class ServerStartUp : public AppTest
{
protected:
    // Pass only text that code page 1250 can hold, since the result of tryEncode is dereferenced
    // at once.
    void writeSettings(const QString& text)
    {
        writeBytes(DatabaseSettings::path(folder.path()), *cp1250::tryEncode(text));
    }
    // Used after a failed start and after a successful one: in neither case may local library
    // files appear beside the server.
    bool noLibraryFiles() const
    {
        for (const char* name : {"Knihy.mdb", "KnUziv.mdb", "KnVyp.mdb"})
            if (QFileInfo::exists(folder.dataFile(QLatin1String(name))))
                return false;
        return true;
    }
};

TEST_F(ServerStartUp, TheSettingsFileChoosesTheEngine)
{
    using E = DatabaseSettings::Engine;
    struct Case
    {
        QString file; // empty: no file at all
        E engine;
        QString connection;
        bool refused;
    };
    // Key and engine name ignore case, spaces around the first '=' are dropped, and later '='
    // signs belong to the value. A refused file still yields values: a password leaves the engine
    // at Server with the connection filled, an unknown engine gives Files. A caller therefore has
    // to look at the error before the engine.
    const Case cases[] = {
        {QString(), E::Files, QString(), false},
        {QStringLiteral("engine=sqlite\r\n"), E::Files, QString(), false},
        {QStringLiteral("Engine = PostgreSQL\r\nconnection = host=kniznica dbname=brelova\r\n"),
         E::Server, QStringLiteral("host=kniznica dbname=brelova"), false},
        {QStringLiteral("engine=postgresql\r\nconnection=host=kniznica password=tajne\r\n"),
         E::Server, QStringLiteral("host=kniznica password=tajne"), true},
        {QStringLiteral("engine=postgresql\r\n"), E::Server, QString(), true},
        {QStringLiteral("engine=access\r\n"), E::Files, QString(), true},
    };
    for (const Case& c : cases) {
        QFile::remove(DatabaseSettings::path(folder.path()));
        // Tests for null, not for empty: an empty but non-null text would write an empty file.
        if (!c.file.isNull())
            writeSettings(c.file);
        const DatabaseSettings s = DatabaseSettings::read(folder.path());
        EXPECT_EQ(s.engine, c.engine) << qPrintable(c.file);
        EXPECT_EQ(s.connection, c.connection) << qPrintable(c.file);
        EXPECT_EQ(!s.error.isEmpty(), c.refused) << qPrintable(c.file);
    }
}

TEST_F(ServerStartUp, AnUnreachableServerIsToldAndTheLoginComesBack)
{
    // A host beginning with '/' is a socket directory to libpq. The random part makes sure that
    // none exists there, and the timeout limits the wait.
    writeSettings(QStringLiteral("engine=postgresql\r\nconnection=host=/tmp/brelova-nikto-%1 "
                                 "dbname=brelova connect_timeout=2\r\n")
                      .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0],
              QStringLiteral("Server s databázou knižnice nie je dostupný. Skontroluj, či server "
                             "beží a či je počítač pripojený do siete (spojenie je v súbore "
                             "Databaza.inf).") +
                  kBack);
    EXPECT_TRUE(noLibraryFiles()) << "no files made in place of the server";
}

TEST_F(ServerStartUp, APasswordInTheSettingsIsRefusedBeforeAnyConnection)
{
    writeSettings(QStringLiteral("engine=postgresql\r\nconnection=host=kniznica password=x\r\n"));
    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(
        QStringLiteral("Nastavenie spojenia so serverom obsahuje heslo.")));
    EXPECT_TRUE(dialogs.messages()[0].endsWith(kBack));
}

TEST_F(ServerStartUp, TheLibraryOpensOnTheServerAndTheAskedPasswordIsKeptForTheNextLogin)
{
    BRELOVA_REQUIRE_SERVER(server);
    // Roles belong to the whole PostgreSQL server, not to a schema, so one may be left from an
    // earlier run. Creating it then fails and the password is set on the existing role instead.
    const QString role = QStringLiteral("brelova_heslo");
    try {
        server->run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Kniha-2003'").arg(role));
    } catch (const store::StoreError&) {
        server->run(QStringLiteral("ALTER ROLE %1 PASSWORD 'Kniha-2003'").arg(role));
    }
    // Takes what follows the last '=' without its final character: an ending of =abc' gives abc.
    const QString schema = server->connection().section(u'=', -1).chopped(1);
    // The grant on all tables covers only those that exist at this moment, so the schema must
    // already have its tables.
    server->run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2; "
                               "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 "
                               "TO %2; GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                    .arg(schema, role));
    // The passfile that does not exist keeps libpq from finding a password in the user's own file,
    // which would let it connect without asking.
    writeSettings(QStringLiteral("engine=postgresql\r\nconnection=") + server->connection() +
                  QStringLiteral(" user=") + role + QStringLiteral(" passfile=/nonexistent\r\n"));
    installServer();
    // A wrong password is asked again; Cancel goes back to the login.
    dialogs.answerInput(QStringLiteral("zle"));
    dialogs.answerInput(std::nullopt);
    {
        auto main = makeMain();
        EXPECT_FALSE(main->startUp());
        EXPECT_EQ(dialogs.messages().last(),
                  QStringLiteral("Bez hesla sa k serveru databázy knižnice nedá pripojiť.") +
                      kBack);
    }
    dialogs.answerInput(QStringLiteral("Kniha-2003"));
    auto main = makeMain();
    ASSERT_TRUE(main->startUp()) << qPrintable(dialogs.texts().join(u'|'));
    EXPECT_TRUE(main->Data1().database().onServer());
    addTitle(main->Data1(), QStringLiteral("Les"));
    EXPECT_EQ(main->Data1().recordCount(), 1);
    EXPECT_TRUE(noLibraryFiles());
    EXPECT_NE(main->Data2(), nullptr) << "the school server's files are still read";
    // The next login on the same window asks nothing.
    EXPECT_TRUE(main->startUp());
    EXPECT_EQ(main->Data1().recordCount(), 1);
}

} // namespace
} // namespace brelova::test
