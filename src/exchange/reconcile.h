#pragma once

#include "common/conversionerror.h"
#include "store/farmfiles.h"
#include "store/messagekind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <variant>

// Rebuilding the farm's copy of the register from the answers of a batch run: the five archive
// files of registered movements and the stock, holder, whereabouts and ear tag series files.
namespace bovalo
{

// A value that should be a number and is none.
using NumberConversionError = ConversionError;

// Integer of a text as the program converts it; throws NumberConversionError.
int toInteger(const QString &text);
// The *check* conversion: the value without blanks when it occurs inside allowed, else 0.
int checkedValue(const QString &value, const QString &allowed);
// The *digits* conversion: the value without blanks when it is all digits, else 0.
int digitsValue(const QString &value);

// The downloads a run reads beside the registered messages of each kind.
enum class RegisterDownload {
    Stock,           // BESTAND.OUT, BESTAND14.DAT
    NextHolders,     // NACHBES.OUT, NBS14.DAT
    PreviousHolders, // VORBES.OUT, VBS14.DAT
    Whereabouts,     // VERBLEIB.OUT, ENDE14.DAT
    Series,          // LOMS.OUT, LOMSERIE14.DAT
};
// An answer a run reads into the farm's files: the registered messages of a kind (GebAbf.Out into
// GEBURT15.DAT, ...) or a download.
using RegisterAnswer = std::variant<MessageKind, RegisterDownload>;
// Every answer, in the order they are taken.
QList<RegisterAnswer> registerAnswers();

// The content of one answer file turned into the content of its farm file, or why it cannot be
// taken (no records then): it is empty, cut off inside a line, lacks a column it must have, holds a
// line that is no row, fewer rows than the client's log names (namedRows; -1 when the log names
// none) or a value that is no number where a number belongs.
struct ConvertedAnswer {
    QByteArray records;
    QString damage;
};
ConvertedAnswer convertAnswer(RegisterAnswer answer, const QByteArray &content, int namedRows = -1);

// The farm's new copy of the register read from the answers of a run, not yet written: the archive
// files of registered movements and the stock, holder, whereabouts and ear tag series files. A kind
// whose query the register refused, whose answer is missing, cut off, beyond the limits of any
// farm's answer (common/linereader.h), lacks the columns it must have or holds a value that is no
// number where a number belongs keeps its old file; notices says so for each, in order. The
// verdict files of the sent messages (.god, .bad, .log) beyond those limits are named last: the
// takeover reads them as answers that did not come.
struct RegisterCopies {
    QList<std::pair<FarmFile, QByteArray>> files;
    QStringList notices;
    bool complete = true; // every answer the run asked for was taken
};
RegisterCopies readRegisterCopies(const QString &batchDir, int farmKind);

// A notice for every verdict file of the farm's kinds of message beyond the limits of any farm's
// answer ("abgang.god: mehr als 200000 Zeilen – die Antwort wird nicht übernommen.").
QStringList oversizedVerdicts(const QString &batchDir, int farmKind);

} // namespace bovalo
