#pragma once

#include "entry/entrycheck.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace bovalo
{

class FarmFiles;

// Calls f with std::type_identity of the kind's record type (ZugangRecord, AbgangRecord, TodRecord).
// kind is an arrival, a departure or a death: the movements that need only an animal and a date.
template <class F> decltype(auto) visitMovementKind(MessageKind kind, F &&f)
{
    return visitMessageKind(kind, [&](auto type) {
        using R = typename decltype(type)::type;
        // A movement kind is never a birth or a slaughter; those types only make the call compile.
        constexpr bool movement = !std::is_same_v<R, GeburtRecord> && !std::is_same_v<R, SchlachtungRecord>;
        return f(std::type_identity<std::conditional_t<movement, R, ZugangRecord>>{});
    });
}

// What the arrival, departure and death dialogs show and edit.
struct MovementInput {
    MessageKind kind = MessageKind::Departure;
    QString lom;
    QDate date;        // invalid when none could be read
    int deathKind = 0; // deaths only: 0 no information, 1 died, 2 home slaughter, 3 killed

    int editIndex = -1;  // record number of the pending message being edited, -1 for a new one
    QString originalLom; // the ear tag as shown when the dialog was loaded from a record
};

// The messages every movement check shares.
QString notInStockText();       // "Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !"
QString alreadyInStockText();   // "Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !"
QString pendingArrivalText();   // "Für diese Ohrmarke liegt bereits eine Zugangsmeldung vor !"
QString pendingDepartureText(); // "... eine Abgangsmeldung vor !"
QString pendingDeathText();     // "... eine Verendungsmeldung vor !"
// The load message of a record without a readable date.
QString movementDateMissingText(MessageKind kind);

// The dialog's values of a stored message; the date is invalid when the record's date is none.
MovementInput movementInput(const ZugangRecord &record, int index);
MovementInput movementInput(const AbgangRecord &record, int index);
MovementInput movementInput(const TodRecord &record, int index);

// zugangpruefen / abgangpruefen / todpruefen: the checks of the kind in their order. Empty when the
// message may be saved.
CheckFailure movementCheck(const MovementInput &input, const EntryData &data, const EntryAsk &ask);
CheckFailure zugangpruefen(const MovementInput &input, const EntryData &data, const EntryAsk &ask);
CheckFailure abgangpruefen(const MovementInput &input, const EntryData &data, const EntryAsk &ask);
CheckFailure todpruefen(const MovementInput &input, const EntryData &data, const EntryAsk &ask);

// The departure checks of one animal of a group departure: the dates, the stock today and the
// pending departures and deaths (no ear tag check: the list holds stored ear tags).
CheckFailure groupDepartureCheck(const QString &lom, const QDate &date, const EntryData &data,
                                 const EntryAsk &ask);

// Which animals of a group departure on this date still need their departure, as flags parallel
// to loms: an animal whose pending departure on this date the open file holds already (written by
// the same departure that stopped halfway and is repeated) gets none, and an animal listed twice
// gets one. Ear tags are compared in their register form.
QList<bool> groupDeparturesNeeded(const QStringList &loms, const QDate &date,
                                  const QList<AbgangRecord> &departures);

// The records the values give; base supplies the fields the dialog does not set.
ZugangRecord arrivalRecord(const QString &lom, const QDate &date, const ZugangRecord &base = {});
AbgangRecord departureRecord(const QString &lom, const QDate &date, const AbgangRecord &base = {});
TodRecord deathRecord(const QString &lom, const QDate &date, int deathKind, const TodRecord &base = {});
// The record of the input's kind: arrivalRecord, departureRecord or deathRecord of its values.
ZugangRecord movementRecord(const MovementInput &input, const ZugangRecord &base);
AbgangRecord movementRecord(const MovementInput &input, const AbgangRecord &base);
TodRecord movementRecord(const MovementInput &input, const TodRecord &base);

// zugangspeichern / abgangspeichern / todspeichern: writes the message into the kind's open file
// at index (keeping what the dialog does not set), or appends it for -1. Throws IoError.
void movementSave(const FarmFiles &files, const MovementInput &input, int index);
void zugangspeichern(const FarmFiles &files, const MovementInput &input, int index);
void abgangspeichern(const FarmFiles &files, const MovementInput &input, int index);
void todspeichern(const FarmFiles &files, const MovementInput &input, int index);

} // namespace bovalo
