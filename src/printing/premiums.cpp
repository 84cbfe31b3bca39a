/*
 * Works out which animals that left the herd in a period earn a premium, explains the result in
 * words and spreads the animals over numbered sheets with running totals. preparePremiums runs the
 * steps in a fixed order: candidates from the stock, then the reported end data, then the cows,
 * then the rules. Each step may overwrite the category or end kind set before it, and the rules
 * read the final values. Dates and weights stay text in the records and are parsed wherever they
 * are compared.
 */
#include "printing/premiums.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "printing/printsource.h"
#include "store/appstate.h"
#include "store/recordfile.h"
#include "store/valuetexts.h"

#include <QFileInfo>

#include <optional>

namespace bovalo
{

namespace
{

// Months are periods of 30 days.
constexpr double daysPerMonth = 30.0;

// Blank or unreadable dates become nullopt, so callers must treat them as unknown and cannot
// calculate with an invalid date.
std::optional<QDate> valid(const QString &text)
{
    const QDate date = dateOfText(text.trimmed());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Days from a to b.
qint64 daysBetween(QDate a, QDate b)
{
    return a.daysTo(b);
}

// Keeps the fraction, so 45 days are 1.5 months, and is negative when b lies before a.
double monthsBetween(QDate a, QDate b)
{
    return static_cast<double>(a.daysTo(b)) / daysPerMonth;
}

// Of these codes, 7 is export, 8 slaughter within the country and 62 slaughter at home, as the
// marketing lists below show.
bool isEnd(int kind)
{
    return kind == 6 || kind == 7 || kind == 8 || kind == 62;
}

// A file that does not exist counts as a list without records. The stock file is read without this
// check.
template <class R> QList<R> readIfPresent(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return RecordFile<R>(path).readAll();
}

} // namespace

QList<PremiumPeriodIssue> checkPremiumPeriod(QDate start, QDate end, QDate today)
{
    QList<PremiumPeriodIssue> issues;
    // A reversed period is reported alone, as the other checks assume an ordered one. It is also
    // the one issue whose first field is true.
    if (end < start) {
        issues.append({true, invalidPeriodText() + QStringLiteral(" !"), QStringLiteral("DateTimePicker1")});
        return issues;
    }
    const QString future = QStringLiteral("Das gewählte Datum liegt in der Zukunft !");
    // A start 188 days ago brings the notice, 187 days does not. A start in the future gives a
    // negative number and cannot trigger it.
    if (start.daysTo(today) >= 188)
        issues.append({false, QStringLiteral("Das gewählte Datum liegt mehr als ein halbes Jahr zurück !"),
                       QStringLiteral("DateTimePicker1")});
    if (start > today)
        issues.append({false, future, QStringLiteral("DateTimePicker1")});
    if (end > today)
        issues.append({false, future, QStringLiteral("DateTimePicker2")});
    return issues;
}

QList<PraemienRecord> premiumCandidates(const QList<BestandRecord> &stock, QDate start, QDate end)
{
    QList<PraemienRecord> candidates;
    for (const BestandRecord &record : stock) {
        if (!isEnd(record.TIER_AUS))
            continue;
        const std::optional<QDate> left = valid(record.DAT_AUS);
        // Both the first and the last day of the period count. An animal without a readable
        // leaving date is left out.
        if (!left || *left < start || *left > end)
            continue;
        PraemienRecord candidate;
        candidate.LOM = record.LOM;
        // Any other code becomes 0, which fits neither the bull and steer rules nor the cow step.
        candidate.sex = (record.GESCHL_R == 1 || record.GESCHL_R == 2) ? record.GESCHL_R : 0;
        candidate.GEB_DATR = record.GEB_DATR;
        candidate.DAT_EIN = record.DAT_EIN;
        candidate.DAT_AUS = record.DAT_AUS;
        candidate.endKind = record.TIER_AUS;
        const std::optional<QDate> born = valid(record.GEB_DATR);
        if (born) {
            // First guess from the age on leaving: up to 217 days a calf (5), from 218 days a bull
            // (1), a heifer (4) or, with unknown sex, 0. Without a birth date the category is not
            // set here.
            if (daysBetween(*born, *left) > 217)
                candidate.category = candidate.sex == 1 ? 1 : (candidate.sex == 2 ? 4 : 0);
            else
                candidate.category = 5;
        }
        candidates.append(candidate);
    }
    return candidates;
}

void applyEndData(QList<PraemienRecord> &candidates, const QList<VerbleibRecord> &ends)
{
    for (const VerbleibRecord &end : ends) {
        // Both sides pass through the same conversion, so ear tags are compared in one common form
        // and not as they were typed.
        const QString endLom = lomnumeric(end.LOM, "DE", true);
        for (PraemienRecord &candidate : candidates) {
            if (lomnumeric(candidate.LOM, "DE", true) != endLom)
                continue;
            // Checked only once an ear tag matches, so a bad code in a record for another animal
            // does no harm. An empty field fails too, and the exception ends the whole
            // preparation.
            bool whole = false;
            const int kind = end.TIER_END.trimmed().toInt(&whole);
            if (!whole)
                throw ConversionError(
                    QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert.").arg(end.TIER_END));
            // If several records match one animal, the later one replaces these values.
            candidate.endKind = kind;
            candidate.DAT_END = end.DAT_END;
            candidate.SCHL_GEW = end.SCHL_GEW;
            candidate.SCHL_LEB = end.SCHL_LEB;
            // The reported category replaces the guess from the age; a code not listed leaves that
            // guess in place.
            switch (end.SCHL_KAT) {
            case 1:
                candidate.category = 5;
                break;
            case 2:
            case 7:
                candidate.category = 4;
                break;
            case 3:
            case 4:
                candidate.category = 1;
                break;
            case 5:
            case 6: // cow meat counts as steer here, as the register's table has it
                candidate.category = 2;
                break;
            default:
                break;
            }
        }
    }
    // For slaughter at home the leaving date is also the end date, even if another was reported.
    // This runs after the loop above because that loop can still change the end kind to 62.
    for (PraemienRecord &candidate : candidates) {
        if (candidate.endKind == 62)
            candidate.DAT_END = candidate.DAT_AUS;
    }
}

void applyCows(QList<PraemienRecord> &candidates, const QList<GeburtRecord> &births)
{
    // A female that appears as mother in any birth record becomes a cow (3). Running after
    // applyEndData, this also replaces a reported category.
    QSet<QString> mothers;
    for (const GeburtRecord &birth : births)
        mothers.insert(lomnumeric(birth.LOM_MUT, "DE", true));
    for (PraemienRecord &candidate : candidates) {
        if (candidate.sex == 2 && mothers.contains(lomnumeric(candidate.LOM, "DE", true)))
            candidate.category = 3;
    }
}

double weightOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Unreadable text gives 0, which the rules below treat as no weight reported.
    return ok ? value : 0.0;
}

// Sets flags but does not clear the single premiums, so it expects a record on which they are
// still unset. Each premium needs several dates, and a missing one makes its condition false.
void applyPremiumRules(PraemienRecord &c)
{
    const std::optional<QDate> born = valid(c.GEB_DATR);
    const std::optional<QDate> in = valid(c.DAT_EIN);
    const std::optional<QDate> out = valid(c.DAT_AUS);
    const std::optional<QDate> ended = valid(c.DAT_END);
    const double carcass = weightOf(c.SCHL_GEW);
    const double live = weightOf(c.SCHL_LEB);

    // Special premium for male cattle.
    if (c.sex == 1 && in && out && ended && daysBetween(*in, *out) >= 60 && daysBetween(*out, *ended) <= 30) {
        // Reached by males kept at least 60 days whose end came at most 30 days after they left.
        // All but steers need one of the two weights when slaughtered, so 180 kg carcass with 345
        // kg live is enough; for export they need an age of 9 months, which is 270 days.
        if (c.category != 2) {
            const bool slaughtered = c.endKind == 8 && (carcass >= 188.8 || live >= 340);
            const bool exported = c.endKind == 7 && born && monthsBetween(*born, *ended) >= 9;
            if (slaughtered || exported)
                c.bullPremium = true;
        } else if ((c.endKind == 7 || c.endKind == 8) && born) {
            // The age runs to the end date, not to the day the animal left the herd.
            const double age = monthsBetween(*born, *ended);
            if (age >= 9 && age <= 21)
                c.steerPremium1 = true;
            else if (age >= 22)
                c.steerPremium1 = c.steerPremium2 = true;
        }
    }

    // Slaughter premium.
    if (out && in && (ended || c.endKind == 62) && monthsBetween(*in, *out) >= 1) {
        // The time limit depends on the route: an end 45 days after leaving is 1.5 months, too
        // late for slaughter within the country but in time for export. Slaughter at home needs no
        // limit, since its end date equals the leaving date.
        const bool slaughtered = c.endKind == 8 && ended && monthsBetween(*out, *ended) <= 1;
        const bool exported = c.endKind == 7 && ended && monthsBetween(*out, *ended) <= 2;
        const bool home = c.endKind == 62;
        if ((slaughtered || exported || home) && born && ended) {
            const double age = monthsBetween(*born, *ended);
            if (age >= 8) {
                c.slaughterPremium = true;
            } else if (age > 1 && age < 7) {
                // The weight limit applies only to slaughter within the country. A reported
                // carcass weight decides before the live weight: 150 kg qualifies, while 160 kg
                // does not even with 280 kg live, unless the animal is under 5 months old.
                if (exported || home)
                    c.slaughterPremium = true;
                else if ((carcass > 0 && carcass < 155.5) || (carcass == 0 && live < 290) || age < 5)
                    c.slaughterPremium = true;
            }
        }
    }
    c.anyPremium = c.slaughterPremium || c.bullPremium || c.steerPremium1 || c.steerPremium2;
}

QList<PraemienRecord> preparePremiums(const AppState &state, QDate start, QDate end)
{
    // The stock file is required, while the end and birth files may be absent. An animal without
    // an end record keeps the end kind from the stock.
    QList<PraemienRecord> candidates = premiumCandidates(
        RecordFile<BestandRecord>(state.files.path(FarmFile::Bestand14)).readAll(), start, end);
    applyEndData(candidates, readIfPresent<VerbleibRecord>(state.files.path(FarmFile::Ende14)));
    applyCows(candidates, readIfPresent<GeburtRecord>(state.files.path(FarmFile::Geburt15)));
    for (PraemienRecord &candidate : candidates)
        applyPremiumRules(candidate);
    return candidates;
}

// Builds one line per fact and writes in capitals what speaks against a premium, so the reason for
// a refusal stands out. The text repeats the thresholds of applyPremiumRules as its own numbers,
// so a change there must be made here too.
QString premiumExplanation(const PraemienRecord &c)
{
    const QString earTag = lomdisplay(c.LOM, "DE", true);
    const std::optional<QDate> born = valid(c.GEB_DATR);
    const std::optional<QDate> in = valid(c.DAT_EIN);
    const std::optional<QDate> out = valid(c.DAT_AUS);
    const std::optional<QDate> ended = valid(c.DAT_END);
    QStringList lines;

    if (in) {
        QString line =
            QStringLiteral("Das Tier mit der Ohrmarke %1 kam am %2 in den Bestand. ").arg(earTag, c.DAT_EIN);
        // Whole months are shown from 60 days on, so 75 days read as 2 months; a shorter stay is
        // given in days. An unknown leaving date counts as 0 days and takes the capitals branch.
        const qint64 stay = out ? daysBetween(*in, *out) : 0;
        if (out && stay >= 60)
            line += QStringLiteral("Es verließ ihn nach %1 Monat(en) am %2.").arg(stay / 30).arg(c.DAT_AUS);
        else
            line += QStringLiteral("ES VERLIESS IHN NACH %1 TAG(EN) AM %2.").arg(stay).arg(c.DAT_AUS);
        lines.append(line);
    } else {
        lines.append(
            QStringLiteral("Es ist nicht bekannt, wann das Tier mit der Ohrmarke %1 in den Bestand kam. ")
                .arg(earTag) +
            QStringLiteral("Es verließ ihn am %1.").arg(c.DAT_AUS));
    }

    if (ended) {
        QString line;
        if (c.endKind == 7)
            line = QStringLiteral("Das Tier wurde am %1 exportiert,").arg(c.DAT_END);
        else if (c.endKind == 8)
            line = QStringLiteral("Das Tier wurde am %1 geschlachtet,").arg(c.DAT_END);
        else if (c.endKind == 62)
            line = QStringLiteral("Das Tier wurde am %1 haus-geschlachtet").arg(c.DAT_END);
        if (out) {
            const qint64 after = daysBetween(*out, *ended);
            if (after >= 30)
                line += QStringLiteral(" ALSO ERST NACH %1 TAGEN.").arg(after);
            else
                line += QStringLiteral(" also nach %1 Tagen.").arg(after);
        }
        lines.append(line);
        if (c.sex == 1 && c.endKind == 8) {
            // Weights matter only to males slaughtered within the country. Each is judged by its
            // own limit, so one line can be in capitals although the other weight was enough for
            // the premium.
            if (isBlank(c.SCHL_GEW) && isBlank(c.SCHL_LEB)) {
                lines.append(QStringLiteral("ES WURDE WEDER SCHLACHT- NOCH LEBENDGEWICHT GEMELDET !"));
            } else {
                if (!isBlank(c.SCHL_GEW))
                    lines.append((weightOf(c.SCHL_GEW) < 188.8
                                      ? QStringLiteral("DAS SCHLACHTGEWICHT BETRUG ")
                                      : QStringLiteral("Das Schlachtgewicht betrug ")) +
                                 c.SCHL_GEW.trimmed() + QStringLiteral(" Kg."));
                if (!isBlank(c.SCHL_LEB))
                    lines.append((weightOf(c.SCHL_LEB) >= 340 ? QStringLiteral("Das Lebendgewicht betrug ")
                                                              : QStringLiteral("DAS LEBENDGEWICHT BETRUG ")) +
                                 c.SCHL_LEB.trimmed() + QStringLiteral(" Kg."));
            }
        }
        if (c.sex == 1 && c.endKind == 7 && born) {
            // Whole months, rounded down: 269 days give 8 and capitals, 270 days give 9. The limit
            // therefore falls on the same day as in the rule.
            const qint64 months = daysBetween(*born, *ended) / 30;
            if (months < 9)
                lines.append(QStringLiteral("DAS TIER WAR BEI DER AUSFUHR %1 MONATE ALT.").arg(months));
            else
                lines.append(QStringLiteral("Das Tier war bei der Ausfuhr %1 Monate alt.").arg(months));
        }
    } else {
        lines.append(QStringLiteral("ES LIEGT KEINE MELDUNG ÜBER SCHLACHTUNG ODER EXPORT DES TIERES VOR !"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString endKindText(int endKind)
{
    return valuetext::premiumEndKind(endKind);
}

QString premiumSexText(int sex)
{
    return valuetext::sex(sex);
}

QStringList categoryNames()
{
    // The position is the category minus one: the first entry is category 1, the last is category
    // 5.
    return {QStringLiteral("Bulle"), QStringLiteral("Ochse"), QStringLiteral("Milch- oder Mutterkuh"),
            QStringLiteral("Färse"), QStringLiteral("Kalb")};
}

QList<int> marketingCodes()
{
    // Runs parallel to marketingNames: the same position means the same way of marketing, so both
    // lists must be changed together.
    return {8, 62, 7, 9};
}

QStringList marketingNames()
{
    return {QStringLiteral("Schlachtung im Inland"), QStringLiteral("Hausschlachtung"),
            QStringLiteral("Export"), QStringLiteral("Versand")};
}

QString categoryLetter(int category)
{
    static const char *letters[] = {"", "B", "O", "M", "F", "K"};
    // The range check protects the array access; category 0 and unknown values give an empty text.
    return category >= 1 && category <= 5 ? QString::fromLatin1(letters[category]) : QString();
}

QString marketingLetter(int endKind)
{
    switch (endKind) {
    case 8:
        return QStringLiteral("D");
    case 62:
        return QStringLiteral("S");
    case 7:
        return QStringLiteral("E");
    case 9:
        return QStringLiteral("V");
    // Codes without a letter, such as 6 from the stock, leave the field empty.
    default:
        return {};
    }
}

QStringList premiumListRow(const PraemienRecord &c)
{
    return {lomdisplay(c.LOM, "DE", true), c.GEB_DATR, premiumSexText(c.sex), endKindText(c.endKind),
            c.DAT_AUS};
}

// Numbers the animals through all sheets and keeps one running total. An empty list gives no sheet
// at all.
QList<PremiumSheet> premiumSheets(const QList<PraemienRecord> &animals)
{
    QList<PremiumSheet> sheets;
    PremiumTotals totals;
    for (qsizetype i = 0; i < animals.size(); ++i) {
        // A new sheet starts before its first animal is counted, so its carried amount equals the
        // totals at the foot of the sheet before, and zero on the first.
        if (i % premiumAnimalsPerSheet == 0) {
            PremiumSheet sheet;
            sheet.number = static_cast<int>(sheets.size()) + 1;
            sheet.carried = totals;
            sheets.append(sheet);
        }
        const PraemienRecord &a = animals.at(i);
        PremiumSheetRow row;
        row.number = static_cast<int>(i) + 1;
        row.earTag = lomdisplay(a.LOM, "DE", true);
        row.categoryLetter = categoryLetter(a.category);
        if (a.slaughterPremium) {
            const std::optional<QDate> born = valid(a.GEB_DATR);
            const std::optional<QDate> out = valid(a.DAT_AUS);
            // The age on leaving chooses the column: 241 days count as cattle, 240 as a calf. If
            // either date is unknown, the animal goes to cattle.
            if (!born || !out || daysBetween(*born, *out) > 240) {
                row.cattleCross = true;
                ++totals.cattle;
            } else if (daysBetween(*born, *out) >= 30) {
                row.calfCross = true;
                ++totals.calves;
            }
        }
        row.bullCross = a.bullPremium;
        row.steer1Cross = a.steerPremium1;
        row.steer2Cross = a.steerPremium2;
        totals.bulls += a.bullPremium ? 1 : 0;
        totals.steers1 += a.steerPremium1 ? 1 : 0;
        totals.steers2 += a.steerPremium2 ? 1 : 0;
        row.marketingLetter = marketingLetter(a.endKind);
        sheets.last().rows.append(row);
        // Overwritten after each animal, so the value left on a sheet includes its last row. The
        // first pass always adds a sheet, so last() has one to return.
        sheets.last().totals = totals;
    }
    return sheets;
}

QString registrationNumber(const QString &farmNumber)
{
    // The number is not checked for length or digits here.
    return QStringLiteral("276") + delspaces(farmNumber);
}

} // namespace bovalo
