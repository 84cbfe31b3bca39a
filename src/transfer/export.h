#pragma once

#include "store/farmfiles.h"
#include "store/messagekind.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The CSV export of the farm's register data: the stock register and the five archive files, each
// as a ";"-separated text file in Windows-1252 with CR LF line ends, one header line and one line
// per record in file order.
namespace bovalo
{

class Progress;

// An item of the export window's check list: a message kind's archive, or the stock register.
using ExportItem = std::optional<MessageKind>;
inline constexpr ExportItem stockExport = std::nullopt;

struct ExportItemInfo {
    ExportItem item;
    const char *caption;  // the check list's item text (UTF-8)
    const char *fileName; // the file written
    const char *toolName; // the item's name on the command line
    FarmFile source;
};

ExportItemInfo exportItemInfo(ExportItem item);
// The stock first, then the kinds in the order of an animal's life.
QList<ExportItem> allExportItems();
// The item of a command-line name ("stock", "births", ...); nullopt for any other text.
std::optional<ExportItem> exportItemFromName(const QString &toolName);
QString exportCaption(ExportItem item);
QString exportFileName(ExportItem item);
// The header line without its line end.
QString exportHeader(ExportItem item);

struct ExportResult {
    qsizetype records = 0;
    // Values that held ";" or a line break, which would have broken their line: those characters
    // were written as blanks.
    qsizetype mendedValues = 0;
};

// The file's bytes for the source file's raw records (each of the source's record size).
QByteArray exportContent(ExportItem item, const QList<QByteArray> &records, ExportResult *result = nullptr);

// Reads the item's source file of the farm and writes its export file into folder (replacing an
// existing file through a temporary copy). Throws IoError with the system's text.
ExportResult exportItem(const FarmFiles &files, ExportItem item, const QString &folder);

// Writes the items' files into folder in the check list's order, each item once, and returns the
// number of files written. Throws IoError at the first failure; the files written before stay.
// Reports each file made to progress; a cancel (JobCancelled) comes before any file is written.
int exportItems(const FarmFiles &files, const QList<ExportItem> &items, const QString &folder,
                Progress *progress = nullptr);

// The message of an export with nothing ticked.
QString exportNothingChosenMessage();

// "Es wurden <count> Datei(en) exportiert"
QString exportCountMessage(int count);

// The stock export HITbestd.csv in the farm folder, written at every reload of the farm.
ExportResult writeStockExport(const FarmFiles &files);

} // namespace bovalo
