#pragma once

#include "app/frm_MDI.h"
#include "common/Clock.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace brelova::test {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kNoServer =
    QStringLiteral("Nemáš inštalovaný MOVA SERVER.") + kCrLf +
    QStringLiteral("V aplikácii budeš môcť pokračovať bez funkcií využívajúce tieto služby.");

// A program folder named "Kniha" (five characters, so the family's pointer file lies in the
// temporary directory above it) without a Data folder, a fixed clock and scripted dialogs.
class AppTest : public ::testing::Test
{
protected:
    TempProgramFolder folder{false, QStringLiteral("Kniha")};
    ScriptedDialogs dialogs;
    FixedClock clock{QDate(2003, 10, 15)};

    QString pointerFile() const { return folder.rootPath() + QStringLiteral("mova.inf"); }

    // A server folder with both databases and the pointer file naming it.
    QString installServer()
    {
        const QString server = folder.rootPath() + QStringLiteral("server");
        QDir().mkpath(server);
        store::createDatabaseFile(store::DbKind::Pupils, server + QStringLiteral("/all.mdb"));
        store::createDatabaseFile(store::DbKind::Teachers,
                                  server + QStringLiteral("/Standardy.mdb"));
        writeBytes(pointerFile(), server.toUtf8() + "\r\n");
        return server;
    }

    std::unique_ptr<frm_MDI> makeMain()
    {
        return std::make_unique<frm_MDI>(folder.path(), dialogs, clock);
    }

    // A main window after start-up, as the login leaves it.
    std::unique_ptr<frm_MDI> startedMain(const Rights& rights = {true, true, true, true, true,
                                                                 true},
                                         const QString& user = QStringLiteral("Jana Nováková"))
    {
        auto main = makeMain();
        EXPECT_TRUE(main->startUp()) << dialogs.texts().join(u'|').toStdString();
        main->setLabUziv(user);
        main->setRights(rights);
        main->begin();
        return main;
    }

    static void addTitle(store::RecordSet& rs, const QString& title)
    {
        rs.addNew();
        rs.setField(QStringLiteral("Titul"), title);
        rs.setField(QStringLiteral("Typ"), 1);
        rs.update();
    }
    static void addBorrower(store::RecordSet& rs, const QString& rc, const QString& surname)
    {
        rs.addNew();
        rs.setField(QStringLiteral("RC"), rc);
        rs.setField(QStringLiteral("Priezvisko"), surname);
        rs.update();
    }
};

} // namespace brelova::test
