#include "exchange/deadlines.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"

#include <algorithm>

namespace bovalo
{
namespace
{

QString daysText(int days)
{
    return days == 1 ? QStringLiteral("1 Tag") : QStringLiteral("%1 Tage").arg(days);
}

} // namespace

QDate LateMessages::oldest() const
{
    return messages.isEmpty() ? QDate() : messages.first().message.eventDay();
}

LateMessages lateMessages(const QList<OpenMessage> &open, QDate today, int deadlineDays)
{
    LateMessages late;
    late.deadlineDays = deadlineDays;
    for (const OpenMessage &message : open) {
        const QDate day = message.eventDay();
        if (!day.isValid())
            continue;
        const qint64 age = day.daysTo(today);
        if (age > deadlineDays)
            late.messages.append({message, static_cast<int>(age)});
    }
    std::stable_sort(late.messages.begin(), late.messages.end(),
                     [](const LateMessage &a, const LateMessage &b) { return a.ageDays > b.ageDays; });
    return late;
}

LateMessages lateMessages(const FarmFiles &files, QDate today, int deadlineDays)
{
    return lateMessages(readOpenMessages(files), today, deadlineDays);
}

QString lateMessagesText(const LateMessages &late)
{
    if (late.isEmpty())
        return {};
    const QString oldest = dateText(late.oldest());
    if (late.count() == 1)
        return QStringLiteral("1 Meldung älter als %1, vom %2").arg(daysText(late.deadlineDays), oldest);
    return QStringLiteral("%1 Meldungen älter als %2, die älteste vom %3")
        .arg(QString::number(late.count()), daysText(late.deadlineDays), oldest);
}

QString sendLateMessagesQuestion(const LateMessages &late)
{
    const QString what =
        late.count() == 1
            ? QStringLiteral("Eine Meldung ist noch nicht an HIT gemeldet, obwohl ihr Ereignis "
                             "mehr als %1 zurückliegt (vom %2).")
                  .arg(daysText(late.deadlineDays), dateText(late.oldest()))
            : QStringLiteral("%1 Meldungen sind noch nicht an HIT gemeldet, obwohl ihr Ereignis "
                             "mehr als %2 zurückliegt (die älteste vom %3).")
                  .arg(QString::number(late.count()), daysText(late.deadlineDays), dateText(late.oldest()));
    return what + QStringLiteral("\nBewegungen sind innerhalb von 7 Tagen nach dem Ereignis zu melden. "
                                 "Sollen die Meldungen jetzt gesendet werden?");
}

QStringList otherFarmsLate(const QString &appFolder, const QString &batchDir, int currentFolderId,
                           QDate today, int deadlineDays)
{
    QStringList lines;
    QList<BetriebRecord> farms;
    try {
        farms = RecordFile<BetriebRecord>(appFolder + QStringLiteral("/DATEN/BETRIEBE.DAT")).readAll();
    } catch (const IoError &) {
        return lines;
    }
    for (const BetriebRecord &farm : std::as_const(farms)) {
        if (farm.folderId < 1 || farm.folderId == currentFolderId)
            continue;
        try {
            const LateMessages late =
                lateMessages(FarmFiles(appFolder, batchDir, farm.folderId), today, deadlineDays);
            if (!late.isEmpty())
                lines.append(farm.NAME.trimmed() + QStringLiteral(" (") + farm.BNR15 + QStringLiteral("): ") +
                             lateMessagesText(late));
        } catch (const IoError &) {
            // A farm that cannot be read is named by its own start.
        }
    }
    return lines;
}

QString otherFarmsLateText(const QStringList &farms)
{
    return QStringLiteral("Bei anderen Betrieben dieser Installation sind Meldungen über der Meldefrist:\n") +
           farms.join(QLatin1Char('\n')) +
           QStringLiteral("\nWählen Sie den Betrieb in der Betriebsauswahl, um die Meldungen zu senden.");
}

} // namespace bovalo
