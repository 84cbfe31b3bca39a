#include "store/openmessages.h"

#include "common/dates.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/valuetexts.h"

#include <QFileInfo>

namespace bovalo
{
namespace
{

bool isOpen(int status)
{
    return status == StatusPending || status == StatusRejected;
}

template <class R, class DateOf>
void collect(const FarmFiles &files, FarmFile file, DateOf dateOf, QList<OpenMessage> &messages)
{
    // A farm that never had a message of the kind may lack its file: no open messages of the kind.
    if (!QFileInfo::exists(files.path(file)))
        return;
    const QList<R> records = RecordFile<R>(files.path(file)).readAll();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const R &record = records.at(i);
        if (!isOpen(record.status))
            continue;
        OpenMessage message;
        message.file = file;
        message.recordNumber = i;
        message.status = record.status;
        message.LOM = record.LOM;
        message.eventDate = dateOf(record);
        message.errorText = record.errorText;
        if constexpr (std::is_same_v<R, TodRecord>)
            message.deathKind = record.TOD_ART;
        messages.append(message);
    }
}

} // namespace

QDate OpenMessage::eventDay() const
{
    return parseDateText(eventDate.trimmed());
}

QString OpenMessage::kindName() const
{
    const std::optional<MessageKind> kind = messageKindOfFile(file);
    if (!kind || messageKindInfo(*kind).openFile != file)
        return {};
    if (*kind == MessageKind::Death && deathKind == 2)
        return valuetext::deathKind(2);
    return QString::fromUtf8(messageKindInfo(*kind).caption);
}

QList<OpenMessage> readOpenMessages(const FarmFiles &files)
{
    QList<OpenMessage> messages;
    collect<GeburtRecord>(
        files, FarmFile::Geburt14, [](const GeburtRecord &r) { return r.GEB_DATR; }, messages);
    collect<ZugangRecord>(
        files, FarmFile::Zugang14, [](const ZugangRecord &r) { return r.ZUGA_DAT; }, messages);
    collect<AbgangRecord>(
        files, FarmFile::Abgang14, [](const AbgangRecord &r) { return r.ABGA_DAT; }, messages);
    collect<TodRecord>(
        files, FarmFile::Tod14, [](const TodRecord &r) { return r.TOD_DAT; }, messages);
    collect<SchlachtungRecord>(
        files, FarmFile::Schlachtung14, [](const SchlachtungRecord &r) { return r.SCHL_DAT; }, messages);
    return messages;
}

QString openStatusText(int status)
{
    return valuetext::openStatus(status);
}

} // namespace bovalo
