#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::store;

namespace {

struct LoansFixture : ::testing::Test
{
    test::TempProgramFolder folder;
    Database db{folder.dataFile("KnVyp.mdb"), DbKind::Loans};
    RecordSet rs{db, "Vypozicky"};

    qint64 addLoan(const QString& rc, const QString& titul, const QString& vratene)
    {
        rs.addNew();
        const qint64 id = rs.field("ID").toLongLong();
        rs.setField("RC", rc);
        rs.setField("Titul", titul);
        rs.setField("Vratene", vratene);
        rs.update();
        return id;
    }

    QStringList walk(const QString& field)
    {
        QStringList out;
        const int n = rs.recordCount();
        rs.moveFirst();
        for (int i = 0; i < n; ++i) {
            out << rs.text(field);
            rs.moveNext();
        }
        return out;
    }
};

} // namespace

TEST_F(LoansFixture, SmokeWalkInSlovakOrder)
{
    for (QString t : {"ihla", "chata", "Hora", "Dobrý", "Čech", "Cibula", "hora"})
        addLoan("1", t, "0");
    rs.setIndex("Titul");
    EXPECT_EQ(walk("Titul"), (QStringList{"Cibula", "Čech", "Dobrý", "Hora", "hora", "chata", "ihla"}));
}
