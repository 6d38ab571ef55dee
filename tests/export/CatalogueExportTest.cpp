// The export as a function: records, settings, date and time in, the three pages' bytes out.

#include "export/CatalogueExport.h"
#include "common/Cp1250.h"

#include <gtest/gtest.h>

using namespace brelova::exporting;

namespace {

// Held as a QByteArray so that + with a string literal on either side concatenates bytes when the
// templates are built.
const QByteArray kMarkerLine = QByteArray(kMarker);

// Leaves titulCislo and vydavatelstvo at their defaults; tests that need them set the fields on
// the result. An omitted autor or popis is a null string, which the pages show as &nbsp;.
TitleRow title(qint64 id, int typ, const QString& titul, const QString& autor = {},
               const QString& popis = {})
{
    TitleRow t;
    t.id = id;
    t.typ = typ;
    t.titul = titul;
    t.autor = autor;
    t.popis = popis;
    return t;
}

// The default vratene of "0" marks a loan that is still open, so a test names this argument only
// for a returned or malformed one. The QVariant parameters let tests pass ids as numbers or text,
// and null values too.
LoanRow loan(QVariant titulId, QVariant pozicane, QVariant vratene = QStringLiteral("0"))
{
    return LoanRow{std::move(titulId), std::move(pozicane), std::move(vratene)};
}

// Owns the records of one export run. inputs() hands out the addresses of titles and loans, so the
// Library must outlive the Inputs made from it. The date and time are fixed because they are
// printed in the page head: kHead expects exactly 5.3.2003, 14:07:09.
struct Library
{
    std::vector<TitleRow> titles;
    std::vector<LoanRow> loans;
    Settings settings = defaultSettings();

    Inputs inputs() const
    {
        Inputs in;
        in.titles = &titles;
        in.loans = &loans;
        in.settings = settings;
        in.workDate = QDate(2003, 3, 5);
        in.time = QTime(14, 7, 9);
        return in;
    }
    Blocks blocks() const { return buildBlocks(inputs()); }
    // templateIsPage names the page whose own file served as the template; -1 means that the
    // template is none of the three pages.
    std::array<QByteArray, kPageCount> pages(const QByteArray& templ, int templateIsPage = -1) const
    {
        return buildPages(inputs(), templ, templateIsPage);
    }
};

// The data rows of a block: the lines after "<Tbody>" up to "</Tbody>".
QStringList rows(const QString& block)
{
    // The 9 is the length of "<Tbody>\r\n", seven characters and the line break. The leading "<"
    // keeps the search from stopping at the "Tbody{" rule in the style section.
    const qsizetype from = block.indexOf(QStringLiteral("<Tbody>\r\n")) + 9;
    const qsizetype to = block.indexOf(QStringLiteral("</Tbody>"));
    QStringList r = block.mid(from, to - from).split(QStringLiteral("\r\n"));
    // Each row ends with a line break, so the split leaves an empty string after the last one. A
    // table without rows splits into just that empty string, and removing it gives an empty list.
    r.removeLast();
    return r;
}

// The date has no leading zeros but the time does. The colours are those of the default settings,
// so this text fits only runs that leave them alone.
const char* const kHead = "<STYLE>\r\n"
                          ".volne{Color:#000000; background-color:#FFFFFF;}\r\n"
                          ".pozicane{Color:#000000; background-color:#CCCCCC;} \r\n"
                          "</STYLE>\r\n"
                          "Aktualizované: 5.3.2003, 14:07:09\r\n"
                          " ( <Span Class=volne>voľné tituly</Span>, <Span "
                          "Class=pozicane>požičané tituly</Span> ) <BR>\r\n";
// Stops before "</STYLE>" because the pages differ from there on: the main page goes on with an
// empty line, the other two put "<BR><BR>" first.
const char* const kTable = "<Center>\r\n"
                           "<Table Width=100% Border=2 CELLSPACING=1 CELLPADDING=1>\r\n"
                           "<STYLE>\r\n"
                           "Thead{font-family:Arial; font-size:13; text-align:Left; "
                           "font-weight:Bold; Color:#000000; background-color:#FFFFFF;}\r\n"
                           "Tbody{font-family:Arial; font-size:12; Color:#000000; "
                           "background-color:#FFFFFF;} \r\n";
// Shared by the main and periodicals pages; the descriptions page has its own head with two
// columns.
const char* const kListHead = "<Thead><TR>\r\n<TD> P.č. </TD>\r\n<TD> Titul </TD>\r\n"
                              "<TD> Autor </TD>\r\n<TD> Vydavateľstvo </TD>\r\n"
                              "<TD Width=80> Typ </TD>\r\n<TD> Požič. do </TD>\r\n"
                              "<TD> info </TD>\r\n</TR></Thead>\r\n\r\n<Tbody>\r\n";
const char* const kEnd = "</Tbody>\r\n\r\n</Table>\r\n";

} // namespace

