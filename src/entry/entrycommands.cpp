#include "entry/entrycommands.h"

#include "common/ioerror.h"
#include "common/prompter.h"
#include "entry/groups.h"
#include "entry/tgeburt.h"
#include "entry/tlistentry.h"
#include "entry/tmovement.h"
#include "entry/trebooking.h"
#include "entry/tschlachtung.h"
#include "store/appstate.h"
#include "store/farmcommit.h"
#include "store/recordfile.h"
#include "store/writerlock.h"

#include <optional>
#include <type_traits>

namespace bovalo
{

QString noGroupChosenText()
{
    return QStringLiteral("Es wurde keine Gruppe gewählt");
}

bool runAsWriter(const AppState &state, const std::function<void()> &command)
{
    std::optional<WriterLock> lock;
    try {
        lock.emplace(state.appFolder, QStringLiteral("Bovalo"));
        recoverCommits(state.appFolder);
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
    command();
    return true;
}

namespace
{

// Shows the dialog; its OK checks and writes the entries (a failed write keeps it open), so an
// accepted dialog has written them.
template <class Dialog> bool runEntry(Dialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// Runs a dialog loaded with a message; with a store, its OK hands the checked values to it.
template <class Dialog, class Input>
bool runLoaded(Dialog &dialog, const std::function<void(const Input &)> &store)
{
    if (store)
        dialog.storeWith([&] { store(dialog.input()); });
    return runEntry(dialog);
}

// The members of a group in the order of the file; empty after a read error (shown).
QStringList membersOf(const AppState &state, const QString &group)
{
    try {
        return groupMembers(RecordFile<GruppeRecord>(state.files.path(FarmFile::Gruppen14)).readAll(), group);
    } catch (const IoError &error) {
        showError(error.message());
        return {};
    }
}

bool groupDeparture(const AppState &state, const QStringList &loms, QWidget *parent)
{
    Tgruppenabgang dialog(state, loms, parent);
    const int result = dialog.exec();
    return result == QDialog::Accepted || dialog.written() > 0;
}

bool groupRebooking(const AppState &state, const QStringList &loms, bool checked, int target, QWidget *parent)
{
    TGruppenUmbuchung dialog(state, loms, checked, parent);
    if (target >= 0)
        dialog.selectTarget(target);
    const int result = dialog.exec();
    return result == QDialog::Accepted || dialog.written() > 0;
}

} // namespace

bool newBirth(const AppState &state, const QString &selectedStockLom, QWidget *parent)
{
    if (const QString refusal = newMessageRefusal(MessageKind::Birth, state.farmKind); !refusal.isEmpty()) {
        showInfo(refusal);
        return false;
    }
    TGeburt dialog(state, selectedStockLom, parent);
    // Calves stored with "Weiteres Kalb" are written even when the last one is cancelled.
    return runEntry(dialog) || dialog.calvesStored() > 0;
}

bool newArrival(const AppState &state, QWidget *parent)
{
    TZugang dialog(state, parent);
    return runEntry(dialog);
}

bool newDeath(const AppState &state, const QString &selectedStockLom, QWidget *parent)
{
    TVerendung dialog(state, selectedStockLom, parent);
    return runEntry(dialog);
}

bool newSlaughter(const AppState &state, const QString &selectedStockLom, QWidget *parent)
{
    if (const QString refusal = newMessageRefusal(MessageKind::Slaughter, state.farmKind);
        !refusal.isEmpty()) {
        showInfo(refusal);
        return false;
    }
    if (state.farmKind != 2)
        return false;
    TSchlachtung dialog(state, selectedStockLom, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool departureCommand(const AppState &state, const EntryView &view, QWidget *parent)
{
    if (view.list == EntryView::List::Animals && view.selectedAnimals.size() >= 2)
        return groupDeparture(state, view.selectedAnimals, parent);
    if (view.list == EntryView::List::Groups) {
        if (view.selectedGroup.isEmpty()) {
            showError(noGroupChosenText());
            return false;
        }
        return groupDeparture(state, membersOf(state, view.selectedGroup), parent);
    }
    TAbgang dialog(state, view.selectedStockLom, parent);
    return runEntry(dialog);
}

bool rebookingCommand(const AppState &state, const EntryView &view, QWidget *parent)
{
    if (view.list == EntryView::List::Groups) {
        if (view.selectedGroup.isEmpty()) {
            showError(noGroupChosenText());
            return false;
        }
        return groupRebooking(state, membersOf(state, view.selectedGroup), false, -1, parent);
    }
    if (view.list == EntryView::List::Animals && view.selectedAnimals.size() >= 2)
        return groupRebooking(state, view.selectedAnimals, true, -1, parent);
    TUmbuchung dialog(state, view.selectedStockLom, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool rebookDropped(const AppState &state, const QStringList &loms, int targetRecordNumber, QWidget *parent)
{
    if (loms.isEmpty())
        return false;
    if (loms.size() >= 2)
        return groupRebooking(state, loms, true, targetRecordNumber, parent);
    TUmbuchung dialog(state, loms.first(), parent);
    if (targetRecordNumber >= 0)
        dialog.selectTarget(targetRecordNumber);
    return dialog.exec() == QDialog::Accepted;
}

bool runMessageDialog(const AppState &state, const GeburtRecord &record, int index, QWidget *parent,
                      const BirthStore &store)
{
    TGeburt dialog(state, {}, parent);
    dialog.geburtladen(record, index);
    return runLoaded(dialog, store);
}

bool runMovementDialog(const AppState &state, const MovementInput &input, QWidget *parent,
                       const MovementStore &store)
{
    const std::unique_ptr<TMovementDialog> dialog = movementDialog(input.kind, state, {}, parent);
    dialog->load(input, input.editIndex);
    return runLoaded(*dialog, store);
}

bool runMessageDialog(const AppState &state, const SchlachtungRecord &record, int index, QWidget *parent)
{
    TSchlachtung dialog(state, {}, parent);
    dialog.fillForEdit(record, index);
    return runEntry(dialog);
}

bool editMessage(const AppState &state, EntryKind kind, const RecordIdentity &edited, QWidget *parent)
{
    return visitMessageKind(kind, [&](auto type) {
        using R = typename decltype(type)::type;
        const R record = edited.record<R>();
        const auto index = static_cast<int>(edited.number);
        if constexpr (std::is_same_v<R, GeburtRecord> || std::is_same_v<R, SchlachtungRecord>) {
            return runMessageDialog(state, record, index, parent);
        } else {
            const MovementInput input = movementInput(record, index);
            const std::unique_ptr<TMovementDialog> dialog = movementDialog(input.kind, state, {}, parent);
            dialog->load(input, index);
            dialog->setEdited(edited);
            return runEntry(*dialog);
        }
    });
}

bool editMessage(const AppState &state, EntryKind kind, int recordNumber, QWidget *parent)
{
    try {
        const RecordIdentity edited = visitMessageKind(kind, [&](auto type) {
            using R = typename decltype(type)::type;
            return identityOf(
                RecordFile<R>(state.files.path(messageKindInfo(kind).openFile)).read(recordNumber),
                recordNumber);
        });
        return editMessage(state, kind, edited, parent);
    } catch (const IoError &error) {
        showError(error.message());
    }
    return false;
}

void movementListEntry(const AppState &state, QWidget *parent)
{
    TBewegungsmeldungen dialog(state, parent);
    dialog.exec();
}

void combinationEntry(const AppState &state, QWidget *parent)
{
    Tzugaabga dialog(state, parent);
    dialog.exec();
}

void barcodeEntry(const AppState &state, QWidget *parent)
{
    TBarcodescan dialog(state, parent);
    dialog.exec();
}

} // namespace bovalo
