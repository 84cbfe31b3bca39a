#include "reports/reportdocuments.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "reports/htmlreport.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QHash>

namespace bovalo
{

using namespace html;

namespace
{

// A record date as the platform converts it: day, month and year separated by dots. An invalid
// QDate when the text is no date.
QDate recordDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    for (const QString &part : parts) {
        if (!isDigits(part))
            return {};
    }
    return QDate(parts.at(2).toInt(), parts.at(1).toInt(), parts.at(0).toInt());
}

bool laterThan(QDate day, const QDateTime &moment)
{
    // The record's date stands for its midnight.
    return day > moment.date() || (day == moment.date() && QTime(0, 0) > moment.time());
}

bool earlierThan(QDate day, const QDateTime &moment)
{
    return day < moment.date() || (day == moment.date() && QTime(0, 0) < moment.time());
}

// A record whose date cannot be read lies in no period.
bool inPeriod(const QString &dateText, const MessageReportOptions &options)
{
    const QDate day = recordDate(dateText);
    return day.isValid() && laterThan(day, options.from) && earlierThan(day, options.to);
}

QString raceName(const BreedList &breeds, const QString &RASSE)
{
    return breeds.breedName(toWholeNumber(RASSE));
}

QString textCell(const char *colour, const QString &text)
{
    return cell(colour, escape(text));
}

// A data cell whose value is followed by a non-breaking space after its font.
QString cellThenNbsp(const char *colour, const QString &valueHtml)
{
    return bareCell(colour, QStringLiteral("<font size=\"1\" face=\"MS Sans Serif\">") + valueHtml +
                                QStringLiteral("</font>&nbsp;"));
}

void frame(QStringList &lines)
{
    lines.append(bannerLine());
}

// One section: title row, header row, data rows (added by the caller through the returned
// counter), no-data row, optional spacer row.
class Section
{
public:
    Section(QStringList &lines, const QString &titleHtml, const QList<Column> &columns, bool wide)
        : m_lines(lines), m_columns(static_cast<int>(columns.size()))
    {
        m_lines.append(tableOpen(wide));
        m_lines.append(titleRow(titleHtml, m_columns));
        m_lines.append(headerRow(columns));
    }

    const char *colour() const { return rowColour(m_counter); }
    void addRow(const QString &cells)
    {
        m_lines.append(QStringLiteral("<tr>") + cells + QStringLiteral("</tr>"));
        ++m_counter;
    }
    void finish(const QString &noDataText, bool spacer)
    {
        if (m_counter == 1)
            m_lines.append(noDataRow(noDataText, m_columns));
        if (spacer)
            m_lines.append(spacerRow(m_columns));
        m_lines.append(tableClose());
    }

private:
    QStringList &m_lines;
    int m_columns;
    int m_counter = 1;
};

// Previous holders (BNR15_VBX) or takers (BNR15_NBX) of the stock register by ear tag. Built from
// "register form|holder" entries; the ear tag part is compared as it is for arrivals and with its
// blanks removed for departures; the last matching entry wins and gives the first 12 characters.
QHash<QString, QString> holderLookup(const QList<BestandRecord> &stock, bool departures)
{
    QHash<QString, QString> lookup;
    lookup.reserve(stock.size());
    for (const BestandRecord &animal : stock) {
        QString tag = lomnumeric(animal.LOM, "DE", true);
        if (departures)
            tag = delspaces(tag);
        lookup.insert(tag, (departures ? animal.BNR15_NBX : animal.BNR15_VBX).left(12));
    }
    return lookup;
}

// An ear tag with a "|" in it would split the entry differently; such a text is no ear tag and
// matches nothing.
QString lookupHolder(const QHash<QString, QString> &lookup, const QString &messageLom)
{
    const QString tag = lomnumeric(messageLom, "DE", true);
    if (tag.contains(QLatin1Char('|')))
        return {};
    return lookup.value(tag);
}

template <class R> QList<R> readRecords(const FarmFiles &files, FarmFile file)
{
    return RecordFile<R>(files.path(file)).readAll();
}

const QList<Column> fourColumns(const char *third, const char *fourth = "")
{
    return {{QStringLiteral("Ohrmarke"), 135},
            {QStringLiteral("Datum"), 135},
            {QString::fromUtf8(third), 135},
            {QString::fromUtf8(fourth), 135}};
}

} // namespace

MessageReportOptions MessageReportOptions::dialogDefaults()
{
    MessageReportOptions options;
    options.from = QDateTime(QDate(1999, 10, 1), QTime(20, 50, 34));
    options.to = QDateTime(Clock::instance().today(), QTime(20, 51, 5));
    return options;
}

