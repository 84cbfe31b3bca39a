#pragma once

#include "entry/entrycheck.h"
#include "store/messagekind.h"
#include "store/recordidentity.h"

#include <functional>

// What a dialog's OK does: the dialog holds no lock while it is open, so another program (the
// scheduled run, bovalo-tool) may change the farm meanwhile; the step takes the writer lock only to
// write, and checks again, under it, what it checked.
namespace bovalo
{

class FarmFiles;

// The outcome of checkThenWrite: written, or the check that stopped it.
struct LockedWrite {
    bool written = false;
    CheckFailure failure;
};

// Runs check with the user's answers (ask) without the lock. When it passes, takes the writer lock
// of the installation, completes a commit left unfinished, runs check again against the files as
// they are now, its questions answered as the user answered them, and runs write. When the files
// changed so that check asks what the user was not asked, the lock is let go and the user is asked.
// Throws WriterLockHeld when another program holds the lock, IoError when a file cannot be read or
// written, and whatever check and write throw (RecordChanged).
LockedWrite checkThenWrite(const QString &appFolder,
                           const std::function<CheckFailure(const EntryAsk &)> &check, const EntryAsk &ask,
                           const std::function<void()> &write);

// "Die Meldung Geburt von DE 05 766 00901 wurde inzwischen gesendet oder geändert; die Liste ist neu
// geladen."
QString messageChangedText(MessageKind kind, const QString &lom);

// The number the open message of the kind has now; throws RecordChanged (messageChangedText) when
// it was sent, deleted or changed since it was read, IoError when the file cannot be read.
qsizetype locateOpenMessage(const FarmFiles &files, MessageKind kind, const RecordIdentity &identity);

// Deletes the open message of the kind named by identity; the caller holds the writer lock. Throws
// RecordChanged when it is gone or changed, IoError when the file cannot be written.
void deleteOpenMessage(const FarmFiles &files, MessageKind kind, const RecordIdentity &identity);

} // namespace bovalo
