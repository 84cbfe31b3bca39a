#include "entry/lockedwrite.h"

#include "eartag/lomcoder.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/writerlock.h"

#include <QHash>

namespace bovalo
{

LockedWrite checkThenWrite(const QString &appFolder,
                           const std::function<CheckFailure(const EntryAsk &)> &check, const EntryAsk &ask,
                           const std::function<void()> &write)
{
    // A farm that keeps changing under the user asks again a few times, then gives up quietly: the
    // dialog stays open with the entries.
    for (int round = 0; round < 3; ++round) {
        QHash<QString, Prompter::Button> answers;
        const EntryAsk asking = [&](const EntryMessage &message) {
            const Prompter::Button button = ask(message);
            answers.insert(message.text, button);
            return button;
        };
        if (CheckFailure failure = check(asking))
            return {false, failure};

        WriterLock lock(appFolder, QStringLiteral("Bovalo"));
        recoverCommits(appFolder);
        bool unasked = false;
        const EntryAsk replaying = [&](const EntryMessage &message) {
            const auto answer = answers.constFind(message.text);
            if (answer != answers.cend())
                return *answer;
            unasked = true;
            return Prompter::Button::Ok;
        };
        const CheckFailure again = check(replaying);
        if (unasked)
            continue; // the lock goes; the user hears what is new
        if (again)
            return {false, again};
        write();
        return {true, {}};
    }
    return {false, {}};
}

QString messageChangedText(MessageKind kind, const QString &lom)
{
    return QStringLiteral("Die Meldung %1 von %2 wurde inzwischen gesendet oder geändert; die Liste ist neu "
                          "geladen.")
        .arg(QString::fromUtf8(messageKindInfo(kind).caption), lomdisplay(lom, "DE", true));
}

qsizetype locateOpenMessage(const FarmFiles &files, MessageKind kind, const RecordIdentity &identity)
{
    return visitMessageKind(kind, [&](auto type) {
        using R = typename decltype(type)::type;
        const qsizetype number =
            findRecord(RawRecordFile(files.path(messageKindInfo(kind).openFile), R::recordSize), identity);
        if (number < 0)
            throw RecordChanged(messageChangedText(kind, identity.record<R>().LOM));
        return number;
    });
}

void deleteOpenMessage(const FarmFiles &files, MessageKind kind, const RecordIdentity &identity)
{
    const qsizetype number = locateOpenMessage(files, kind, identity);
    const MessageKindInfo &row = messageKindInfo(kind);
    RawRecordFile(files.path(row.openFile), identity.bytes.size())
        .deleteByCopy(files.tempPath(row.openFile),
                      [number](qsizetype n, const QByteArray &) { return n != number; });
}

} // namespace bovalo
