#pragma once

#include "platform/settings.h"
#include "store/farmfiles.h"
#include "store/openmessages.h"

#include <QDate>
#include <QList>
#include <QString>

// Movements must reach the register within seven days of the event. The window and bovalo-tool
// deadlines point out open messages whose event lies longer ago than the installation's deadline.
namespace bovalo
{

using platform::defaultReportingDeadline;

struct LateMessage {
    OpenMessage message;
    int ageDays = 0; // days from the event to today
};

struct LateMessages {
    int deadlineDays = defaultReportingDeadline;
    QList<LateMessage> messages; // oldest first; among equally old ones in file order

    bool isEmpty() const { return messages.isEmpty(); }
    qsizetype count() const { return messages.size(); }
    // The day of the oldest event; invalid when there is none.
    QDate oldest() const;
};

// The open messages (status 0 or 3) whose event lies more than deadlineDays before today; an
// event exactly deadlineDays ago is still in time. A message without a readable date is left out.
LateMessages lateMessages(const QList<OpenMessage> &open, QDate today, int deadlineDays);
// The same from the farm's open files; throws IoError when one cannot be read.
LateMessages lateMessages(const FarmFiles &files, QDate today, int deadlineDays);

// The late messages of every other farm of the installation (its farm list in DATEN), one line each:
// "Hof Weide (05 766 012 3457): 2 Meldungen älter als 7 Tage, die älteste vom 01.12.2026". A farm
// whose files cannot be read is left out. Reads only.
QStringList otherFarmsLate(const QString &appFolder, const QString &batchDir, int currentFolderId,
                           QDate today, int deadlineDays);
// The information at start when only other farms have late messages.
QString otherFarmsLateText(const QStringList &farms);

// "3 Meldungen älter als 7 Tage, die älteste vom 01.12.2026"; empty when there is none.
QString lateMessagesText(const LateMessages &late);
// The question at start and close, answered "Jetzt senden" or "Später".
QString sendLateMessagesQuestion(const LateMessages &late);

} // namespace bovalo
