#pragma once

#include "store/farmfiles.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Rebuilding the farm's copy of the register from the answers of a batch run: the five archive
// files of registered movements and the stock, holder, whereabouts and ear tag series files.
namespace bovalo
{

// A value that should be a number and is none; the text is the application's conversion message.
class NumberConversionError : public std::runtime_error
{
public:
    explicit NumberConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Integer of a text as the program converts it; throws NumberConversionError.
int toInteger(const QString &text);
// The *check* conversion: the value without blanks when it occurs inside allowed, else 0.
int checkedValue(const QString &value, const QString &allowed);
// The *digits* conversion: the value without blanks when it is all digits, else 0.
int digitsValue(const QString &value);

// meldungenabgleichen and the downloads. Builds every new file first and replaces the targets only
// when all of them could be built, so a conversion or read error leaves every file as it was; it is
// thrown as NumberConversionError or IoError. Kinds whose query the register refused, and answers that
// are missing or incomplete, keep their old file; returns the messages to show for them, in order.
QStringList meldungenabgleichen(const QString &batchDir, const FarmFiles &files, int farmKind);

} // namespace bovalo
