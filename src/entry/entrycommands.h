#pragma once

#include "entry/birth.h"
#include "entry/movements.h"
#include "store/messagekind.h"
#include "store/recordidentity.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace bovalo
{

struct AppState;

// The main window's commands that record movements. Each opens its window modally and writes what
// the user entered; the return value tells whether the main window must reload the farm's data
// (true) or nothing was written (false). File errors are shown through the prompter.

// The five kinds of message an entry window records.
using EntryKind = MessageKind;

// What the main window shows when a command starts.
struct EntryView {
    enum class List { Other, Animals, Groups };
    List list = List::Other;     // what the shown list holds
    QStringList selectedAnimals; // ear tags of the animals selected in the stock list
    QString selectedGroup;       // the group selected in the groups list, empty when none
    QString selectedStockLom;    // register form of the stock animal selected, empty when none
};

QString noGroupChosenText(); // "Es wurde keine Gruppe gewählt"

// Runs a command that writes the farm's files (an entry, a deletion, a rebooking, the farm
// administration, an import) holding the installation's writer lock for its whole duration, after
// completing a commit that an earlier writer left unfinished. When another program holds the lock,
// or it cannot be taken, the command does not start and the message saying so is shown. Returns
// whether the command ran.
bool runAsWriter(const AppState &state, const std::function<void()> &command);

// Shows the entry dialog of the message's kind loaded with it (index: its record number in the
// open file, -1 for a message not stored yet) and returns whether it was accepted. With a store,
// the dialog's OK hands its checked values to store instead of writing them itself.
using BirthStore = std::function<void(const BirthInput &)>;
using MovementStore = std::function<void(const MovementInput &)>;
bool runMessageDialog(const AppState &state, const GeburtRecord &record, int index, QWidget *parent,
                      const BirthStore &store = {});
bool runMessageDialog(const AppState &state, const SchlachtungRecord &record, int index, QWidget *parent);
// An arrival, departure or death: the dialog of the input's kind, loaded with it.
bool runMovementDialog(const AppState &state, const MovementInput &input, QWidget *parent,
                       const MovementStore &store = {});
template <class R>
bool runMessageDialog(const AppState &state, const R &record, int index, QWidget *parent,
                      const MovementStore &store = {})
{
    return runMovementDialog(state, movementInput(record, index), parent, store);
}

// New messages. A slaughterhouse cannot record births, only a slaughterhouse records slaughters;
// the others get an information message and nothing opens.
bool newBirth(const AppState &state, const QString &selectedStockLom, QWidget *parent);
bool newArrival(const AppState &state, QWidget *parent);
bool newDeath(const AppState &state, const QString &selectedStockLom, QWidget *parent);
bool newSlaughter(const AppState &state, const QString &selectedStockLom, QWidget *parent);
// "Abgang": the group departure for two or more selected stock animals or for the selected group
// of the groups list ("Es wurde keine Gruppe gewählt" without one), else the single departure.
bool departureCommand(const AppState &state, const EntryView &view, QWidget *parent);
// "Umbuchung": likewise the group rebooking (selected animals checked, group members unchecked)
// or the single rebooking.
bool rebookingCommand(const AppState &state, const EntryView &view, QWidget *parent);
// Animals dropped on the farm selector: the rebooking of one animal, or the group rebooking of
// several (all checked), with the farm they were dropped on (record number in BETRIEBE.DAT, -1
// for none) chosen as the target.
bool rebookDropped(const AppState &state, const QStringList &loms, int targetRecordNumber, QWidget *parent);

// Editing a pending message: shows the kind's window filled with the message as it was read; OK
// finds it again under the writer lock by what it was and writes it back there. When another
// program sent, deleted or changed it meanwhile, OK says so and writes nothing.
bool editMessage(const AppState &state, EntryKind kind, const RecordIdentity &edited, QWidget *parent);
// The same for the record at recordNumber of the kind's open file, read now.
bool editMessage(const AppState &state, EntryKind kind, int recordNumber, QWidget *parent);

// The list entry, the arrival-departure combination and the barcode entry; the main window
// reloads after each of them whatever the result.
void movementListEntry(const AppState &state, QWidget *parent);
void combinationEntry(const AppState &state, QWidget *parent);
void barcodeEntry(const AppState &state, QWidget *parent);

} // namespace bovalo
