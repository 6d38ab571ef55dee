#pragma once

#include "export/ExportSettings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <array>
#include <vector>

namespace brelova::exporting {

// The fields of a title the pages show, in the order of the title index "Titul".
struct TitleRow
{
    qint64 id = 0;
    QVariant typ; // absent or not a number 0 to 4: the description page only
    QString titul;
    QString titulCislo;
    QString autor;
    QString vydavatelstvo;
    QString popis;
};

// The fields of a loan the lent status needs, in the loan record set's order (the last open
// loan of a title wins). Values as stored: a loan whose TitulID is not a number or whose
// Pozicane is not a date is skipped.
struct LoanRow
{
    QVariant titulId;
    QVariant pozicane;
    QVariant vratene;
};

// The marker line of a template, replaced by a page's block.
inline constexpr char kMarker[] = "<!-- Export MOVA HTML -->";
// The two pages written beside the target.
inline constexpr char kPeriodicalsFile[] = "movaper.htm";
inline constexpr char kDescriptionsFile[] = "movapopis.htm";

enum Page { MainPage = 0, PeriodicalsPage = 1, DescriptionsPage = 2 };
constexpr int kPageCount = 3;

// The generated blocks of the three pages, from "<STYLE>" to "</Table>" with CR LF line ends.
struct Blocks
{
    std::array<QString, kPageCount> text;
};

struct Inputs
{
    const std::vector<TitleRow>* titles = nullptr;
    const std::vector<LoanRow>* loans = nullptr;
    Settings settings;
    QDate workDate;
    QTime time;
    // Days from lending to the due date the pages show (the administration's loan period).
    int loanDays = 10;
};

Blocks buildBlocks(const Inputs& in);

// A page: the template with every marker line replaced by CR LF and the block, other lines
// copied byte for byte, each line ending in CR LF, and one more CR LF at the end. The page has
// the template's encoding (see templateIsUtf8); in Windows-1250 a character it cannot hold is
// written as a numeric character reference.
QByteArray mergeTemplate(const QByteArray& templateBytes, const QString& block);

// True for a UTF-8 byte-order mark, or valid UTF-8 with at least one multi-byte sequence.
bool templateIsUtf8(const QByteArray& templateBytes);

// Text for the page: & < > " ' as character references.
QString escapeHtml(const QString& s);

// All three pages. The template is read anew for each page after the one before it was
// written: when the template is itself page k, the pages after k are made from page k.
std::array<QByteArray, kPageCount> buildPages(const Inputs& in, const QByteArray& templateBytes,
                                              int templateIsPage = -1);

} // namespace brelova::exporting
