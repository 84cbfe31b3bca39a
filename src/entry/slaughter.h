#pragma once

#include "entry/entrycheck.h"
#include "store/movementrecords.h"

#include <QDate>
#include <QString>

namespace bovalo
{

class FarmFiles;

// What the slaughter dialog shows and edits. Weights are the five positions of the weight field
// before " KG": three places, a comma and the decimal place ("123,4", "  0,5"); blanks where
// nothing was typed.
struct SlaughterInput {
    QString lom;
    QDate date;
    int category = -1; // 0..6, -1 none chosen
    QString number;    // slaughter number
    QString carcassWeight;
    QString liveWeight;

    int editIndex = -1; // record number of the pending slaughter being edited, -1 for a new one
};

// The weight field after leaving it: the integer places right-aligned, a missing place on either
// side of the comma filled with "0"; empty when neither holds a digit.
QString normalizeWeight(const QString &field);
// The stored weight of a field: "123.4", "0.5"; empty for an empty field.
QString weightValue(const QString &field);
// The field text of a stored weight: the point turned into a comma, blanks in front up to five
// characters; an empty weight stays empty.
QString weightField(const QString &stored);

// The dialog's values of a stored slaughter, as the main window fills the dialog for editing.
SlaughterInput slaughterInput(const SchlachtungRecord &record, int index);

// The checks of the dialog's OK in their order (the weights already normalised). Empty when the
// slaughter may be saved.
CheckFailure schlachtungpruefen(const SlaughterInput &input, const EntryAsk &ask);

// The record the values give; base supplies the fields the dialog does not set.
SchlachtungRecord slaughterRecord(const SlaughterInput &input, const SchlachtungRecord &base = {});
// Writes the slaughter into SCHLACHTUN14.DAT at index (keeping what the dialog does not set), or
// appends it for -1. Throws IoError.
void schlachtungspeichern(const FarmFiles &files, const SlaughterInput &input, int index);

} // namespace bovalo
