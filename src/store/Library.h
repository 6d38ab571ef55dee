#pragma once

#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/RecordSet.h"

#include <QString>
#include <memory>

namespace brelova::store {

// The library's data while a user works: the three library databases with the titles,
// borrowers and loans record sets on them, and, when the school server was found, the
// server's pupils and teachers. Every record set starts on the index start-up gives it
// (titles "Titul", borrowers "Priezvisko", loans "RC"), and the data folder's text files.
// Destroying it closes the record sets and the text files first, then the databases.
class Library
{
public:
    struct Files
    {
        std::unique_ptr<Database> titles, borrowers, loans;
        std::unique_ptr<Database> pupils, teachers; // both or neither
        // The text files; null: the files in the folder of the titles' database.
        std::unique_ptr<DataFiles> texts;
    };

    // Opens the record sets on the files. Throws StoreError naming the file that failed.
    explicit Library(Files files);
    // Opens the three library databases Knihy.mdb, KnUziv.mdb and KnVyp.mdb of the data folder
    // (ending in '/'), with the text files of that folder. Throws OpenError naming the file.
    static std::unique_ptr<Library> open(const QString& dataPath);
    // Opens the library's three tables on the server, all on this one connection (a borrower's
    // new birth number moves his loans in the same transaction), with the text files in the
    // server's table Subory. Throws OpenError when the server does not hold this program's
    // schema, StoreError when it fails.
    static std::unique_ptr<Library> openServer(std::shared_ptr<ServerConnection> server);
    // True when the records are on a server.
    bool onServer() const { return m_files.titles->onServer(); }
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    RecordSet& titles() { return *m_titles; }
    RecordSet& borrowers() { return *m_borrowers; }
    RecordSet& loans() { return *m_loans; }
    // Null without the school server.
    RecordSet* pupils() { return m_pupils.get(); }
    RecordSet* teachers() { return m_teachers.get(); }

    // The data folder's text files (id.inf, the lists, the logs) where this library keeps them.
    DataFiles& files() { return *m_texts; }

    Database& titlesDb() { return *m_files.titles; }
    Database& borrowersDb() { return *m_files.borrowers; }
    Database& loansDb() { return *m_files.loans; }

    // Takes the server's two databases (both open) and opens the pupils and teachers on them.
    void attachServer(std::unique_ptr<Database> pupils, std::unique_ptr<Database> teachers);

    // Fresh titles and loans record sets, both on index "Titul", as the export at closing
    // wants them. Throws StoreError, keeping the old ones.
    void reopenForExport();

private:
    // Declared first: destroyed after the record sets opened on them.
    Files m_files;
    std::unique_ptr<RecordSet> m_titles, m_borrowers, m_loans, m_pupils, m_teachers;
    std::unique_ptr<DataFiles> m_texts; // may use a database: declared after them
};

} // namespace brelova::store
