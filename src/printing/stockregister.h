#pragma once

#include "store/stockrecords.h"

#include <QDate>
#include <QStringList>

// The rows of the printed stock register (Bestandsverzeichnis), collected from the stock records
// before the print dialog is shown.
namespace bovalo
{

class Progress;

inline constexpr int stockRegisterRowsPerPage = 30;
// Separates the ten texts of a row entry; every text is followed by it.
inline constexpr char16_t stockRegisterSeparator = u'\u00B0';

// One row entry per stock record, in register order: sorted as text without regard to case, so
// by the rearranged birth date that starts every entry (animals without one first), ties by the
// ear tag. In present-only mode an animal that left today or earlier is left out; a departure
// date that is no date then throws ConversionError.
// The records looked at are reported to progress; throws JobCancelled when the user cancelled.
QStringList stockRegisterEntries(const QList<BestandRecord> &records, bool presentOnly, QDate today,
                                 Progress *progress = nullptr);
// The text the progress dialog shows meanwhile.
QString stockRegisterProgressText();
// The ten printed texts of a row entry, columns 2 to 11 (the running number is column 1).
QStringList stockRegisterColumns(const QString &entry);
// The legend page's lines.
QStringList stockRegisterLegend();

} // namespace bovalo
