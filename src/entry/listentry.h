#pragma once

#include "entry/entrycheck.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace bovalo
{

class FarmFiles;

// One animal of the movement list: its register form and the day of the movement.
struct ListEntry {
    QString lom; // register form, as lomnumeric gives it
    QDate date;

    bool operator==(const ListEntry &) const = default;
};

// The line a list entry shows: "Abgang von" / "Zugang von" padded to 12, the display form padded
// to 17, " am " and the date.
QString listEntryLine(bool departure, const ListEntry &entry);

// The movement list: departures and arrivals checked one by one as they are added, written at once.
class MovementList
{
public:
    enum class Kind { None = -1, Departure = 0, Arrival = 1 };

    QList<ListEntry> departures;
    QList<ListEntry> arrivals;

    // The checks of "Hinzufügen" / "Ändern". changing is the position of the entry being changed in
    // the list of the same kind (-1 when adding); that entry does not count as a duplicate.
    CheckFailure check(Kind kind, const QString &lom, const QDate &date, int changingDeparture,
                       int changingArrival, const EntryData &data, const EntryAsk &ask) const;

    // Appends the departures to ABGANG14.DAT and the arrivals to ZUGANG14.DAT, in list order.
    // Throws IoError; entries written before the failure stay written.
    void write(const FarmFiles &files) const;
};

// The checks of one animal of the barcode entry (after the dates were checked).
CheckFailure barcodeAnimalCheck(bool departure, const QString &lom, const QDate &date, const EntryData &data,
                                const EntryAsk &ask);

// Appends one message per animal (any ear tag form) to the open departure or arrival file.
// Throws IoError; records written before a failure stay written.
void writeDepartures(const FarmFiles &files, const QStringList &loms, const QDate &date);
void writeArrivals(const FarmFiles &files, const QStringList &loms, const QDate &date);

// Puts the animals into the group (name cut to 20 characters), leaving out those that are members
// already. GRUPPEN14.DAT is read once. Returns how many were added. Throws IoError.
int addToGroup(const FarmFiles &files, const QString &group, const QStringList &loms);

// The arrival-departure combination: the checks (arrival date in `date`, departure date in
// SecondDate) and the writer of the arrival and the departure.
CheckFailure zugaabgapruefen(const QString &lom, const QDate &arrival, const QDate &departure,
                             const EntryAsk &ask);
void zugaabgaspeichern(const FarmFiles &files, const QString &lom, const QDate &arrival,
                       const QDate &departure);

// The scan buffer of the barcode entry: collects the digits a scanner types until Enter.
class ScanBuffer
{
public:
    // A digit is collected, anything else ignored.
    void key(QChar c);
    // At Enter: the ten characters after the first "27600" (else characters 5 to 14); empties the buffer.
    QString take();
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace bovalo
