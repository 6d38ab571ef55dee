/*
 * Checks the lending rules from pure calculation up to concurrent writes. The first tests feed
 * titles, ticked parts, dates and loans to functions and compare the answers. Later ones put rows
 * into the fake window's tables through LoansData, call lend, returnLoans or cancelLoans, and read
 * the stored fields back. The last three give each thread its own connection to the loans data and
 * count what was written once all have joined. Throughout, a Vratene of "0" marks an open loan,
 * and a date there marks a returned one.
 */
#include "LoansFixture.h"

#include "common/TitleTypes.h"
#include "loans/LoanRules.h"
#include "store/StoreError.h"

#include <atomic>
#include <thread>

namespace brelova::test {

using loans::LendResult;

namespace {

const QString kRc = QStringLiteral("905512/1234");
const QString kRc2 = QStringLiteral("915512/4321");

// Builds a title in memory without reading the table. The codes default to fixed texts, so a
// stored "K-9" may be lent here as "K-1"; tests that do so rely on the id and on counts, not on
// the code.
loans::Title titleOf(qint64 id, int type, const QString& kod = QStringLiteral("K-1"),
                     const QString& kodCD = QStringLiteral("CD-1"),
                     const QString& kodCas = QStringLiteral("C-1"))
{
    loans::Title t;
    t.id = id;
    t.type = type;
    t.titul = QStringLiteral("Les");
    t.kod = kod;
    t.kodCD = kodCD;
    t.kodCas = kodCas;
    return t;
}

} // namespace

TEST(TitleTypes, LoanTypeCodesAndCellsFollowTitleTypeAndTickedParts)
{
    // Parts are single bits joined with |, so one value can hold several ticked boxes.
    const Parts book = bit(Part::Book), cd = bit(Part::Cd), per = bit(Part::Periodical);
    struct Case
    {
        int titleType;
        Parts ticked;
        int loanType;
        const char* kod1;
        const char* kod2;
        const char* cell;
        const char* typeCell;
    };
    // A title with two parts has three loan types: type 1 gives 1 for both, 5 for the book alone
    // and 6 for the CD alone; type 4 gives 4, 7 and 8 in the same way.
    const Case cases[] = {
        {0, book, 0, "K-1", "", "K-1", "Kn."},
        {0, book | cd | per, 0, "K-1", "", "K-1", "Kn."}, // ticks the type lacks are not looked at
        {1, book | cd, 1, "K-1", "CD-1", "K-1, CD-1", "Kn., CD"},
        {1, book, 5, "K-1", "", "K-1", "Kn."},
        {1, cd, 6, "CD-1", "", "CD-1", "CD"},
        {2, cd, 2, "CD-1", "", "CD-1", "CD"},
        {3, per, 3, "C-1", "", "C-1", "Cas."},
        {4, per | cd, 4, "C-1", "CD-1", "C-1, CD-1", "Cas., CD"},
        {4, per, 7, "C-1", "", "C-1", "Cas"},
        {4, cd, 8, "CD-1", "", "CD-1", "CD"},
    };
    for (const Case& c : cases) {
        // Adds the title type and the ticked parts to a failure message, since all the rows share
        // the same checks.
        SCOPED_TRACE(testing::Message() << c.titleType << " " << c.ticked);
        const loans::LoanCodes codes = loans::codesFor(titleOf(1, c.titleType), c.ticked);
        // Must stop the test here, because the lines below dereference the pointer.
        ASSERT_NE(codes.type, nullptr);
        EXPECT_EQ(codes.type->code, c.loanType);
        EXPECT_EQ(codes.kod1, QString::fromUtf8(c.kod1));
        // A missing second code compares equal to "", since QString treats null and empty as equal
        // in comparisons.
        EXPECT_EQ(codes.kod2, QString::fromUtf8(c.kod2));
        EXPECT_EQ(codes.cell, QString::fromUtf8(c.cell));
        EXPECT_EQ(codes.type->cell, QString::fromUtf8(c.typeCell));
    }
    // No loan type results when none of the ticked parts belongs to the title, as with a CD ticked
    // for type 0, or when the title type is unknown, as with 7.
    EXPECT_EQ(loans::codesFor(titleOf(1, 0), cd).type, nullptr);
    EXPECT_EQ(loans::codesFor(titleOf(1, 7), book).type, nullptr);
}

TEST(LoanRules, DueDateIsTenDaysAfterLendingAndEmptyForNoDate)
{
    // Crosses both month and year: ten days after 25 December is 4 January. Day and month are
    // written without leading zeros.
    EXPECT_EQ(loans::dueDateText(QStringLiteral("25.12.2003")), QStringLiteral("4.1.2004"));
    EXPECT_EQ(loans::dueDateText(QStringLiteral("5.9.2002")), QStringLiteral("15.9.2002"));
    // Text that is not a date gives an empty result, just as empty input does.
    EXPECT_EQ(loans::dueDateText(QStringLiteral("včera")), QString());
    EXPECT_EQ(loans::dueDateText(QString()), QString());
}

TEST(LoanRules, OpenLoansOfABorrowerAndOfATitle)
{
    FakeMainWindow w;
    LoansData d{w};
    const qint64 t1 =
        d.addTitle(1, QStringLiteral("Les"), QStringLiteral("K-1"), QStringLiteral("CD-1"));
    const qint64 t2 = d.addTitle(0, QStringLiteral("Hora"), QStringLiteral("K-2"));
    const qint64 a = d.addLoan(t1, kRc, 5, QStringLiteral("K-1"));
    // The date in the last argument makes this a returned loan, so it must be absent from the
    // borrower's open loans and from their count.
    d.addLoan(t2, kRc, 0, QStringLiteral("K-2"), {}, QStringLiteral("3.10.2003"));
    const qint64 b = d.addLoan(t1, kRc2, 6, QStringLiteral("CD-1"));
    const qint64 c = d.addLoan(t2, kRc, 0, QStringLiteral("K-2"));

    std::vector<qint64> ids;
    for (const loans::Loan& l : loans::openLoansOf(w.loansDb(), kRc))
        ids.push_back(l.id);
    // Open loans come in the order they were added; b is left out because it belongs to the other
    // borrower.
    EXPECT_EQ(ids, (std::vector<qint64>{a, c}));
    EXPECT_EQ(loans::openLoanCount(w.loansDb(), kRc), 2);
    ids.clear();
    for (const loans::Loan& l : loans::openLoansOfTitle(w.loansDb(), t1))
        ids.push_back(l.id);
    // The list for a title spans borrowers: a and b are held by different people.
    EXPECT_EQ(ids, (std::vector<qint64>{a, b}));

    // The title is out in two separate loans, the book through a with type 5 and the CD through b
    // with type 6.
    EXPECT_TRUE(loans::partIsOut(w.loansDb(), t1, 1, Part::Book));
    EXPECT_TRUE(loans::partIsOut(w.loansDb(), t1, 1, Part::Cd));
    // Only c keeps this book out, as the earlier loan of the same title has been returned.
    EXPECT_TRUE(loans::partIsOut(w.loansDb(), t2, 0, Part::Book));
    const qint64 t3 = d.addTitle(0, QStringLiteral("Pole"), QStringLiteral("K-3"));
    EXPECT_FALSE(loans::partIsOut(w.loansDb(), t3, 0, Part::Book));
}

TEST(LoanRules, CheckOfATitleNamesTheLoanThatKeepsIt)
{
    // Makes an open loan with just the fields these checks need, so no table is involved.
    auto loan = [](qint64 id, int typ) {
        loans::Loan l;
        l.id = id;
        l.typ = typ;
        l.vratene = QStringLiteral("0");
        return l;
    };
    // Book out: only the CD is free.
    loans::TitleCheck c = loans::checkTitle({loan(1, 5)}, 1);
    // Loan type 5 covers the book of a two-part title, so the title does not count as lent while
    // its CD can still go out.
    EXPECT_FALSE(c.lent());
    EXPECT_EQ(c.free, bit(Part::Cd));
    // Both parts out: lent, named by the last loan examined.
    c = loans::checkTitle({loan(1, 5), loan(2, 6)}, 1);
    ASSERT_TRUE(c.lent());
    EXPECT_EQ(c.holder->id, 2);
    // A whole title out stops the check at that loan.
    c = loans::checkTitle({loan(3, 1), loan(4, 5)}, 1);
    ASSERT_TRUE(c.lent());
    // Loan 3 has type 1 and takes both parts at once. Had the check gone on to loan 4, the holder
    // would be 4.
    EXPECT_EQ(c.holder->id, 3);
    c = loans::checkTitle({}, 4);
    // With no loans, each part that the title type has is free, here the periodical and the CD.
    EXPECT_EQ(c.free, bit(Part::Periodical) | bit(Part::Cd));
}

TEST(LoanRules, HolderIsNamedOrGivenByBirthNumber)
{
    FakeMainWindow w;
    LoansData d{w};
    d.addBorrower(kRc, QStringLiteral("Ján"), QStringLiteral("Novák"));
    EXPECT_EQ(loans::holderName(w.Data4(), kRc), QStringLiteral("Ján Novák"));
    // No borrower is stored under this number, so the name falls back to "rč " followed by the
    // number itself.
    EXPECT_EQ(loans::holderName(w.Data4(), kRc2), QStringLiteral("rč ") + kRc2);
}

TEST(LoanRules, LendingWritesTheRecordAndRefusesTheEleventhAndWhatIsOut)
{
    FakeMainWindow w;
    LoansData d{w};
    const qint64 book = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    const LendResult r = loans::lend(w.Data5(), titleOf(book, 0), bit(Part::Book), kRc,
                                     QStringLiteral("15.10.2003"), QStringLiteral("eva"));
    ASSERT_EQ(r.status, LendResult::Status::Lent);
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("Typ")).toInt(), 0);
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("Kod1")).toString(), QStringLiteral("K-1"));
    // A loan with a single code stores null in the second code column, not an empty text.
    EXPECT_TRUE(d.loanField(r.loan.id, QStringLiteral("Kod2")).isNull());
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("TitulKod")).toString(), QStringLiteral("K-1"));
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("TitulID")).toLongLong(), book);
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("Vratene")).toString(), QStringLiteral("0"));
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("Pozicane")).toString(),
              QStringLiteral("15.10.2003"));
    EXPECT_EQ(d.loanField(r.loan.id, QStringLiteral("KtoPozical")).toString(),
              QStringLiteral("eva"));
    // The column for who took the loan back stays null until the return.
    EXPECT_TRUE(d.loanField(r.loan.id, QStringLiteral("KomuVratil")).isNull());
    // Lending leaves the record set on index "RC", so a caller that relied on another index has to
    // set it again.
    EXPECT_EQ(w.Data5().index(), QStringLiteral("RC"));

    const LendResult again = loans::lend(w.Data5(), titleOf(book, 0), bit(Part::Book), kRc2,
                                         QStringLiteral("15.10.2003"), QStringLiteral("eva"));
    // The refusal carries the result of the title check, from which a caller can name the present
    // holder even though another borrower asked.
    EXPECT_EQ(again.status, LendResult::Status::AlreadyLent);
    ASSERT_TRUE(again.check.lent());
    EXPECT_EQ(again.check.holder->rc, kRc);

    // The refused attempt above left this borrower with no loans. These nine plus the one lent
    // next make ten, which is still allowed.
    for (int i = 0; i < 9; ++i)
        d.addLoan(d.addTitle(0, QStringLiteral("X"), QStringLiteral("K-x")), kRc2, 0,
                  QStringLiteral("K-x"));
    const qint64 free = d.addTitle(0, QStringLiteral("Pole"), QStringLiteral("K-9"));
    EXPECT_EQ(loans::lend(w.Data5(), titleOf(free, 0), bit(Part::Book), kRc2,
                          QStringLiteral("15.10.2003"), QStringLiteral("eva"))
                  .status,
              LendResult::Status::Lent);
    // Counted after the tenth loan, so that an eleventh row written despite the refusal would
    // show.
    const int before = d.loanCount();
    EXPECT_EQ(loans::lend(
                  w.Data5(), titleOf(d.addTitle(0, QStringLiteral("Y"), QStringLiteral("K-y")), 0),
                  bit(Part::Book), kRc2, QStringLiteral("15.10.2003"), QStringLiteral("eva"))
                  .status,
              LendResult::Status::Limit);
    EXPECT_EQ(d.loanCount(), before);
}

