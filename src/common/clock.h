#pragma once

#include <QDate>
#include <QDateTime>
#include <memory>

namespace bovalo
{

// The one source of "today". Tests install a fixed clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    // Today with the time of day, for names and stamps that need the moment (backups).
    virtual QDateTime now() const { return QDateTime(today(), QTime::currentTime()); }

    static const Clock &instance();
    // Replaces the clock; passing nullptr restores the system clock.
    static void install(std::unique_ptr<Clock> clock);
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate day) : m_day(day) {}
    QDate today() const override { return m_day; }

private:
    QDate m_day;
};

} // namespace bovalo