// The merge writes each template line back with CRLF, turns the marker line into an empty line
// followed by the block, and adds one CRLF at the very end. So "A", marker, "B" becomes "A\r\n",
// "\r\n", block, "B\r\n", "\r\n".
TEST(CatalogueExport, ThreeLineTemplateGivesLineAEmptyLineBlockLineBAndAFinalEmptyLine)
{
    Library run;
    TitleRow t = title(7, 0, QStringLiteral("Babička"), QStringLiteral("Němcová, Božena"),
                       QStringLiteral("román"));
    t.titulCislo = QStringLiteral("2");
    t.vydavatelstvo = QStringLiteral("Tatran");
    run.titles = {t};
    const auto pages = run.pages("A\r\n" + kMarkerLine + "\r\nB\r\n");

    // The title cell joins titul and titulCislo with a space, giving "Babička 2". The template is
    // plain ASCII, so the expected text is encoded to Windows-1250 before the bytes are compared.
    const QString mainPage =
        QStringLiteral("A\r\n\r\n") + QString::fromUtf8(kHead) +
        QStringLiteral("<a href=movaper.htm alt=\"Zoznam časopisov\">Zoznam "
                       "časopisov</a><BR><BR>\r\n\r\n") +
        QString::fromUtf8(kTable) + QStringLiteral("</STYLE>\r\n\r\n") +
        QString::fromUtf8(kListHead) +
        QStringLiteral("<tr><td> &nbsp;&nbsp;1</td><td>Babička 2</td><td>Němcová, "
                       "Božena</td><td>Tatran</td><td>Kniha</td><td>&nbsp;</td><td><a "
                       "href=movapopis.htm#7><Font Color=#000000>>>></a></td></tr>\r\n") +
        QString::fromUtf8(kEnd) + QStringLiteral("B\r\n\r\n");
    EXPECT_EQ(pages[MainPage], *brelova::cp1250::tryEncode(mainPage));

    // The only title has type 0, so this page gets the table head and end with no rows between
    // them. It also lacks the link to movaper.htm that the main page carries.
    const QString perPage = QStringLiteral("A\r\n\r\n") + QString::fromUtf8(kHead) +
                            QString::fromUtf8(kTable) + QStringLiteral("</STYLE><BR><BR>\r\n\r\n") +
                            QString::fromUtf8(kListHead) + QString::fromUtf8(kEnd) +
                            QStringLiteral("B\r\n\r\n");
    EXPECT_EQ(pages[PeriodicalsPage], *brelova::cp1250::tryEncode(perPage));

    // The anchor uses the record id, 7, and not the row number, 1, because the main page links to
    // movapopis.htm#7.
    const QString descPage =
        QStringLiteral("A\r\n\r\n") + QString::fromUtf8(kHead) + QString::fromUtf8(kTable) +
        QStringLiteral("</STYLE><BR><BR>\r\n\r\n<Thead><TR>\r\n<TD> Titul </TD>\r\n<TD> Popis "
                       "</TD>\r\n</TR></Thead>\r\n\r\n<Tbody>\r\n"
                       "<tr><td><a name=7>Babička 2</a></td><td>román</td></tr>\r\n") +
        QString::fromUtf8(kEnd) + QStringLiteral("B\r\n\r\n");
    EXPECT_EQ(pages[DescriptionsPage], *brelova::cp1250::tryEncode(descPage));
}