QStringList messageReport(const FarmFiles &files, const BreedList &breeds,
                          const MessageReportOptions &options)
{
    QStringList lines;
    frame(lines);
    lines.append(tableOpen(false));
    lines.append(
        QStringLiteral("<tr><td width=\"540\"><font size=\"3\" face=\"MS Sans Serif\">Meldungen vom ") +
        dateText(options.from.date()) + QStringLiteral(" bis ") + dateText(options.to.date()) +
        QStringLiteral("</font></td></tr>"));
    lines.append(QStringLiteral("<tr><td>&nbsp;</td></tr>"));
    lines.append(tableClose());
    lines.append(QStringLiteral("</div><div align=\"left\">"));

    // The stock register is read once for both lookups.
    QList<BestandRecord> stock;
    if (options.arrivals || options.departures)
        stock = readRecords<BestandRecord>(files, FarmFile::Bestand14);

    if (options.arrivals) {
        const QHash<QString, QString> previous = holderLookup(stock, false);
        Section section(lines, QStringLiteral("Zugänge"), fourColumns("Vorbesitzer"), false);
        for (const ZugangRecord &r : readRecords<ZugangRecord>(files, FarmFile::Zugang15)) {
            if (r.status != StatusKnown || !inPeriod(r.ZUGA_DAT, options))
                continue;
            const char *bg = section.colour();
            section.addRow(cell(bg, earTagLink(r.LOM)) + textCell(bg, r.ZUGA_DAT) +
                           bareCell(bg, QStringLiteral("<font size=\"1\">") +
                                            escape(lookupHolder(previous, r.LOM)) +
                                            QStringLiteral("</font> &nbsp;")) +
                           bareCell(bg, QString::fromLatin1(nbsp)));
        }
        section.finish(QStringLiteral("Keine Zugänge im Zeitraum vorhanden"), true);
    }

    if (options.departures) {
        const QHash<QString, QString> takers = holderLookup(stock, true);
        Section section(lines, QStringLiteral("Abgänge"), fourColumns("Übernehmer"), false);
        for (const AbgangRecord &r : readRecords<AbgangRecord>(files, FarmFile::Abgang15)) {
            if (r.status != StatusKnown || !inPeriod(r.ABGA_DAT, options))
                continue;
            const char *bg = section.colour();
            section.addRow(cell(bg, earTagLink(r.LOM)) + textCell(bg, r.ABGA_DAT) +
                           bareCell(bg, QStringLiteral("<font size=\"1\">") +
                                            escape(lookupHolder(takers, r.LOM)) +
                                            QStringLiteral("</font>&nbsp;")) +
                           bareCell(bg, QString::fromLatin1(nbsp)));
        }
        section.finish(QStringLiteral("Keine Abgänge im Zeitraum vorhanden"), true);
    }

    if (options.births) {
        Section section(lines, QStringLiteral("Geburten"),
                        {{QStringLiteral("Ohrmarke"), 108},
                         {QStringLiteral("Datum"), 88},
                         {QStringLiteral("Mutter"), 108},
                         {QStringLiteral("Geschlecht"), 88},
                         {QStringLiteral("Rasse"), 148}},
                        true);
        for (const GeburtRecord &r : readRecords<GeburtRecord>(files, FarmFile::Geburt15)) {
            if (r.status != StatusKnown || !inPeriod(r.GEB_DATR, options))
                continue;
            const char *bg = section.colour();
            section.addRow(cell(bg, earTagLink(r.LOM)) + textCell(bg, r.GEB_DATR) +
                           cell(bg, earTagLink(r.LOM_MUT)) + textCell(bg, sexText(r.GESCHL_R)) +
                           cell(bg, raceCellHtml(raceName(breeds, r.RASSE))));
        }
        section.finish(QStringLiteral("Keine Geburten im Zeitraum vorhanden"), true);
    }

    if (options.deaths) {
        Section section(lines, QStringLiteral("Verendungen/Hausschlachtungen"),
                        {{QStringLiteral("Ohrmarke"), 135}, {QStringLiteral("Datum"), 135}, {QString(), 270}},
                        true);
        for (const TodRecord &r : readRecords<TodRecord>(files, FarmFile::Tod15)) {
            if (r.status != StatusKnown || !inPeriod(r.TOD_DAT, options))
                continue;
            const char *bg = section.colour();
            section.addRow(cell(bg, earTagLink(r.LOM)) + textCell(bg, r.TOD_DAT) +
                           bareCell(bg, QString::fromLatin1(nbsp)));
        }
        section.finish(QStringLiteral("Keine Verendungen oder Hausschlachtungen im Zeitraum vorhanden"),
                       true);
    }

    if (options.slaughters) {
        Section section(lines, QStringLiteral("Schlachtungen"), fourColumns("Schlachtnummer", "Kategorie"),
                        true);
        // Every slaughter of the archive is listed, whatever its status.
        for (const SchlachtungRecord &r : readRecords<SchlachtungRecord>(files, FarmFile::Schlachtung15)) {
            if (!inPeriod(r.SCHL_DAT, options))
                continue;
            const char *bg = section.colour();
            QString cells = cell(bg, earTagLink(r.LOM)) + textCell(bg, r.SCHL_DAT) + textCell(bg, r.SCHL_NR);
            const QString category = slaughterCategoryText(r.SCHL_KAT);
            if (!category.isEmpty())
                cells += textCell(bg, category);
            section.addRow(cells);
        }
        section.finish(QStringLiteral("Keine Schlachtungen im Zeitraum vorhanden"), true);
    }
    return lines;
}

