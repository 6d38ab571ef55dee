#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The page tests' second run on the server (BRELOVA_TEST_ENGINE=server) needs a test server:
// without one they are skipped, or fail under CI.
class ServerEngineCheck : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariable("BRELOVA_TEST_ENGINE") != QLatin1String("server") ||
            !qEnvironmentVariable("BRELOVA_TEST_PG").isEmpty())
            return;
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "BRELOVA_TEST_PG is not set; ./test.sh starts a test server";
        GTEST_SKIP() << "no test server (BRELOVA_TEST_PG)";
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ServerEngineCheck);
    return RUN_ALL_TESTS();
}