// A space before or after the marker makes it an ordinary line that is copied through. A trailing
// line break in the template does not count as a further line: "B" and "B\r\n" would both end as
// "B\r\n\r\n", and an empty template gives just the final CRLF.
TEST(CatalogueExport, OnlyAWholeMarkerLineIsReplacedAndEveryOneIs)
{
    Library run;
    run.titles = {title(1, 0, QStringLiteral("Kniha"))};
    const QByteArray block = *brelova::cp1250::tryEncode(run.blocks().text[MainPage]);
    struct Case
    {
        QByteArray templ;
        QByteArray page;
    } cases[] = {
        {" " + kMarkerLine + "\r\n", " " + kMarkerLine + "\r\n\r\n"},
        {kMarkerLine + " \r\n", kMarkerLine + " \r\n\r\n"},
        {"x\r\n", "x\r\n\r\n"},
        // Lines also end at a lone CR or LF, and the last one needs no line break.
        {"A\r" + kMarkerLine + "\nB", "A\r\n\r\n" + block + "B\r\n\r\n"},
        {kMarkerLine + "\r\n" + kMarkerLine, "\r\n" + block + "\r\n" + block + "\r\n"},
        {"", "\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mergeTemplate(c.templ, run.blocks().text[MainPage]), c.page) << c.templ.data();
}

// Types 3 and 4 go to the periodicals page and 0, 1 and 2 to the main page, while type 7 is in
// neither list. Numbering follows the rows of each page, so Beta, second in the input, is number 1
// on the main page.
TEST(CatalogueExport, PeriodicalsGoToTheirPageAndEachListCountsFromOne)
{
    Library run;
    run.titles = {title(1, 3, QStringLiteral("Adam")),  title(2, 0, QStringLiteral("Beta")),
                  title(3, 4, QStringLiteral("Cyril")), title(4, 2, QStringLiteral("Dážď")),
                  title(5, 1, QStringLiteral("Eva")),   title(6, 7, QStringLiteral("Fero"))};
    const Blocks b = run.blocks();
    const QStringList mainRows = rows(b.text[MainPage]);
    ASSERT_EQ(mainRows.size(), 3);
    // The space after "Beta" is the separator before titulCislo, which is written even when the
    // number is empty.
    EXPECT_TRUE(mainRows[0].startsWith(QStringLiteral("<tr><td> &nbsp;&nbsp;1</td><td>Beta ")));
    EXPECT_TRUE(mainRows[0].contains(QStringLiteral("<td>Kniha</td>")));
    EXPECT_TRUE(mainRows[1].startsWith(QStringLiteral("<tr><td> &nbsp;&nbsp;2</td><td>Dážď ")));
    EXPECT_TRUE(mainRows[1].contains(QStringLiteral("<td>CD</td>")));
    EXPECT_TRUE(mainRows[2].contains(QStringLiteral("<td>Kniha + CD</td>")));
    const QStringList perRows = rows(b.text[PeriodicalsPage]);
    ASSERT_EQ(perRows.size(), 2);
    EXPECT_TRUE(perRows[0].startsWith(QStringLiteral("<tr><td> &nbsp;&nbsp;1</td><td>Adam ")));
    EXPECT_TRUE(perRows[0].contains(QStringLiteral("<td>Časopis</td>")));
    EXPECT_TRUE(perRows[1].startsWith(QStringLiteral("<tr><td> &nbsp;&nbsp;2</td><td>Cyril ")));
    EXPECT_TRUE(perRows[1].contains(QStringLiteral("<td>Časopis + CD</td>")));
    // Every title, an unknown type too, is on the description page, in the given order.
    const QStringList descRows = rows(b.text[DescriptionsPage]);
    ASSERT_EQ(descRows.size(), 6);
    // The ids were given as 1 to 6 in input order, so row i must carry anchor i + 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(descRows[i].contains(QStringLiteral("<a name=%1>").arg(i + 1))) << i;
}

// Title 12 is lent and 13 is free, which shows both row styles side by side. A loan of 1.3.2003 is
// due on 11.3.2003, ten days later with the settings used here. In a lent row the text colour is
// repeated in each cell; in the free row FreeText reaches only the link.
TEST(CatalogueExport, ALentRowCarriesTheLentColoursAndItsDueDate)
{
    Library run;
    run.settings[LentBackground] = QStringLiteral("#FFC0C0");
    run.settings[LentText] = QStringLiteral("red");
    run.settings[FreeText] = QStringLiteral("#000080");
    run.titles = {
        title(12, 0, QStringLiteral("Hobit"), QStringLiteral("Tolkien"), QStringLiteral("cesta")),
        title(13, 0, QStringLiteral("Ivan"))};
    run.loans = {loan(12, QStringLiteral("1.3.2003"))};
    const Blocks b = run.blocks();
    EXPECT_EQ(
        rows(b.text[MainPage]),
        QStringList(
            {QStringLiteral("<tr BGCOLOR=#FFC0C0><td> &nbsp;&nbsp;<Font Color=red>1</td><td><Font "
                            "Color=red>Hobit </td><td><Font Color=red>Tolkien</td><td><Font "
                            "Color=red>&nbsp;</td><td><Font Color=red>Kniha</td><td><Font "
                            "Color=red>11.3.2003</td><td><a href=movapopis.htm#12><Font "
                            "Color=red>>>></a></td></tr>"),
             QStringLiteral("<tr><td> &nbsp;&nbsp;2</td><td>Ivan </td><td>&nbsp;</td><td>&nbsp;"
                            "</td><td>Kniha</td><td>&nbsp;</td><td><a href=movapopis.htm#13><Font "
                            "Color=#000080>>>></a></td></tr>")}));
    EXPECT_EQ(
        rows(b.text[DescriptionsPage]),
        QStringList({QStringLiteral("<tr BGCOLOR=#FFC0C0><td><Font Color=red><a "
                                    "name=12>Hobit </a></td><td><Font "
                                    "Color=red>cesta</td></tr>"),
                     QStringLiteral("<tr><td><a name=13>Ivan </a></td><td>&nbsp;</td></tr>")}));
}

TEST(CatalogueExport, EmptyTitleAndMissingDescriptionShowNbsp)
{
    Library run;
    TitleRow noTitle = title(1, 0, QString(), QString(), QStringLiteral("má popis"));
    // A number without a title must not show up: the whole title cell becomes &nbsp;, not " 5".
    // The anchor is still written around it so that the link from the main page has a target.
    noTitle.titulCislo = QStringLiteral("5");
    run.titles = {noTitle, title(2, 0, QStringLiteral("Bez popisu"))};
    const Blocks b = run.blocks();
    EXPECT_TRUE(rows(b.text[MainPage])[0].contains(QStringLiteral("</td><td>&nbsp;</td><td>")));
    EXPECT_EQ(rows(b.text[DescriptionsPage]),
              QStringList(
                  {QStringLiteral("<tr><td><a name=1>&nbsp;</a></td><td>má popis</td></tr>"),
                   QStringLiteral("<tr><td><a name=2>Bez popisu </a></td><td>&nbsp;</td></tr>")}));
}

// A loan counts only if its vratene is exactly "0" and its id and date can be read. When several
// loans of a title count, the last one in the list decides, not the one with the latest date.
TEST(CatalogueExport, LentStatusFromTheOpenLoansOnly)
{
    struct Case
    {
        const char* what;
        std::vector<LoanRow> loans;
        QString due; // empty: free
    };
    // Due dates are ten days after the loan and cross the month end: 20.2.2003 gives 2.3.2003 and
    // 25.2.2003 gives 7.3.2003. In the last case only the loan of 2.3.2003 is readable for title
    // 5, so it must survive the bad entries on both sides and give 12.3.2003.
    const std::vector<Case> cases = {
        {"no loans", {}, {}},
        {"returned", {loan(5, QStringLiteral("1.3.2003"), QStringLiteral("4.3.2003"))}, {}},
        {"open", {loan(5, QStringLiteral("1.3.2003"))}, QStringLiteral("11.3.2003")},
        {"open as text id",
         {loan(QStringLiteral("5"), QStringLiteral("20.2.2003"))},
         QStringLiteral("2.3.2003")},
        {"another title", {loan(6, QStringLiteral("1.3.2003"))}, {}},
        {"' 0' is not open", {loan(5, QStringLiteral("1.3.2003"), QStringLiteral(" 0"))}, {}},
        {"the later loan wins",
         {loan(5, QStringLiteral("1.3.2003")), loan(5, QStringLiteral("25.2.2003"))},
         QStringLiteral("7.3.2003")},
        {"unreadable loans are skipped, the ones after them count",
         {loan(QVariant(), QStringLiteral("1.3.2003")), loan(5, QVariant()),
          loan(5, QStringLiteral("včera")), loan(5, QStringLiteral("2.3.2003")),
          loan(QStringLiteral("x5"), QStringLiteral("3.3.2003")), loan(5, QStringLiteral("bad"))},
         QStringLiteral("12.3.2003")},
    };
    for (const Case& c : cases) {
        Library run;
        run.titles = {title(5, 0, QStringLiteral("Kniha"))};
        run.loans = c.loans;
        const QString row = rows(run.blocks().text[MainPage]).at(0);
        if (c.due.isEmpty()) {
            EXPECT_TRUE(row.startsWith(QStringLiteral("<tr>"))) << c.what;
            // The publisher cell is &nbsp; as well, so the pattern includes the start of the link
            // cell to pin down the due date column next to it.
            EXPECT_TRUE(row.contains(QStringLiteral("<td>&nbsp;</td><td><a"))) << c.what;
        } else {
            EXPECT_TRUE(row.startsWith(QStringLiteral("<tr BGCOLOR=#CCCCCC>"))) << c.what;
            EXPECT_TRUE(row.contains(QStringLiteral("<Font Color=#000000>") + c.due + "</td>"))
                << c.what;
        }
    }
}

// The main page is built first and then read as the template for the others. Its marker line has
// already been replaced, so merging again changes nothing but the extra CRLF at the end. Both
// pages gain exactly one, which shows that the descriptions page comes from the main page and not
// from the periodicals page.
TEST(CatalogueExport, TheTemplateAsItsOwnTargetMakesTheOtherPagesCopiesOfTheMainPage)
{
    Library run;
    run.titles = {title(1, 0, QStringLiteral("Kniha")), title(2, 3, QStringLiteral("Časopis"))};
    const auto pages = run.pages("A\r\n" + kMarkerLine + "\r\n", MainPage);
    EXPECT_TRUE(pages[MainPage].contains("<a name=") == false);
    EXPECT_EQ(pages[PeriodicalsPage], pages[MainPage] + "\r\n");
    EXPECT_EQ(pages[DescriptionsPage], pages[MainPage] + "\r\n");
}

TEST(CatalogueExport, CatalogueValuesAreEscapedSettingsAreNot)
{
    Library run;
    TitleRow t = title(1, 0, QStringLiteral("<script>alert('x')</script> & \"spol\""),
                       QStringLiteral("A&B"), QStringLiteral("<b>tučné</b>"));
    t.titulCislo = QStringLiteral("<1>");
    t.vydavatelstvo = QStringLiteral("M&M's");
    run.titles = {t};
    // Settings go into the markup as they are, so this value adds a second attribute after
    // Border=0.
    run.settings[TableBorder] = QStringLiteral("0 style=\"x\"");
    const Blocks b = run.blocks();
    const QString row = rows(b.text[MainPage]).at(0);
    // Each special character is escaped once: "<" becomes "&lt;" and its ampersand is not escaped
    // again. titulCislo goes through the same escaping as the title.
    EXPECT_TRUE(row.contains(QStringLiteral("<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; "
                                            "&amp; &quot;spol&quot; &lt;1&gt;</td>")));
    EXPECT_TRUE(row.contains(QStringLiteral("<td>A&amp;B</td><td>M&amp;M&#39;s</td>")));
    EXPECT_FALSE(b.text[MainPage].contains(QStringLiteral("<script>")));
    EXPECT_TRUE(rows(b.text[DescriptionsPage])
                    .at(0)
                    .contains(QStringLiteral("<td>&lt;b&gt;tučné&lt;/b&gt;</td>")));
    EXPECT_TRUE(b.text[MainPage].contains(QStringLiteral("Border=0 style=\"x\" CELLSPACING=1")));
}

TEST(CatalogueExport, WindowsPagesWriteOtherCharactersAsReferences)
{
    Library run;
    run.titles = {title(1, 0, QStringLiteral("Čaj – 日本 😀"), QStringLiteral("Šťastný"))};
    // Characters that Windows-1250 has become single bytes, such as C8 for Č and 96 for the dash;
    // the others become decimal references. The emoji is a surrogate pair in the QString but must
    // give one reference, 128512. The literals are split after some escapes because a following
    // "a" would be read as another hex digit.
    const QByteArray page = run.pages(kMarkerLine + "\r\n")[MainPage];
    EXPECT_TRUE(page.contains("\xC8"
                              "aj \x96 &#26085;&#26412; &#128512; </td><td>\x8A\x9D"
                              "astn\xFD"));
    // A question mark is the usual replacement in a lossy conversion, so finding one would mean
    // that a character was lost.
    EXPECT_FALSE(page.contains('?'));
}

// The template decides the encoding of the pages. Valid UTF-8 with a non-ASCII character, or a
// byte order mark, selects UTF-8; a lone 9E byte is not valid UTF-8, and pure ASCII stays with
// Windows-1250.
TEST(CatalogueExport, AUtf8TemplateGivesUtf8Pages)
{
    Library run;
    run.titles = {title(1, 0, QStringLiteral("Čaj 日本"))};
    struct Case
    {
        QByteArray templ;
        bool utf8;
    } cases[] = {
        {QStringLiteral("<h1>Knižnica</h1>\r\n").toUtf8() + kMarkerLine, true},
        {"\xEF\xBB\xBF" + kMarkerLine, true},
        {"<h1>Kni\x9Enica</h1>\r\n" + kMarkerLine, false}, // Windows-1250 ž
        {"<h1>Kniha</h1>\r\n" + kMarkerLine, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(templateIsUtf8(c.templ), c.utf8) << c.templ.data();
        const QByteArray page = run.pages(c.templ)[MainPage];
        // For the second template these three bytes are the byte order mark. It must stay at the
        // start of the page, yet the marker right behind it must still be recognised, or the title
        // would be missing below.
        EXPECT_TRUE(page.startsWith(c.templ.left(3)));
        if (c.utf8)
            EXPECT_TRUE(page.contains(QStringLiteral("<td>Čaj 日本 </td>").toUtf8()));
        else
            EXPECT_TRUE(page.contains("<td>\xC8"
                                      "aj &#26085;&#26412; </td>"));
    }
}
