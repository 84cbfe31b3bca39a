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

// The farm's new copy of the register read from the answers of a run, not yet written: the archive
// files of registered movements and the stock, holder, whereabouts and ear tag series files. A kind
// whose query the register refused, whose answer is missing, cut off, lacks the columns it must
// have or holds a value that is no number where a number belongs keeps its old file; notices says
// so for each, in order.
struct RegisterCopies {
    QList<std::pair<FarmFile, QByteArray>> files;
    QStringList notices;
    bool complete = true; // every answer the run asked for was taken
};
RegisterCopies readRegisterCopies(const QString &batchDir, int farmKind);

// meldungenabgleichen and the downloads on their own: the copies written in one commit. Returns the
// notices. Throws IoError.
QStringList meldungenabgleichen(const QString &batchDir, const FarmFiles &files, int farmKind);

} // namespace bovalo
