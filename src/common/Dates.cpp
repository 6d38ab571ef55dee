#include "common/Dates.h"

#include <QRegularExpression>

namespace brelova::dates {

QString text(QDate date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString timeText(QTime time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

// Accepted forms: day, month and year separated by '.', '/' or '-' (blanks around them
// allowed: "5. 9. 2002"), and the ISO form yyyy-mm-dd. A two-digit year means 2000 to 2029
// for 00 to 29 and 1930 to 1999 for 30 to 99, as Windows reads short years; a three-digit year
// is refused. Leading zeros are allowed; the date must exist (no 30.2.).
std::optional<QDate> parse(const QString& input)
{
    const QString t = input.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})\\s*([./-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{2}|\\d{4})\\.?$"));
    int y = 0, m = 0, d = 0;
    if (auto mi = iso.match(t); mi.hasMatch()) {
        y = mi.captured(1).toInt();
        m = mi.captured(2).toInt();
        d = mi.captured(3).toInt();
    } else if (auto md = dmy.match(t); md.hasMatch()) {
        d = md.captured(1).toInt();
        m = md.captured(3).toInt();
        const QString ys = md.captured(4);
        y = ys.toInt();
        if (ys.size() == 2)
            y += y < 30 ? 2000 : 1900;
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    if (!date.isValid() || y < 1753)
        return std::nullopt;
    return date;
}

QString schoolYear(QDate date)
{
    if (!date.isValid())
        return QString();
    const int y = date.year();
    const int m = date.month();
    if (m >= 9)
        return QStringLiteral("%1-%2").arg(y).arg(y + 1);
    if (m <= 6)
        return QStringLiteral("%1-%2").arg(y - 1).arg(y);
    return QString();
}

} // namespace brelova::dates
