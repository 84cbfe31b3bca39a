/*
 * Turns stock records into sorted register rows that travel as single strings, and takes such a
 * string apart again for printing. stockRegisterEntries joins ten texts per record and sorts by a
 * key derived from the joined string; stockRegisterColumns later splits an entry and rearranges
 * its parts. Both sides rely on the same positions, so a change in entryOf needs the matching
 * change in stockRegisterColumns.
 */
#include "printing/stockregister.h"

#include "common/dates.h"
#include "common/progress.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "printing/printsource.h"

#include <algorithm>

namespace bovalo
{

namespace
{

// The birth date stands first because the sort compares entries from their start, and its parts
// are swapped for the same reason.
QString entryOf(const BestandRecord &record)
{
    const QStringList texts{
        swapDateOrder(record.GEB_DATR),
        lomdisplay(record.LOM, "DE", true),
        record.RASSE,
        QString::number(record.GESCHL_R),
        QString::number(record.TIER_EIN),
        lomdisplay(record.LOM_MUTX, "DE", true),
        record.DAT_EIN,
        // Holders as the farmer knows farm numbers, not the register's 15 digits.
        farmNumberDisplay(record.BNR15_VBX),
        record.DAT_AUS,
        farmNumberDisplay(record.BNR15_NBX),
    };
    QString entry;
    for (const QString &text : texts)
        entry += text + QChar(stockRegisterSeparator);
    return entry;
}

// The separator sorts before every other character, so an entry without a birth date comes
// first and a shorter field before a longer one that starts alike.
QString sortKey(const QString &entry)
{
    QString key = entry.toCaseFolded();
    // The degree sign itself would sort after letters and digits: "ab" followed by it would come
    // behind "abc". As character 1 it puts "ab" first. The change is made in the key, so the entry
    // keeps its separators and its upper and lower case.
    key.replace(QChar(stockRegisterSeparator), QChar(1));
    return key;
}

} // namespace

QString stockRegisterProgressText()
{
    return QStringLiteral("Das Bestandsverzeichnis wird vorbereitet ...");
}

QStringList stockRegisterEntries(const QList<BestandRecord> &records, bool presentOnly, QDate today,
                                 Progress *progress)
{
    const int steps = int(records.size());
    beginStage(progress, stockRegisterProgressText(), steps);
    int done = 0;
    QList<std::pair<QString, QString>> keyed;
    for (const BestandRecord &record : records) {
        if (++done; reportDue(done, steps))
            checkpoint(progress, done);
        // The departure date is converted only in present-only mode and when it is not blank.
        // Leaving today drops the animal, leaving tomorrow keeps it.
        if (presentOnly && !isBlank(record.DAT_AUS) && convertDate(record.DAT_AUS) <= today)
            continue;
        const QString entry = entryOf(record);
        keyed.append({sortKey(entry), entry});
    }
    // Entries with equal keys stay in the order of the records.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList entries;
    for (const auto &pair : keyed)
        entries.append(pair.second);
    return entries;
}

QStringList stockRegisterColumns(const QString &entry)
{
    QStringList parts = entry.split(QChar(stockRegisterSeparator));
    // A full entry splits into eleven parts, the last one empty and unused. Shorter entries are
    // padded so that positions 0 to 9 can be read.
    while (parts.size() < 10)
        parts.append(QString());
    const QString sex = parts.at(3).trimmed();
    const QString arrivalKind = parts.at(4).trimmed();
    // Kinds 0, 1 and 3 leave the arrival date blank even if the record has one; kind 5 prints it,
    // and so does an empty kind.
    const bool showsArrivalDate = arrivalKind != QLatin1String("0") && arrivalKind != QLatin1String("1") &&
                                  arrivalKind != QLatin1String("3");
    // The ear tag moves ahead of the birth date here, and the date goes through swapDateOrder a
    // second time. A sex other than 1 or 2 prints as an empty text.
    return {
        parts.at(1),
        delspaces(swapDateOrder(parts.at(0))),
        parts.at(2),
        sex == QLatin1String("2") ? QStringLiteral("w")
                                  : (sex == QLatin1String("1") ? QStringLiteral("m") : QString()),
        arrivalKind,
        parts.at(5),
        showsArrivalDate ? parts.at(6) : QString(),
        parts.at(7),
        parts.at(8),
        parts.at(9),
    };
}

QStringList stockRegisterLegend()
{
    // The numbers run two ahead of the list positions in stockRegisterColumns: its position 0, the
    // ear tag, is legend number 2.
    return {
        QStringLiteral(" 1: Laufende Nummer"),
        QStringLiteral(" 2: Ohrmarke"),
        QStringLiteral(" 3: Geburtsdatum"),
        QStringLiteral(" 4: Rasse (siehe Rasseschlüssel)"),
        QStringLiteral(" 5: Geschlecht (w=weiblich, m=männlich)"),
        QStringLiteral(" 6: Zugangsart (1=Geburt, 2=Import, 3=Ersterfassung, 4=EUEin, 5=Zugang)"),
        QStringLiteral(" 7: Ohrmarke der Mutter"),
        QStringLiteral(" 8: Zugangsdatum"),
        QStringLiteral(" 9: Betriebsnummer Vorbesitzer"),
        QStringLiteral("10: Abgangsdatum"),
        QStringLiteral("11: Betriebsnummer Übernehmer"),
    };
}

} // namespace bovalo
