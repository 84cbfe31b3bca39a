#pragma once

#include "common/conversionerror.h"
#include "common/dates.h"
#include "store/appstate.h"

#include <QDate>
#include <QString>

#include <stdexcept>

// What the printouts read besides their own records: the farm's header text, the present-only
// setting, and date texts turned into dates the way the register lists need it.
namespace bovalo
{

// The date of a text that must be one; throws ConversionError naming the text.
QDate convertDate(const QString &text);
// True when the text is empty after removing blanks.
bool isBlank(const QString &text);

// The current farm's record from the farm list; throws IoError when the list cannot be read.
// A farm missing from the list gives a record with the state's farm number only.
BetriebRecord currentFarmRecord(const AppState &state);
// The main window's header text: the farm's name, " (", its number, ")".
QString farmHeaderText(const BetriebRecord &farm);
// True when SETUP.DAT asks for present animals only (its setting is exactly 1). Throws IoError.
bool presentOnlyMode(const AppState &state);

} // namespace bovalo
