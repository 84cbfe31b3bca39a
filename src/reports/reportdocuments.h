#pragma once

#include "store/farmfiles.h"
#include "store/referencelists.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The four reports of the report window, each built as a list of HTML lines from the current
// farm's record files. The same builders serve the window, its printing and bovalo-tool report.
// They throw IoError when a file cannot be read and html::ConversionError for a breed code that
// is not a number; nothing is cached between calls.
namespace bovalo
{

class Progress;

// Window titles of the reports.
inline constexpr const char *messageReportTitle = "Meldungen";
inline constexpr const char *groupReportTitle = "Gruppenbericht";
inline constexpr const char *seriesReportTitle = "Ohrmarkenserien";
inline constexpr const char *firstRegistrationTitle = "Ersterfassung";

// Which messages of which period the message report lists. A message is listed when its date
// (at midnight) lies strictly after from and strictly before to; the option dialog's times of day
// make that "after the start day, up to and including the end day".
struct MessageReportOptions {
    bool births = false;
    bool departures = false;
    bool arrivals = false;
    bool deaths = false; // deaths and home slaughters
    bool slaughters = false;
    QDateTime from;
    QDateTime to;
    QString farm; // "Hof Sonnenwiese (05 766 012 3456)": the farm the report names above its period

    // The option dialog's defaults: 01.10.1999 20:50:34 to today 20:51:05, no kind ticked.
    static MessageReportOptions dialogDefaults();
    bool anyKind() const { return births || departures || arrivals || deaths || slaughters; }
};

// The line of a message report with no kind of message ticked.
QString messageReportNothingChosenText();
// The message to refuse the options with ("Ungültiger Zeitraum" when the period starts on a
// later day than it ends); empty when they are fine.
QString checkMessageReportOptions(const MessageReportOptions &options);

// The text the progress dialog shows while a report is built.
QString reportProgressText();

// Reports each kind of message listed to progress; throws JobCancelled when the user cancelled.
QStringList messageReport(const FarmFiles &files, const BreedList &breeds,
                          const MessageReportOptions &options, Progress *progress = nullptr);
QStringList groupReport(const FarmFiles &files, const QString &groupName);
QStringList seriesReport(const FarmFiles &files);
QStringList firstRegistrationReport(const FarmFiles &files, const BreedList &breeds);

// The ear tag a report link points at, in display form; nothing when the link is no animal link
// (one that starts with "TIER").
std::optional<QString> linkedEarTag(const QString &href);

} // namespace bovalo
