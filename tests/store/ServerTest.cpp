#include "StoreTestUtil.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/ServerConnection.h"
#include "store/StoreError.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::store;

TEST(ServerSmoke, WalkAndSeek)
{
    BRELOVA_REQUIRE_SERVER(server);
    Database db(server->connect(), DbKind::Loans);
    RecordSet loans(db, QStringLiteral("Vypozicky"));
    for (QString t : {"ihla", "hora", "chata", "Cibula", "Dobrý", "HORA", "Čech", "Hora", "cibula"})
        test::addLoan(loans, QStringLiteral("1"), t, QStringLiteral("0"));
    loans.setIndex(QStringLiteral("Titul"));
    const QStringList expected{"Cibula", "cibula", "Čech",  "Dobrý", "hora",
                               "HORA",   "Hora",   "chata", "ihla"};
    EXPECT_EQ(test::walkField(loans, QStringLiteral("Titul")), expected);
    loans.seek(QStringLiteral("HORA"));
    EXPECT_EQ(loans.text(QStringLiteral("Titul")), QStringLiteral("hora"));
}
