/*
 * Compares the farm's stock with the accepted messages in the archive, in both directions, and
 * turns the differences and the open messages into an HTML report. checkConsistency first indexes
 * stays, entry days and exits by the register form of the ear tag, then makes one pass for each
 * kind of finding. The report works from those findings alone and reads no file, so the two steps
 * can be used separately.
 */
#include "reports/consistency.h"

#include "common/dates.h"
#include "common/text.h"
#include "entry/stocklookup.h"
#include "reports/htmlreport.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "store/valuetexts.h"

#include <QHash>

#include <algorithm>

namespace bovalo
{

using namespace html;

namespace
{

// A stored day; invalid when the field is empty or holds no date.
QDate dayOf(const QString &field)
{
    return parseDateText(field.trimmed());
}

bool isEmptyField(const QString &field)
{
    return delspaces(field).isEmpty();
}

// An accepted exit with its date twice: the trimmed text for the report and the parsed day for
// comparing. The day is invalid when the text holds no date.
struct ArchivedExit {
    QString message;
    QString date;
    QDate day;
};

template <class R> QList<R> readArchive(const FarmFiles &files, FarmFile file)
{
    QList<R> records = RecordFile<R>(files.path(file)).readAll();
    // The register's copy holds accepted messages; anything else in it is not the register's word.
    records.removeIf([](const R &r) { return r.status != StatusKnown; });
    return records;
}

// Gives "seit X" for a stay without an exit date and "X bis Y" otherwise; a missing arrival reads
// "unbekannt", so a stay with neither date gives "seit unbekannt".
QString stayText(const BestandRecord &stay)
{
    const QString in = isEmptyField(stay.DAT_EIN) ? QStringLiteral("unbekannt") : stay.DAT_EIN.trimmed();
    if (isEmptyField(stay.DAT_AUS))
        return QStringLiteral("seit ") + in;
    return in + QStringLiteral(" bis ") + stay.DAT_AUS.trimmed();
}

} // namespace

// The day passed in serves only to work out the age of open messages; the comparisons do not
// depend on it.
ConsistencyFindings checkConsistency(const FarmFiles &files, QDate today)
{
    ConsistencyFindings findings;
    EarTagForms forms;
    const QList<BestandRecord> stock = RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).readAll();
    const QList<GeburtRecord> births = readArchive<GeburtRecord>(files, FarmFile::Geburt15);
    const QList<ZugangRecord> arrivals = readArchive<ZugangRecord>(files, FarmFile::Zugang15);
    const QList<AbgangRecord> departures = readArchive<AbgangRecord>(files, FarmFile::Abgang15);
    const QList<TodRecord> deaths = readArchive<TodRecord>(files, FarmFile::Tod15);
    const QList<SchlachtungRecord> slaughters =
        readArchive<SchlachtungRecord>(files, FarmFile::Schlachtung15);

    // The stays of each animal, and the days on which accepted messages let it in and out.
    QHash<QString, QList<BestandRecord>> stays;
    for (const BestandRecord &stay : stock)
        stays[forms.registerForm(stay.LOM)].append(stay);
    // Unreadable dates are added as invalid days. They never equal a valid day, but they keep the
    // list from being empty, which is enough for a stay that has no day itself.
    QHash<QString, QList<QDate>> entryDays;
    for (const GeburtRecord &r : births)
        entryDays[forms.registerForm(r.LOM)].append(dayOf(r.GEB_DATR));
    for (const ZugangRecord &r : arrivals)
        entryDays[forms.registerForm(r.LOM)].append(dayOf(r.ZUGA_DAT));
    QHash<QString, QList<ArchivedExit>> exits;
    // Holds the same exits in reading order with the ear tag as written. The hash has no fixed
    // order, so the findings are built from this list.
    QList<std::pair<QString, ArchivedExit>> exitsInOrder;
    auto addExit = [&](const QString &lom, const QString &message, const QString &date) {
        const ArchivedExit exit{message, date.trimmed(), dayOf(date)};
        exits[forms.registerForm(lom)].append(exit);
        exitsInOrder.append({lom, exit});
    };
    for (const AbgangRecord &r : departures)
        addExit(r.LOM, QStringLiteral("Abgang"), r.ABGA_DAT);
    // Kinds 2 and 3 keep their own text; every other value, 0 for instance, is shown as kind 1.
    for (const TodRecord &r : deaths)
        addExit(r.LOM, valuetext::deathKind(r.TOD_ART == 2 || r.TOD_ART == 3 ? r.TOD_ART : 1), r.TOD_DAT);
    for (const SchlachtungRecord &r : slaughters)
        addExit(r.LOM, QStringLiteral("Schlachtung"), r.SCHL_DAT);

