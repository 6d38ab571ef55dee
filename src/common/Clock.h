#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace brelova {

// Where today and the time of day come from, so a test can be in August.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime now() const = 0;
};

class SystemClock : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
    QTime now() const override { return QTime::currentTime(); }
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate date, QTime time = QTime(10, 0)) : m_date(date), m_time(time) {}
    void set(QDate date) { m_date = date; }
    QDate today() const override { return m_date; }
    QTime now() const override { return m_time; }

private:
    QDate m_date;
    QTime m_time;
};

} // namespace brelova
