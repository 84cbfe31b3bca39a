#include "exchange/scheduledrun.h"

#include "common/durable.h"

#include <QFile>

namespace bovalo
{
namespace
{

const QByteArray head("Bovalo-Zeitplan 1");

QString oneLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0).simplified();
}

} // namespace

bool ScheduledRun::failed() const
{
    if (!problem.isEmpty() || farms.isEmpty())
        return true;
    for (const Farm &farm : farms) {
        if (!farm.succeeded)
            return true;
    }
    return false;
}

QString scheduledRunPath(const QString &appFolder)
{
    return appFolder + QStringLiteral("/DATEN/ZEITPLAN.TXT");
}

std::optional<ScheduledRun> readScheduledRun(const QString &appFolder)
{
    QFile file(scheduledRunPath(appFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(1 << 20)).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed().toUtf8() != head)
        return std::nullopt;
    ScheduledRun run;
    for (const QString &line : lines.mid(1)) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at <= 0)
            continue;
        const QString key = line.left(at);
        const QString value = line.mid(at + 1);
        if (key == QLatin1String("Zeit")) {
            run.when = QDateTime::fromString(value, Qt::ISODate);
        } else if (key == QLatin1String("Gezeigt")) {
            run.shown = value == QLatin1String("ja");
        } else if (key == QLatin1String("Problem")) {
            run.problem = value;
        } else if (key == QLatin1String("Betrieb")) {
            const QStringList fields = value.split(QLatin1Char('\t'));
            ScheduledRun::Farm farm;
            farm.farmNumber = fields.value(0);
            farm.succeeded = fields.value(1) == QLatin1String("erfolgreich");
            farm.problem = fields.value(2);
            run.farms.append(farm);
        }
    }
    if (!run.when.isValid())
        return std::nullopt;
    return run;
}

void writeScheduledRun(const QString &appFolder, const ScheduledRun &run)
{
    QString text = QString::fromUtf8(head) + QLatin1Char('\n');
    text += QStringLiteral("Zeit=") + run.when.toString(Qt::ISODate) + QLatin1Char('\n');
    text += QStringLiteral("Gezeigt=") + (run.shown ? QStringLiteral("ja") : QStringLiteral("nein")) +
            QLatin1Char('\n');
    if (!run.problem.isEmpty())
        text += QStringLiteral("Problem=") + oneLine(run.problem) + QLatin1Char('\n');
    for (const ScheduledRun::Farm &farm : run.farms)
        text += QStringLiteral("Betrieb=%1\t%2\t%3\n")
                    .arg(oneLine(farm.farmNumber),
                         farm.succeeded ? QStringLiteral("erfolgreich") : QStringLiteral("fehlgeschlagen"),
                         oneLine(farm.problem).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    durable::replaceFile(scheduledRunPath(appFolder), text.toUtf8());
}

QString scheduledRunFailureText(const ScheduledRun &run)
{
    QString text =
        QStringLiteral("Der zeitgesteuerte Versand vom %1 um %2 Uhr ist fehlgeschlagen.")
            .arg(run.when.toString(QStringLiteral("dd.MM.yyyy")), run.when.toString(QStringLiteral("HH:mm")));
    if (!run.problem.isEmpty())
        text += QLatin1Char('\n') + run.problem;
    if (run.farms.isEmpty() && run.problem.isEmpty())
        text += QStringLiteral("\nFür keinen Betrieb ist eine PIN gespeichert.");
    for (const ScheduledRun::Farm &farm : run.farms) {
        if (!farm.succeeded)
            text += QStringLiteral("\nBetrieb %1: %2")
                        .arg(farm.farmNumber, farm.problem.isEmpty()
                                                  ? QStringLiteral("nicht vollständig gesendet")
                                                  : farm.problem);
    }
    return text + QStringLiteral("\nBitte senden Sie über „Senden und empfangen“ erneut.");
}

} // namespace bovalo