TEST(LoanRules, ReturnAndCancelTouchOnlyOpenLoansAndAreAllOrNothing)
{
    BRELOVA_FILES_ONLY(); // the fault is a SQLite trigger
    FakeMainWindow w;
    LoansData d{w};
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    // The fixture writes loan rows directly, without the rules of lend, which is how one book can
    // have three open loans here.
    const qint64 a = d.addLoan(t, kRc, 0, QStringLiteral("K-1"));
    const qint64 b = d.addLoan(t, kRc, 0, QStringLiteral("K-1"));
    const qint64 c = d.addLoan(t, kRc, 0, QStringLiteral("K-1"));
    const qint64 old = d.addLoan(t, kRc, 0, QStringLiteral("K-1"), {}, QStringLiteral("3.9.2003"));

    // A fault in the middle of the return: the store refuses the second record.
    w.loansDb().exec(
        QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE ON Vypozicky WHEN old.ID = ") +
        QString::number(b) + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The first loan is already updated when the trigger stops the second, so the exception must
    // also undo that first change.
    EXPECT_THROW(loans::returnLoans(w.Data5(), kRc, {a, b, c}, QStringLiteral("20.10.2003"),
                                    QStringLiteral("eva")),
                 store::StoreError);
    // All three are still open: the one before the fault, the one that hit it and the one after
    // it.
    for (qint64 id : {a, b, c})
        EXPECT_EQ(d.loanField(id, QStringLiteral("Vratene")).toString(), QStringLiteral("0")) << id;
    w.loansDb().exec(QStringLiteral("DROP TRIGGER fault"));

    // Three ids go in and two are counted, because the loan returned earlier is passed over and
    // keeps its own date and its null KomuVratil.
    EXPECT_EQ(loans::returnLoans(w.Data5(), kRc, {a, c, old}, QStringLiteral("20.10.2003"),
                                 QStringLiteral("eva")),
              2);
    EXPECT_EQ(d.loanField(a, QStringLiteral("Vratene")).toString(), QStringLiteral("20.10.2003"));
    EXPECT_EQ(d.loanField(c, QStringLiteral("KomuVratil")).toString(), QStringLiteral("eva"));
    EXPECT_EQ(d.loanField(old, QStringLiteral("Vratene")).toString(), QStringLiteral("3.9.2003"));
    EXPECT_TRUE(d.loanField(old, QStringLiteral("KomuVratil")).isNull());

    // A returned loan is no longer cancelled.
    EXPECT_EQ(loans::cancelLoans(w.Data5(), kRc, {a, b}), 1);
    // Four loans were added and only b was open when cancelled, so three rows remain. Cancelling
    // deletes the row instead of marking it.
    EXPECT_EQ(d.loanCount(), 3);
    // The ID column serves as a test of existence: it reads null when the row is gone.
    EXPECT_FALSE(d.loanField(a, QStringLiteral("ID")).isNull());
    EXPECT_TRUE(d.loanField(b, QStringLiteral("ID")).isNull());
}

// A panel's loan ids after another workstation restored the data: an id may now be another
// borrower's loan, which neither a return nor a cancellation touches.
TEST(LoanRules, ReturnAndCancelLeaveAnotherBorrowersLoanOfTheSameId)
{
    FakeMainWindow w;
    LoansData d{w};
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    const qint64 mine = d.addLoan(t, kRc, 0, QStringLiteral("K-1"));
    const qint64 theirs = d.addLoan(t, kRc2, 0, QStringLiteral("K-1"));
    // The borrower's number is checked along with the id, so of the two ids only the one belonging
    // to kRc is returned.
    EXPECT_EQ(loans::returnLoans(w.Data5(), kRc, {mine, theirs}, QStringLiteral("20.10.2003"),
                                 QStringLiteral("eva")),
              1);
    EXPECT_EQ(d.loanField(mine, QStringLiteral("Vratene")).toString(),
              QStringLiteral("20.10.2003"));
    EXPECT_EQ(d.loanField(theirs, QStringLiteral("Vratene")).toString(), QStringLiteral("0"));
    // This loan is still open, so its owner is the only thing that keeps it from being cancelled.
    EXPECT_EQ(loans::cancelLoans(w.Data5(), kRc, {theirs}), 0);
    EXPECT_EQ(d.loanField(theirs, QStringLiteral("RC")).toString(), kRc2);
}

// Two workstations on one data folder lending at the same moment: the checks run in the write
// transaction of the loan, so no copy goes out twice and no borrower gets an eleventh.
TEST(LoanRules, TwoConnectionsRacingToLendGetOneLoanPerCopyAndNoEleventh)
{
    FakeMainWindow w;
    LoansData d{w};
    std::vector<qint64> titles;
    for (int i = 0; i < 20; ++i)
        titles.push_back(
            d.addTitle(0, QStringLiteral("T%1").arg(i), QStringLiteral("K-%1").arg(i)));
    // Each of these loans has a title of its own, so the borrower starts with eight and none of
    // the twenty titles raced for is out yet.
    for (int i = 0; i < 8; ++i)
        d.addLoan(d.addTitle(0, QStringLiteral("X"), QStringLiteral("K-x")), kRc2, 0,
                  QStringLiteral("K-x"));
    std::atomic<int> ready{0};
    std::atomic<int> lent{0};
    auto workstation = [&](const QString& rc, bool reverse) {
        // Each thread opens its own connection and record set, so the two meet only in the stored
        // data, as separate workstations would.
        const auto db = w.elsewhere(store::DbKind::Loans);
        store::RecordSet rs(*db, QStringLiteral("Vypozicky"));
        ++ready;
        // Both threads wait until the other has its connection open; otherwise the first could
        // finish before the second begins.
        while (ready < 2) {
        }
        for (int k = 0; k < 20; ++k) {
            // One thread goes from title 0 up and the other from 19 down, so they mostly ask for
            // different titles and compete for the borrower's last places.
            const qint64 id = titles[size_t(reverse ? 19 - k : k)];
            if (loans::lend(rs, titleOf(id, 0), bit(Part::Book), rc, QStringLiteral("15.10.2003"),
                            QStringLiteral("eva"))
                    .status == LendResult::Status::Lent)
                ++lent;
        }
    };
    // Both lend every title to the same borrower with eight open loans.
    std::thread one(workstation, kRc2, false);
    std::thread two(workstation, kRc2, true);
    one.join();
    two.join();
    // Eight open loans leave room for two, however the threads interleave; the remaining calls
    // must be refused.
    EXPECT_EQ(lent.load(), 2);
    EXPECT_EQ(loans::openLoanCount(w.loansDb(), kRc2), 10);
    // Each title at most once.
    EXPECT_EQ(w.loansDb()
                  .scalar(QStringLiteral(
                      "SELECT count(*) FROM (SELECT TitulID FROM Vypozicky "
                      "WHERE Vratene = '0' GROUP BY TitulID HAVING count(*) > 1) AS t"))
                  .toInt(),
              0);
}

TEST(LoanRules, TwoConnectionsRacingForTheSameBookGetExactlyOneLoan)
{
    FakeMainWindow w;
    LoansData d{w};
    std::vector<qint64> titles;
    // Ten titles keep each borrower within the limit even if one of them wins every race, so a
    // refusal here can only come from the title being out.
    for (int i = 0; i < 10; ++i)
        titles.push_back(
            d.addTitle(0, QStringLiteral("T%1").arg(i), QStringLiteral("K-%1").arg(i)));
    std::atomic<int> ready{0};
    auto workstation = [&](const QString& rc) {
        const auto db = w.elsewhere(store::DbKind::Loans);
        store::RecordSet rs(*db, QStringLiteral("Vypozicky"));
        ++ready;
        while (ready < 2) {
        }
        // The results are not looked at, because who wins a title is left to chance. The table is
        // counted instead.
        for (const qint64 id : titles)
            loans::lend(rs, titleOf(id, 0), bit(Part::Book), rc, QStringLiteral("15.10.2003"),
                        QStringLiteral("eva"));
    };
    std::thread one(workstation, kRc);
    std::thread two(workstation, kRc2);
    one.join();
    two.join();
    // Exactly one row per title rules out both a double loan and a title that both threads were
    // refused. Nothing is returned here, so the count needs no test for open loans.
    for (const qint64 id : titles)
        EXPECT_EQ(
            w.loansDb()
                .scalar(QStringLiteral("SELECT count(*) FROM Vypozicky WHERE TitulID = ?"), {id})
                .toInt(),
            1)
            << id;
}

TEST(LoanRules, TwelveWorkstationsLendingToOneBorrowerNeverMakeAnEleventhLoan)
{
    FakeMainWindow w;
    LoansData d{w};
    constexpr int kClients = 12;
    std::vector<qint64> titles;
    // Each workstation gets its own title, so none can be refused because a copy is out; the
    // borrower's limit alone decides.
    for (int i = 0; i < kClients; ++i)
        titles.push_back(
            d.addTitle(0, QStringLiteral("T%1").arg(i), QStringLiteral("K-%1").arg(i)));
    std::atomic<int> ready{0};
    std::atomic<int> lent{0}, refused{0};
    auto workstation = [&](int i) {
        const auto db = w.elsewhere(store::DbKind::Loans);
        store::RecordSet rs(*db, QStringLiteral("Vypozicky"));
        ++ready;
        while (ready < kClients) {
        }
        const LendResult r = loans::lend(rs, titleOf(titles[size_t(i)], 0), bit(Part::Book), kRc,
                                         QStringLiteral("15.10.2003"), QStringLiteral("eva"));
        // The conditional yields one of the two atomic counters itself, and that one is
        // incremented. Any outcome other than Lent counts as refused.
        ++(r.status == LendResult::Status::Lent ? lent : refused);
    };
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back(workstation, i);
    // The counters and the table are final only once every thread has been joined.
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(lent.load(), loans::kMaxOpenLoans);
    // With a limit of ten, two of the twelve are refused. Checking both counters also shows that
    // each thread got an answer.
    EXPECT_EQ(refused.load(), kClients - loans::kMaxOpenLoans);
    EXPECT_EQ(loans::openLoanCount(w.loansDb(), kRc), loans::kMaxOpenLoans);
}

} // namespace brelova::test