    for (const BestandRecord &stay : stock) {
        // A stay without its day of arrival is reported by any birth or arrival of the animal.
        if (stay.TIER_EIN == 3)
            continue;
        const QList<QDate> days = entryDays.value(forms.registerForm(stay.LOM));
        const QDate in = dayOf(stay.DAT_EIN);
        // A dated stay needs a message of exactly its day: a stay from day 10 with an arrival
        // reported for day 11 is listed.
        const bool reported = in.isValid() ? days.contains(in) : !days.isEmpty();
        if (!reported)
            findings.unreportedArrivals.append(
                {stay.LOM, stay.GEB_DATR.trimmed(), stay.DAT_EIN.trimmed(), stay.TIER_EIN});
    }

    for (const auto &[lom, exit] : std::as_const(exitsInOrder)) {
        // Without a day the exit cannot be assigned to a stay. It remains in the hash, though,
        // where it can still account for an undated exit below.
        if (!exit.day.isValid())
            continue;
        // The stay the exit ends: the last one that began on or before its day.
        const QList<BestandRecord> animalStays = stays.value(forms.registerForm(lom));
        // Dated stays win over undated ones, and among the dated the latest start wins. With stays
        // from day 1 and day 20, an exit on day 15 skips the second and takes the first. An
        // undated stay is taken only while nothing else is found, and of two stays with the same
        // start the later in the file is used.
        const BestandRecord *open = nullptr;
        QDate openIn;
        for (const BestandRecord &stay : animalStays) {
            // TIER_EIN 3 makes the stay count as undated whatever its date field holds, so it
            // cannot be ruled out by its start.
            const QDate in = stay.TIER_EIN == 3 ? QDate() : dayOf(stay.DAT_EIN);
            if (in.isValid() && in > exit.day)
                continue;
            if (!open || (in.isValid() && (!openIn.isValid() || in >= openIn))) {
                // Points into animalStays, which lives until the end of this pass, so the pointer
                // is still valid after the loop.
                open = &stay;
                openIn = in;
            }
        }
        // A stay counts as running only if it has neither an exit date nor an exit kind. If every
        // stay began after the exit, or the animal has none, there is nothing to report here.
        if (open && isEmptyField(open->DAT_AUS) && open->TIER_AUS == 0)
            findings.exitsStillPresent.append({lom, exit.message, exit.date, open->DAT_EIN.trimmed()});
    }

    // The opposite direction: stays that have ended, by date or by kind, need an accepted exit. A
    // readable date must match to the day; without one, any exit of the animal will do.
    for (const BestandRecord &stay : stock) {
        if (isEmptyField(stay.DAT_AUS) && stay.TIER_AUS == 0)
            continue;
        const QList<ArchivedExit> animalExits = exits.value(forms.registerForm(stay.LOM));
        const QDate out = dayOf(stay.DAT_AUS);
        const bool reported = out.isValid()
                                  ? std::any_of(animalExits.cbegin(), animalExits.cend(),
                                                [&out](const ArchivedExit &exit) { return exit.day == out; })
                                  : !animalExits.isEmpty();
        if (!reported)
            findings.unreportedExits.append(
                {stay.LOM, stay.DAT_AUS.trimmed(), stay.TIER_AUS, stay.BNR15_NBX});
    }

    for (const GeburtRecord &birth : births) {
        // Without the mother's tag or a readable birth date the question cannot be answered, so
        // such births are passed over.
        if (isEmptyField(birth.LOM_MUT) || !dayOf(birth.GEB_DATR).isValid())
            continue;
        const QList<BestandRecord> motherStays = stays.value(forms.registerForm(birth.LOM_MUT));
        if (imbestand(motherStays, birth.LOM_MUT, birth.GEB_DATR.trimmed()))
            continue;
        // The mother's stays go along to explain the finding; an empty list becomes "nicht im
        // Bestandsregister" in the report.
        ConsistencyFindings::AbsentMother absent{birth.LOM, birth.GEB_DATR.trimmed(), birth.LOM_MUT, {}};
        for (const BestandRecord &stay : motherStays)
            absent.stays.append(stayText(stay));
        findings.absentMothers.append(absent);
    }

