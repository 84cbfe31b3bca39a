#include "common/clock.h"

namespace bovalo
{
namespace
{

class SystemClock : public Clock
{
public:
    QDate today() const override
    {
#ifdef BOVALO_TEST_BUILD
        // Test builds: a child process (bovalo-tool run by a test) shares the test's fixed day.
        const QDate fixed =
            QDate::fromString(qEnvironmentVariable("BOVALO_TODAY"), QStringLiteral("dd.MM.yyyy"));
        if (fixed.isValid())
            return fixed;
#endif
        return QDate::currentDate();
    }
    QDateTime now() const override
    {
        const QDateTime moment = QDateTime::currentDateTime();
        return QDateTime(today(), moment.time());
    }
};

std::unique_ptr<Clock> &current()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

} // namespace

const Clock &Clock::instance()
{
    return *current();
}

void Clock::install(std::unique_ptr<Clock> clock)
{
    current() = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

} // namespace bovalo
