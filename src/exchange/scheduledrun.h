#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The outcome of the last scheduled exchange ("bovalo-tool sync --scheduled"), kept in the
// installation's DATEN/ZEITPLAN.TXT, so that the program's next start can show a failed run once.
namespace bovalo
{

struct ScheduledRun {
    struct Farm {
        QString farmNumber;
        bool succeeded = false;
        QString problem; // the first line of what went wrong
    };
    QDateTime when;
    QList<Farm> farms;  // every farm with a stored PIN, in the order of the farm list
    QString problem;    // what kept the whole run from starting (no farm with a PIN, ...)
    bool shown = false; // the program has shown the failure

    bool failed() const;
};

QString scheduledRunPath(const QString &appFolder);
// The last run; nullopt when there was none or the file is not one of ours.
std::optional<ScheduledRun> readScheduledRun(const QString &appFolder);
// Writes it through the durable save path. Call it holding the writer lock. Throws IoError.
void writeScheduledRun(const QString &appFolder, const ScheduledRun &run);

// "Der zeitgesteuerte Versand vom 16.12.2026 um 18:00 Uhr ist fehlgeschlagen: ...", one line a farm.
QString scheduledRunFailureText(const ScheduledRun &run);

} // namespace bovalo
