#pragma once

#include "store/ServerConnection.h"

#include <QString>
#include <memory>

namespace brelova::test {

// A schema of its own on the test server named by BRELOVA_TEST_PG (./test.sh starts a throwaway
// cluster and sets it), holding the library's tables; dropped with the object.
class TestServer
{
public:
    // Null when no server is configured: the caller skips (see BRELOVA_REQUIRE_SERVER).
    // Without `tables` the schema is empty, as a new database before brelova-migrate --init.
    static std::unique_ptr<TestServer> make(bool tables = true);
    // True when a missing server is a failure rather than a reason to skip (CI=true).
    static bool required();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // A connection string that reaches this schema.
    const QString& connection() const { return m_connection; }
    // A new connection: another workstation.
    std::shared_ptr<store::ServerConnection> connect() const;
    // Runs SQL on a connection of the test's own (setting up what the program would not).
    void run(const QString& sql) const;

private:
    TestServer() = default;
    QString m_base;
    QString m_schema;
    QString m_connection;
};

} // namespace brelova::test

// Declares `name` as a TestServer, or skips the test (fails it under CI) without a server.
#define BRELOVA_REQUIRE_SERVER(name, ...)                                                          \
    auto name = ::brelova::test::TestServer::make(__VA_ARGS__);                                    \
    if (!name) {                                                                                   \
        if (::brelova::test::TestServer::required())                                               \
            FAIL() << "BRELOVA_TEST_PG is not set; ./test.sh starts a test server";                \
        GTEST_SKIP() << "no test server (BRELOVA_TEST_PG)";                                        \
    }
