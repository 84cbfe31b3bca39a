#include "entry/slaughter.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

namespace bovalo
{

QString normalizeWeight(const QString &field)
{
    QString whole = delspaces(field.mid(0, 3));
    QString decimal = delspaces(field.mid(4, 1));
    if (whole.isEmpty() && decimal.isEmpty())
        return {};
    if (decimal.isEmpty())
        decimal = QStringLiteral("0");
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return whole.rightJustified(3, QLatin1Char(' ')) + QLatin1Char(',') + decimal;
}

QString weightValue(const QString &field)
{
    QString value = field.left(5);
    if (value.size() >= 4)
        value[3] = QLatin1Char('.');
    value = delspaces(value);
    return value == QStringLiteral(".") ? QString() : value;
}

QString weightField(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    QString field = stored;
    const qsizetype point = field.indexOf(QLatin1Char('.'));
    if (point >= 0)
        field[point] = QLatin1Char(',');
    return field.rightJustified(5, QLatin1Char(' '));
}

SlaughterInput slaughterInput(const SchlachtungRecord &record, int index)
{
    SlaughterInput input;
    input.lom = lomdisplay(record.LOM, "DE", true);
    input.date = parseDateText(record.SCHL_DAT);
    input.category = record.SCHL_KAT - 1;
    input.number = record.SCHL_NR;
    input.carcassWeight = weightField(record.SCHL_GEW);
    input.liveWeight = weightField(record.SCHL_LEB);
    input.editIndex = index;
    return input;
}

CheckFailure schlachtungpruefen(const SlaughterInput &input, const EntryAsk &ask)
{
    CheckRun run(ask);
    if (!checkLom(run, input.lom, EntryControl::Lom) || !checkDate(run, input.date, EntryControl::Date))
        return run.result();
    if (input.category < 0) {
        run.error(QStringLiteral("Es wurde keine Kategorie gewählt"), EntryControl::Category);
        return run.result();
    }
    if (delspaces(input.number).isEmpty()) {
        run.error(QStringLiteral("Es wurde keine Schlachtnummer eingegeben"), EntryControl::SlaughterNumber);
        return run.result();
    }
    const QString carcass = weightValue(input.carcassWeight);
    const QString live = weightValue(input.liveWeight);
    if (carcass.isEmpty() && live.isEmpty()) {
        run.error(QStringLiteral("Es wurde weder Lebend- noch Schlachtgewicht eingegeben"),
                  EntryControl::CarcassWeight);
        return run.result();
    }
    if (!carcass.isEmpty() && carcass.toDouble() < 10) {
        run.error(QStringLiteral("Das Schlachtgewicht muß mindestens 10 KG betragen"),
                  EntryControl::CarcassWeight);
        return run.result();
    }
    if (!live.isEmpty() && live.toDouble() < 10)
        run.error(QStringLiteral("Das Lebendgewicht muß mindestens 10 KG betragen"),
                  EntryControl::LiveWeight);
    return run.result();
}

SchlachtungRecord slaughterRecord(const SlaughterInput &input, const SchlachtungRecord &base)
{
    SchlachtungRecord record = base;
    record.status = StatusPending;
    record.MELD_DAT = todayText();
    record.LOM = lomnumeric(input.lom, "DE", false);
    record.SCHL_DAT = dateText(input.date);
    record.SCHL_NR = delspaces(input.number);
    record.SCHL_GEW = weightValue(input.carcassWeight);
    record.SCHL_LEB = weightValue(input.liveWeight);
    record.SCHL_KAT = input.category + 1;
    return record;
}

void schlachtungspeichern(const FarmFiles &files, const SlaughterInput &input, int index)
{
    const RecordFile<SchlachtungRecord> file(files.path(FarmFile::Schlachtung14));
    if (index < 0) {
        file.append(slaughterRecord(input));
        return;
    }
    // An edited message replaces the file through the farm commit: a crash leaves the old or the
    // new file, never half a record.
    FarmCommit commit(files.appFolder());
    commit.overwrite(file.path(), index, slaughterRecord(input, file.read(index)));
    commit.commit();
}

} // namespace bovalo
