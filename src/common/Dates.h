#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace brelova::dates {

// The one written form of a date: d.M.yyyy without leading zeros (5.9.2002).
QString text(QDate date);
// The time of day as H:mm:ss.
QString timeText(QTime time);
// Parses a date typed by a user or read from a file; see the implementation for the forms
// accepted. nullopt when the text is not a valid date.
std::optional<QDate> parse(const QString& text);
// The school year of a date: "2002-2003" for September to June, empty for July and August.
QString schoolYear(QDate date);

} // namespace brelova::dates
