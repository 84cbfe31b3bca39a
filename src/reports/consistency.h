#pragma once

#include "store/farmfiles.h"
#include "store/openmessages.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The farm's own messages set against the register's copies of the farm: the stock register
// (BESTAND14.DAT) against the accepted messages of the archive (*15.DAT), the mothers of accepted
// births against the stays of the stock register, and the messages still open. The findings serve
// the report window, its printing and bovalo-tool report consistency.
namespace bovalo
{

inline constexpr const char *consistencyReportTitle = "Abgleich mit dem Register";

struct ConsistencyFindings {
    // A stay of the stock register whose beginning (birth or arrival) no accepted message reports.
    // First registrations are left out: the register recorded them without a message of the farm.
    struct UnreportedArrival {
        QString LOM;
        QString born;    // GEB_DATR
        QString arrived; // DAT_EIN
        int kind = 0;    // TIER_EIN
    };
    // An accepted departure, death or slaughter of an animal the stock register still shows on the
    // farm: its stay that began on or before the message's day has no end.
    struct ExitStillPresent {
        QString LOM;
        QString message; // "Abgang", "Verendung", "Hausschlachtung", "Tötung", "Schlachtung"
        QString date;
        QString arrived; // DAT_EIN of the open stay
    };
    // A stay the stock register shows as ended with no accepted departure, death or slaughter of
    // the animal on that day.
    struct UnreportedExit {
        QString LOM;
        QString left; // DAT_AUS
        int kind = 0; // TIER_AUS
        QString nextHolder;
    };
    // An accepted birth whose mother was not on the farm on the day of birth.
    struct AbsentMother {
        QString calf;
        QString born;
        QString mother;
        QStringList stays; // the mother's stays on the farm ("01.03.2020 bis 05.06.2026"), none when unknown
    };
    // A message still open, with the days since its event (none when its date is unreadable).
    struct Open {
        OpenMessage message;
        std::optional<int> ageDays;
    };

    QList<UnreportedArrival> unreportedArrivals;
    QList<ExitStillPresent> exitsStillPresent;
    QList<UnreportedExit> unreportedExits;
    QList<AbsentMother> absentMothers;
    QList<Open> openMessages; // oldest first

    // Nothing to report: the farm's messages and the register's copies agree and nothing is open.
    bool isEmpty() const
    {
        return unreportedArrivals.isEmpty() && exitsStillPresent.isEmpty() && unreportedExits.isEmpty() &&
               absentMothers.isEmpty() && openMessages.isEmpty();
    }
};

// Reads the farm's files once. Ear tags are compared in register form, days as dates. Throws
// IoError when a file cannot be read.
ConsistencyFindings checkConsistency(const FarmFiles &files, QDate today);

// The report's HTML lines, every ear tag a link to the animal as in the other reports.
QStringList consistencyReport(const ConsistencyFindings &findings, QDate today);
QStringList consistencyReport(const FarmFiles &files, QDate today);

} // namespace bovalo
