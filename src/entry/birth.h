#pragma once

#include "entry/entrycheck.h"
#include "store/movementrecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace bovalo
{

class FarmFiles;

// What the birth dialog shows and edits, as plain values.
struct BirthInput {
    QString lom;       // the calf's ear tag as typed or shown
    QString motherLom; // the mother's ear tag
    QDate date;        // invalid when none could be read
    QString breed;     // breed name from the breed list; empty when none chosen
    int sex = -1;      // 0 male, 1 female, -1 none chosen
    int multiple = 0;  // 0 single, 1 multiple birth
    int course = 0;    // course of calving 0..4
    int whereabouts = 0;
    int embryoTransfer = 0;
    QString name;
    int nameNumber = 0; // number in the name list, 0 for a name typed freely

    int editIndex = -1;  // record number of the pending birth being edited, -1 for a new one
    QString originalLom; // the calf's ear tag as shown when the edited record was opened
};

// The messages of the load and the checks.
QString birthDateMissingText();

// The dialog's values of a stored birth (geburtladen without the widgets). The date is invalid
// when GEB_DATR is none; the breed is the name of the record's breed code.
BirthInput birthInputFromRecord(const GeburtRecord &record, int index, const QStringList &breeds);

// geburtpruefen: every check in its order with its messages. Empty when the birth may be saved.
CheckFailure geburtpruefen(const BirthInput &input, const EntryData &data, const EntryAsk &ask);

// The record the dialog's values give; base supplies the fields the dialog does not set (the edited
// record, or an empty one). nameMode 0 to 3 stores the name number, any other mode stores none.
GeburtRecord birthRecord(const BirthInput &input, const QStringList &breeds, int nameMode,
                         const GeburtRecord &base = {});
// geburtspeichern: writes the birth into GEBURT14.DAT at index (keeping what the dialog does not
// set), or appends it for -1. Throws IoError.
void geburtspeichern(const FarmFiles &files, const BirthInput &input, const QStringList &breeds, int nameMode,
                     int index);

} // namespace bovalo