    for (const OpenMessage &message : readOpenMessages(files)) {
        const QDate day = message.eventDay();
        // The age is positive for past days and negative for days still to come; an unreadable day
        // gives no age rather than 0.
        findings.openMessages.append({message, day.isValid()
                                                   ? std::optional<int>(static_cast<int>(day.daysTo(today)))
                                                   : std::nullopt});
    }
    // A missing age counts as the smallest int and so falls to the end. Ages 3, none, 12, 3 become
    // 12, 3, 3, none, and equal ages keep their reading order.
    std::stable_sort(findings.openMessages.begin(), findings.openMessages.end(),
                     [](const ConsistencyFindings::Open &a, const ConsistencyFindings::Open &b) {
                         // Oldest first; messages without a readable day last.
                         return a.ageDays.value_or(std::numeric_limits<int>::min()) >
                                b.ageDays.value_or(std::numeric_limits<int>::min());
                     });
    return findings;
}

namespace
{

// One table of the report: title row, header row, grey and white data rows, the no-data row.
class Table
{
public:
    // Writes the opening rows at once, so tables appear in the order they are constructed. Cells
    // are then chained and closed with endRow, and finish must come last, since no destructor
    // closes the table. The list of lines is held by reference and has to outlive the object.
    Table(QStringList &lines, const QString &title, const QList<Column> &columns)
        : m_lines(lines), m_columns(static_cast<int>(columns.size()))
    {
        m_lines.append(tableOpen(true));
        m_lines.append(titleRow(escape(title), m_columns));
        m_lines.append(headerRow(columns));
    }
    // Inserts the value unescaped, for ready markup such as ear tag links; plain values belong in
    // text().
    Table &html(const QString &valueHtml)
    {
        m_row += cell(rowColour(m_counter), valueHtml);
        return *this;
    }
    // A blank value becomes a non-breaking space, so the cell is not left empty.
    Table &text(const QString &value)
    {
        return html(isEmptyField(value) ? QString::fromLatin1(nbsp) : escape(value));
    }
    // The counter moves on only here, so all cells of a row are given the same colour.
    void endRow()
    {
        m_lines.append(QStringLiteral("<tr>") + m_row + QStringLiteral("</tr>"));
        m_row.clear();
        ++m_counter;
    }
    void finish(const QString &noDataText)
    {
        // The counter starts at 1 and grows with each row, so 1 means that no row was written.
        if (m_counter == 1)
            m_lines.append(noDataRow(noDataText, m_columns));
        m_lines.append(spacerRow(m_columns));
        m_lines.append(tableClose());
    }

private:
    QStringList &m_lines;
    int m_columns;
    int m_counter = 1;
    QString m_row;
};

// Both 1 and -1 take the singular; 0 gives "0 Tage".
QString daysText(int days)
{
    return days == 1 || days == -1 ? QStringLiteral("%1 Tag").arg(days) : QStringLiteral("%1 Tage").arg(days);
}

// Open messages are counted apart, as they are not differences. One unreported arrival and one
// absent mother without open messages give "2 Abweichungen, keine offenen Meldungen".
QString findingsSummary(const ConsistencyFindings &findings)
{
    const qsizetype differences = findings.unreportedArrivals.size() + findings.exitsStillPresent.size() +
                                  findings.unreportedExits.size() + findings.absentMothers.size();
    const QString first = differences == 0   ? QStringLiteral("Keine Abweichungen")
                          : differences == 1 ? QStringLiteral("1 Abweichung")
                                             : QStringLiteral("%1 Abweichungen").arg(differences);
    const qsizetype open = findings.openMessages.size();
    const QString second = open == 0   ? QStringLiteral("keine offenen Meldungen")
                           : open == 1 ? QStringLiteral("1 offene Meldung")
                                       : QStringLiteral("%1 offene Meldungen").arg(open);
    return first + QStringLiteral(", ") + second;
}

const QString noDifference = QStringLiteral("Keine Abweichungen gefunden");

} // namespace

