/*
 * Holds a library's databases together with the record sets opened on them. open and openServer
 * build a Files bundle from a folder or a server connection, and the constructor takes it over and
 * opens titles, borrowers and loans by their starting indexes. Pupils and teachers are optional
 * and can be exchanged later through attachServer. A record set refers to its database, so sets
 * are dropped before the database beneath them.
 */
#include "store/Library.h"

#include "store/StoreError.h"

#include <QFileInfo>

namespace brelova::store {

namespace {

std::unique_ptr<RecordSet> openSet(Database& db, const QString& table, const QString& index)
{
    auto rs = std::make_unique<RecordSet>(db, table);
    if (!index.isEmpty())
        rs->setIndex(index);
    return rs;
}

} // namespace

Library::Library(Files files) : m_files(std::move(files))
{
    if (!m_files.titles || !m_files.borrowers || !m_files.loans)
        throw StoreError(QString(), QStringLiteral("a library database is missing"));
    m_texts = std::move(m_files.texts);
    // Without a text store given, the folder of the titles file serves.
    if (!m_texts)
        m_texts =
            std::make_unique<FolderFiles>(QFileInfo(m_files.titles->path()).absolutePath() + u'/');
    attachServer(std::move(m_files.pupils), std::move(m_files.teachers));
    m_titles = openSet(*m_files.titles, QStringLiteral("Knihy"), QStringLiteral("Titul"));
    m_borrowers =
        openSet(*m_files.borrowers, QStringLiteral("Uzivatelia"), QStringLiteral("Priezvisko"));
    m_loans = openSet(*m_files.loans, QStringLiteral("Vypozicky"), QStringLiteral("RC"));
}

std::unique_ptr<Library> Library::open(const QString& dataPath)
{
    Files f;
    // No separator is put between dataPath and the file names.
    f.titles =
        std::make_unique<Database>(dataPath + databaseDef(DbKind::Titles).fileName, DbKind::Titles);
    f.borrowers = std::make_unique<Database>(dataPath + databaseDef(DbKind::Borrowers).fileName,
                                             DbKind::Borrowers);
    f.loans =
        std::make_unique<Database>(dataPath + databaseDef(DbKind::Loans).fileName, DbKind::Loans);
    f.texts = std::make_unique<FolderFiles>(dataPath);
    return std::make_unique<Library>(std::move(f));
}

std::unique_ptr<Library> Library::openServer(std::shared_ptr<ServerConnection> server)
{
    Files f;
    f.titles = std::make_unique<Database>(server, DbKind::Titles);
    f.borrowers = std::make_unique<Database>(server, DbKind::Borrowers);
    f.loans = std::make_unique<Database>(server, DbKind::Loans);
    // Every workstation sees the same lists, counters and logs: the text files are in Subory.
    f.texts = std::make_unique<TableFiles>(*f.titles, TableFiles::RowLock::ForUpdate);
    // Moving the bundle moves the pointers, not the databases, so the reference to titles held for
    // the texts stays valid.
    return std::make_unique<Library>(std::move(f));
}

// The members' order closes the record sets before their files.
Library::~Library() = default;

void Library::attachServer(std::unique_ptr<Database> pupils, std::unique_ptr<Database> teachers)
{
    // The old sets go before the assignments below destroy their databases.
    m_pupils.reset();
    m_teachers.reset();
    m_files.pupils = std::move(pupils);
    m_files.teachers = std::move(teachers);
    // Both or neither: with one missing, both sets stay null.
    if (!m_files.pupils || !m_files.teachers)
        return;
    m_pupils = openSet(*m_files.pupils, QStringLiteral("ziaci"), QString());
    m_teachers = openSet(*m_files.teachers, QStringLiteral("Ucitelia"), QString());
}

void Library::reopenForExport()
{
    // Both sets are opened before either member changes, so a failure leaves the present ones in
    // place. Loans switch from the index RC to Titul, the order titles use.
    auto titles = openSet(*m_files.titles, QStringLiteral("Knihy"), QStringLiteral("Titul"));
    auto loans = openSet(*m_files.loans, QStringLiteral("Vypozicky"), QStringLiteral("Titul"));
    m_titles = std::move(titles);
    m_loans = std::move(loans);
}

} // namespace brelova::store
