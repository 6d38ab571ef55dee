/*
 * Sets up what tests of access rights need: a table file, a rights database with users, and typed
 * keys. A database with the User table must exist before users are added; both ways of adding one
 * end in addRecord().
 */
#include "AccessFixture.h"

#include "access/PasswordHash.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace brelova::test {

QString defaultTablePath()
{
    return QStringLiteral(BRELOVA_SOURCE_DIR "/src/access/Hesla.inf");
}

RightsFolder::RightsFolder(bool withTable)
{
    if (withTable)
        installDefaultTable();
}

void RightsFolder::installDefaultTable()
{
    // QFile::copy() does not overwrite, so an earlier table goes first; its absence is no error.
    QFile::remove(tablePath());
    EXPECT_TRUE(QFile::copy(defaultTablePath(), tablePath()));
}

void RightsFolder::createRightsDatabase()
{
    store::createDatabaseFile(store::DbKind::Rights, dbPath());
}

void RightsFolder::addRecord(const QVariant& name, const QVariant& heslo,
                             const QVariantList& rights)
{
    store::Database db(dbPath(), store::DbKind::Rights, store::Database::Mode::ForeignWritable);
    QVariantList values{name, heslo};
    // Appends the entries singly, not as a nested list: two values and six rights fill the eight
    // placeholders, in column order.
    values << rights;
    db.exec(QStringLiteral("INSERT INTO \"User\" (\"Meno\", \"Heslo\", \"Vypozicky\", "
                           "\"ExportHTML\", \"Statistika\", \"Konfiguracia\", \"Uzivatelia\", "
                           "\"Administracia\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
}

QVariantList rightsValues(const Rights& rights)
{
    QVariantList v;
    for (bool r : rights)
        v << QVariant(qlonglong(r ? 1 : 0));
    return v;
}

void RightsFolder::addHashedUser(const QString& name, const QString& password, const Rights& rights)
{
    // The password is scrambled with the table first, then hashed. If hashing fails, ASSERT_TRUE
    // leaves only this function: no record is added and the calling test runs on.
    const auto hash = hashPassword(scrambledPassword(table(), password), HashLimits::minimum());
    ASSERT_TRUE(hash.has_value());
    addRecord(name, *hash, rightsValues(rights));
}

void RightsFolder::addLegacyUser(const QString& name, const QString& scrambled,
                                 const Rights& rights)
{
    addRecord(name, scrambled, rightsValues(rights));
}

const Hesla& RightsFolder::table() const
{
    // Loaded once and shared by all folders, from the default file, so changes to a folder's own
    // copy do not show here.
    static const Hesla t = [] {
        HeslaFile f = Hesla::load(defaultTablePath());
        EXPECT_TRUE(f.table.has_value()) << f.error.toStdString();
        return f.table.value();
    }();
    return t;
}

void typeText(QWidget* w, const QString& text)
{
    // sendEvent() delivers at once, so the widget has handled all keys on return. The character
    // travels only in the event's text, as the key code is unknown.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace brelova::test
