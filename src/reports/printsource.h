#pragma once

#include "store/appstate.h"

#include <QDate>
#include <QString>

#include <stdexcept>

// What the printouts read besides their own records: the farm's header text, the present-only
// setting, and date texts turned into dates the way the register lists need it.
namespace bovalo
{

// A text that should be a date and is none: stops the report with this message.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The date of a text for which isDateText holds (days and months of one or two digits); an
// invalid QDate for any other text and for day or month 0.
QDate dateOfText(const QString &text);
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