// Writes all five tables in a fixed order, even those without findings, so that the reader sees
// what was checked.
QStringList consistencyReport(const ConsistencyFindings &findings, QDate today)
{
    EarTagForms forms;
    QStringList lines;
    lines.append(bannerLine());
    lines.append(tableOpen(true));
    lines.append(QStringLiteral("<tr><td width=\"540\"><font size=\"3\" face=\"MS Sans Serif\">") +
                 escape(QStringLiteral("Abgleich mit dem Register am ") + dateText(today)) +
                 QStringLiteral("</font></td></tr>"));
    lines.append(QStringLiteral("<tr><td><font size=\"2\" face=\"MS Sans Serif\">") +
                 escape(findingsSummary(findings)) + QStringLiteral("</font></td></tr>"));
    lines.append(QStringLiteral("<tr><td>&nbsp;</td></tr>"));
    lines.append(tableClose());

    {
        // Four columns of 135 make up the 540 of the heading above; the table of open messages
        // reaches the same width with five columns of 108. A new column means dividing the width
        // again.
        Table table(lines,
                    QStringLiteral("Tiere im Bestandsregister ohne Geburts- oder Zugangsmeldung im Archiv"),
                    {{QStringLiteral("Ohrmarke"), 135},
                     {QStringLiteral("Geburt"), 135},
                     {QStringLiteral("Zugang"), 135},
                     {QStringLiteral("Art des Zugangs"), 135}});
        for (const auto &r : findings.unreportedArrivals)
            table.html(earTagLink(forms, r.LOM))
                .text(r.born)
                .text(r.arrived)
                .text(arrivalKindText(r.kind))
                .endRow();
        table.finish(noDifference);
    }
    {
        Table table(
            lines,
            QStringLiteral("Abgang, Tod oder Schlachtung im Archiv, laut Bestandsregister noch im Betrieb"),
            {{QStringLiteral("Ohrmarke"), 135},
             {QStringLiteral("Meldung"), 135},
             {QStringLiteral("Datum"), 135},
             {QStringLiteral("Im Betrieb seit"), 135}});
        for (const auto &r : findings.exitsStillPresent)
            table.html(earTagLink(forms, r.LOM)).text(r.message).text(r.date).text(r.arrived).endRow();
        table.finish(noDifference);
    }
    {
        Table table(
            lines,
            QStringLiteral("Laut Bestandsregister abgegangen, ohne Abgangs-, Todes- oder Schlachtmeldung "
                           "im Archiv"),
            {{QStringLiteral("Ohrmarke"), 135},
             {QStringLiteral("Abgang"), 135},
             {QStringLiteral("Art des Abgangs"), 135},
             {QStringLiteral("Übernehmer"), 135}});
        for (const auto &r : findings.unreportedExits)
            table.html(earTagLink(forms, r.LOM))
                .text(r.left)
                .text(departureKindText(r.kind))
                .text(r.nextHolder)
                .endRow();
        table.finish(noDifference);
    }
    {
        Table table(lines, QStringLiteral("Geburten, deren Mutter am Tag der Geburt nicht im Betrieb war"),
                    {{QStringLiteral("Kalb"), 135},
                     {QStringLiteral("Geburt"), 135},
                     {QStringLiteral("Mutter"), 135},
                     {QStringLiteral("Mutter im Betrieb"), 135}});
        for (const auto &r : findings.absentMothers)
            table.html(earTagLink(forms, r.calf))
                .text(r.born)
                .html(earTagLink(forms, r.mother))
                .text(r.stays.isEmpty() ? QStringLiteral("nicht im Bestandsregister")
                                        : r.stays.join(QStringLiteral(", ")))
                .endRow();
        table.finish(noDifference);
    }
    {
        Table table(lines, QStringLiteral("Offene Meldungen"),
                    {{QStringLiteral("Ohrmarke"), 108},
                     {QStringLiteral("Meldung"), 108},
                     {QStringLiteral("Datum"), 108},
                     {QStringLiteral("Alter"), 108},
                     {QStringLiteral("Status"), 108}});
        for (const auto &r : findings.openMessages) {
            QString status = openStatusText(r.message.status);
            // The error text is shown for rejected messages only, after the status and a colon.
            if (r.message.status == StatusRejected && !isEmptyField(r.message.errorText))
                status += QStringLiteral(": ") + r.message.errorText.trimmed();
            // The condition on ageDays asks whether there is an age at all, so a message of today
            // shows "0 Tage" and not "unbekannt".
            table.html(earTagLink(forms, r.message.LOM))
                .text(r.message.kindName())
                .text(r.message.eventDate.trimmed())
                .text(r.ageDays ? daysText(*r.ageDays) : QStringLiteral("unbekannt"))
                .text(status)
                .endRow();
        }
        table.finish(QStringLiteral("Keine offenen Meldungen"));
    }
    return lines;
}

// Uses the same day for the check and the heading, so the ages shown fit the date of the report.
QStringList consistencyReport(const FarmFiles &files, QDate today)
{
    return consistencyReport(checkConsistency(files, today), today);
}

} // namespace bovalo