QStringList groupReport(const FarmFiles &files, const QString &groupName)
{
    QStringList lines;
    frame(lines);
    const QList<GruppeRecord> members = readRecords<GruppeRecord>(files, FarmFile::Gruppen14);
    const QList<BestandRecord> stock = readRecords<BestandRecord>(files, FarmFile::Bestand14);
    // The last stock record of an ear tag wins.
    QHash<QString, qsizetype> animalAt;
    animalAt.reserve(stock.size());
    for (qsizetype i = 0; i < stock.size(); ++i)
        animalAt.insert(lomnumeric(stock.at(i).LOM, "DE", true), i);

    const QString nbspText = QString::fromLatin1(nbsp);
    Section section(lines, QStringLiteral("Gruppenbericht für \"") + escape(groupName) + QLatin1Char('"'),
                    {{QStringLiteral("Ohrmarke"), 108},
                     {QStringLiteral("Geburt"), 108},
                     {QStringLiteral("Geschlecht"), 108},
                     {QStringLiteral("Zugang"), 108},
                     {QStringLiteral("Abgang"), 108}},
                    true);
    for (const GruppeRecord &member : members) {
        if (member.groupName != groupName)
            continue;
        BestandRecord animal; // empty dates, sex unknown when the animal is not in the stock register
        const auto found = animalAt.constFind(lomnumeric(member.LOM, "DE", true));
        if (found != animalAt.cend())
            animal = stock.at(found.value());
        const char *bg = section.colour();
        section.addRow(
            cellThenNbsp(bg, escape(lomdisplay(member.LOM, "DE", true))) +
            cellThenNbsp(bg, escape(animal.GEB_DATR)) + cellThenNbsp(bg, escape(sexText(animal.GESCHL_R))) +
            (delspaces(animal.DAT_EIN).isEmpty() ? bareCell(bg, nbspText) : textCell(bg, animal.DAT_EIN)) +
            cellThenNbsp(bg, escape(animal.DAT_AUS)));
    }
    section.finish(QStringLiteral("Keine Bestandsdaten vorhanden"), false);
    return lines;
}

QStringList seriesReport(const FarmFiles &files)
{
    QStringList lines;
    frame(lines);
    Section section(lines, QStringLiteral("Ohrmarkenserien"),
                    {{QStringLiteral("Datum"), 108},
                     {QStringLiteral("Von"), 88},
                     {QStringLiteral("Bis"), 108},
                     {QStringLiteral("Typ"), 88}},
                    true);
    for (const LomSerieRecord &r : readRecords<LomSerieRecord>(files, FarmFile::LomSerie14)) {
        const char *bg = section.colour();
        section.addRow(textCell(bg, r.LOMS_DAT) + textCell(bg, lomdisplay(r.LOMS_UG, "DE", true)) +
                       cellThenNbsp(bg, escape(lomdisplay(r.LOMS_OG, "DE", true))) +
                       textCell(bg, seriesTypeText(r.LOMS_IMP)));
    }
    section.finish(QStringLiteral("Keine Ohrmarkenserien vorhanden"), true);
    return lines;
}

QStringList firstRegistrationReport(const FarmFiles &files, const BreedList &breeds)
{
    QStringList lines;
    frame(lines);
    Section section(lines, QStringLiteral("Ersterfassungsdaten"),
                    {{QStringLiteral("Ohrmarke"), 108},
                     {QStringLiteral("Geburt"), 88},
                     {QStringLiteral("Mutter"), 108},
                     {QStringLiteral("Geschlecht"), 88},
                     {QStringLiteral("Rasse"), 148}},
                    true);
    for (const BestandRecord &r : readRecords<BestandRecord>(files, FarmFile::Bestand14)) {
        if (r.TIER_EIN != 3)
            continue;
        const char *bg = section.colour();
        section.addRow(cell(bg, earTagLink(r.LOM)) + textCell(bg, r.GEB_DATR) +
                       cellThenNbsp(bg, earTagLink(r.LOM_MUTX)) + textCell(bg, sexText(r.GESCHL_R)) +
                       cell(bg, raceCellHtml(breeds.breedName(toWholeNumber(r.RASSE)))));
    }
    section.finish(QStringLiteral("Keine Ersterfassungsdaten vorhanden"), true);
    return lines;
}

std::optional<QString> linkedEarTag(const QString &href)
{
    if (delspaces(href).isEmpty() || !href.startsWith(QLatin1String("TIER")))
        return std::nullopt;
    return lomdisplay(href.mid(5, 15), "DE", true);
}

} // namespace bovalo
