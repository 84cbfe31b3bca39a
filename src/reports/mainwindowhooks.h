#pragma once

#include "store/farmfiles.h"

#include <QString>

#include <functional>

// What the report, search and animal windows ask of the main window. The main window fills these
// in when it opens one of them; an empty function answers "not listed".
namespace bovalo
{

struct MainWindowHooks {
    // Selects the animal with this ear tag (display form) in the "Tierdaten" list, shows its details
    // and answers true; false when the list holds no such animal.
    std::function<bool(const QString &earTag)> showAnimal;
    // Selects the record with this number (from 0) of this file in the list that shows it (the
    // "Ausgang" or "Gesendet" node of its kind, "Tierdaten" for BESTAND14.DAT), shows its details
    // and answers true; false when the list does not show that record.
    std::function<bool(FarmFile file, qsizetype recordNumber)> openRecord;

    bool callShowAnimal(const QString &earTag) const { return showAnimal && showAnimal(earTag); }
    bool callOpenRecord(FarmFile file, qsizetype number) const
    {
        return openRecord && openRecord(file, number);
    }
};

} // namespace bovalo
