/*
 * Gives a test a schema with a random name on a shared server: make() creates it over the base
 * connection, connect() and run() reach it through search_path, and the destructor drops it.
 */
#include "support/TestServer.h"

#include "store/ServerSchema.h"

#include <QUuid>

namespace brelova::test {

bool TestServer::required()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

std::unique_ptr<TestServer> TestServer::make(bool tables)
{
    const QString base = qEnvironmentVariable("BRELOVA_TEST_PG");
    if (base.isEmpty())
        return nullptr;
    // The constructor is private, so make_unique cannot be used. Owned from here on, the schema is
    // dropped even when creating the tables throws.
    std::unique_ptr<TestServer> s(new TestServer);
    s->m_base = base;
    // Id128 gives 32 hex digits without braces or dashes, so the name needs no quoting.
    s->m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    s->m_connection = base + QStringLiteral(" options='-c search_path=%1'").arg(s->m_schema);
    auto admin = store::ServerConnection::open(base);
    admin->command(QStringLiteral("CREATE SCHEMA %1").arg(s->m_schema).toUtf8().constData(),
                   QString());
    if (tables)
        store::createServerSchema(*s->connect());
    return s;
}

TestServer::~TestServer()
{
    try {
        auto admin = store::ServerConnection::open(m_base);
        admin->command(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema).toUtf8().constData(),
                       QString());
    } catch (...) {
        // a stopped server keeps the schema: the cluster is thrown away as a whole
    }
}

std::shared_ptr<store::ServerConnection> TestServer::connect() const
{
    return store::ServerConnection::open(m_connection);
}

void TestServer::run(const QString& sql) const
{
    connect()->command(sql.toUtf8().constData(), QString());
}

} // namespace brelova::test
