#include "entry/birth.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"
#include "store/referencelists.h"

namespace bovalo
{

QString birthDateMissingText()
{
    return QStringLiteral(
        "Eine Geburtsmeldung enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden.");
}

BirthInput birthInputFromRecord(const GeburtRecord &record, int index, const QStringList &breeds)
{
    BirthInput input;
    input.lom = lomdisplay(record.LOM, "DE", true);
    input.motherLom = lomdisplay(record.LOM_MUT, "DE", true);
    input.date = parseDateText(record.GEB_DATR);
    bool numeric = false;
    const int breed = record.RASSE.trimmed().toInt(&numeric);
    if (numeric)
        input.breed = BreedList::fromEntries(breeds).breedName(breed);
    input.sex = record.GESCHL_R - 1;
    input.multiple = record.MEHRLING;
    input.course = record.GEB_VERL;
    input.whereabouts = record.VERBLEIB;
    input.embryoTransfer = record.ET_KALB;
    input.name = record.TIERNAME;
    input.nameNumber =
        (!record.TIERNAMENR.isEmpty() && isDigits(record.TIERNAMENR)) ? record.TIERNAMENR.toInt() : 0;
    input.editIndex = index;
    input.originalLom = index >= 0 ? input.lom : QString();
    return input;
}

CheckFailure geburtpruefen(const BirthInput &input, const EntryData &data, const EntryAsk &ask)
{
    CheckRun run(ask);
    if (!checkLom(run, input.lom, EntryControl::Lom) ||
        !checkLom(run, input.motherLom, EntryControl::MotherLom))
        return run.result();
    if (!checkDate(run, input.date, EntryControl::Date))
        return run.result();
    if (input.breed.isEmpty()) {
        run.error(QStringLiteral("Es wurde keine Rasse gewählt"), EntryControl::Breed);
        return run.result();
    }
    if (input.sex < 0) {
        run.error(QStringLiteral("Es wurde kein Geschlecht gewählt"), EntryControl::Sex);
        return run.result();
    }

    // The farm's ear tag series: every reserved series containing the number is named, even
    // after the first was answered with OK.
    if (!data.series.isEmpty()) {
        const QString number = lomnumeric(input.lom, "DE", true);
        bool contained = false;
        for (const LomSerieRecord &series : data.series) {
            if (!(series.LOMS_UG <= number && number <= series.LOMS_OG))
                continue;
            contained = true;
            if (series.LOMS_IMP != 0) {
                const EntryMessage message{QStringLiteral("Die Ohrmarke ist nicht für Geburten vorgesehen !"),
                                           Prompter::Kind::Error, Prompter::Buttons::OkIgnore, 0,
                                           EntryControl::Lom};
                if (ask(message) != Prompter::Button::Ignore)
                    run.fail(message);
            }
        }
        if (!contained && !run.failed()) {
            run.question(
                QStringLiteral("Die Ohrmarke ist in keiner der\ngespeicherten Ohrmarkenserien enthalten !"),
                EntryControl::Lom);
        }
        if (run.failed())
            return run.result();
    }

    // The stock register: the calf must be new there, the mother a female old enough.
    if (!data.stock.isEmpty()) {
        const QString calf = registerForm(input.lom);
        const QString mother = registerForm(input.motherLom);
        bool motherFound = false;
        for (const BestandRecord &record : data.stock) {
            const QString animal = registerForm(record.LOM);
            if (animal == mother)
                motherFound = true;
            if (animal == calf) {
                if (!run.question(QStringLiteral("Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !"),
                                  EntryControl::Lom))
                    return run.result();
            } else if (animal == mother) {
                if (record.GESCHL_R == 1) {
                    if (!run.question(QStringLiteral("Die Mutter wäre laut Tierbestand männlich !"),
                                      EntryControl::MotherLom))
                        return run.result();
                } else {
                    // A stock record without a readable birth date says nothing about the age.
                    const QDate born = parseDateText(record.GEB_DATR);
                    if (born.isValid() && born.daysTo(input.date) < 540 &&
                        !run.question(QStringLiteral("Die Mutter war am Geburtstag jünger als 18 Monate !"),
                                      EntryControl::MotherLom))
                        return run.result();
                }
            }
        }
        if (!motherFound &&
            !run.question(QStringLiteral("Diese Ohrmarke ist nicht im Tierbestand vorhanden !"),
                          EntryControl::MotherLom))
            return run.result();
    }

    // Another pending birth of the same calf; an edited birth keeping its number is not its own twin.
    const bool unchanged = input.editIndex >= 0 && registerForm(input.lom) == registerForm(input.originalLom);
    if (!unchanged)
        run.questions(data.pendingBirths(input.lom),
                      QStringLiteral("Für diese Ohrmarke liegt bereits eine Geburtsmeldung vor !"),
                      EntryControl::Lom);
    return run.result();
}

GeburtRecord birthRecord(const BirthInput &input, const QStringList &breeds, int nameMode,
                         const GeburtRecord &base)
{
    GeburtRecord record = base;
    record.status = StatusPending;
    record.MELD_DAT = todayText();
    record.LOM = lomnumeric(input.lom, "DE", false);
    record.LOM_MUT = lomnumeric(input.motherLom, "DE", false);
    record.GEB_DATR = dateText(input.date);
    record.RASSE = BreedList::fromEntries(breeds).breedCode(input.breed);
    record.GESCHL_R = input.sex + 1;
    record.MEHRLING = input.multiple;
    record.GEB_VERL = input.course;
    record.VERBLEIB = input.whereabouts;
    record.ET_KALB = input.embryoTransfer;
    record.TIERNAME = input.name.trimmed().left(40);
    record.TIERNAMENR = (nameMode >= 0 && nameMode <= 3) ? QString::number(input.nameNumber) : QString();
    return record;
}

void geburtspeichern(const FarmFiles &files, const BirthInput &input, const QStringList &breeds, int nameMode,
                     int index)
{
    const RecordFile<GeburtRecord> file(files.path(FarmFile::Geburt14));
    if (index < 0) {
        file.append(birthRecord(input, breeds, nameMode));
        return;
    }
    // An edited message replaces the file through the farm commit: a crash leaves the old or the
    // new file, never half a record.
    FarmCommit commit(files.appFolder());
    commit.overwrite(file.path(), index, birthRecord(input, breeds, nameMode, file.read(index)));
    commit.commit();
}

} // namespace bovalo
