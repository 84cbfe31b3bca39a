#pragma once

#include "store/farmfiles.h"

#include <QDate>
#include <QList>
#include <QString>

// The farm's own messages still waiting in its open files (*14.DAT): entered and not yet sent
// (status 0) or refused by the register (status 3), each with the day of its event.
namespace bovalo
{

struct OpenMessage {
    FarmFile file = FarmFile::Geburt14; // the open file that holds it
    qsizetype recordNumber = -1;
    int status = 0;
    QString LOM;       // as stored
    QString eventDate; // the day of the birth, arrival, departure, death or slaughter, as stored
    int deathKind = 0; // TOD_ART of a death
    QString errorText; // the register's reason of a refused message

    // The day of the event; an invalid date when the stored text is none.
    QDate eventDay() const;
    // "Geburt", "Zugang", "Abgang", "Verendung", "Hausschlachtung", "Schlachtung".
    QString kindName() const;
};

// The open files in the order the window lists them.
inline constexpr FarmFile openMessageFiles[] = {FarmFile::Geburt14, FarmFile::Zugang14, FarmFile::Abgang14,
                                                FarmFile::Tod14, FarmFile::Schlachtung14};

// Every message of status 0 or 3 of the five open files, file by file in record order. Throws
// IoError when a file cannot be read.
QList<OpenMessage> readOpenMessages(const FarmFiles &files);

// "wird gesendet" or "Fehler", as the detail pane names the status.
QString openStatusText(int status);

} // namespace bovalo
