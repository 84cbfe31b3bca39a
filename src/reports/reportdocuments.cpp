#include "reports/reportdocuments.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/progress.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "reports/htmlreport.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QHash>

#include <utility>

namespace bovalo
{

using namespace html;

namespace
{

// A record date as the platform converts it: day, month and year separated by dots. An invalid
// QDate when the text is no date.
QDate recordDate(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (QChar c : trimmed) {
        if (c == QLatin1Char('.')) {
            if (digits == 0 || ++part > 2)
                return {};
            digits = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits < 9) {
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
            ++digits;
        } else {
            return {};
        }
    }
    if (part != 2 || digits == 0)
        return {};
    return QDate(parts[2], parts[1], parts[0]);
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

void frame(QStringList &lines)
{
    lines.append(bannerLine());
}

const QString smallFontOpen = QStringLiteral("<font size=\"1\" face=\"MS Sans Serif\">");

// One section: title row, header row, data rows, no-data row, optional spacer row. A data row is
// written cell by cell into one buffer, so a long report costs one allocation per row.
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

    // A cell with the row's background and the small font around the value (HTML).
    Section &cell(QStringView valueHtml)
    {
        open();
        m_row += smallFontOpen;
        m_row += valueHtml;
        m_row += u"</font></td>";
        return *this;
    }
    Section &text(const QString &value) { return cell(escape(value)); }
    Section &link(EarTagForms &forms, const QString &storedTag) { return cell(earTagLink(forms, storedTag)); }
    // The value in its font, then a non-breaking space after the font.
    Section &cellThenNbsp(QStringView valueHtml)
    {
        open();
        m_row += smallFontOpen;
        m_row += valueHtml;
        m_row += u"</font>&nbsp;</td>";
        return *this;
    }
    // The previous holder or taker: a small font without face, then the given HTML.
    Section &holder(const QString &value, QStringView after)
    {
        open();
        m_row += u"<font size=\"1\">";
        m_row += escape(value);
        m_row += u"</font>";
        m_row += after;
        m_row += u"</td>";
        return *this;
    }
    // A cell with the row's background and nothing but the given HTML.
    Section &bare(QStringView html)
    {
        open();
        m_row += html;
        m_row += u"</td>";
        return *this;
    }
    void endRow()
    {
        const qsizetype size = m_row.size();
        m_row += u"</tr>";
        m_lines.append(std::exchange(m_row, QString()));
        m_row.reserve(size + 64);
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
    void open()
    {
        if (m_row.isEmpty())
            m_row += u"<tr>";
        m_row += u"<td bgcolor=\"";
        m_row += QLatin1String(rowColour(m_counter));
        m_row += u"\">";
    }

    QStringList &m_lines;
    int m_columns;
    int m_counter = 1;
    QString m_row;
};

// Previous holders (BNR15_VBX) or takers (BNR15_NBX) of the stock register by ear tag. Built from
// "register form|holder" entries; the ear tag part is compared as it is for arrivals and with its
// blanks removed for departures; the last matching entry wins and gives the holder's farm number.
QHash<QString, QString> holderLookup(EarTagForms &forms, const QList<BestandRecord> &stock, bool departures)
{
    QHash<QString, QString> lookup;
    lookup.reserve(stock.size());
    for (const BestandRecord &animal : stock) {
        QString tag = forms.registerForm(animal.LOM);
        if (departures)
            tag = delspaces(tag);
        lookup.insert(tag, farmNumberDisplay(departures ? animal.BNR15_NBX : animal.BNR15_VBX));
    }
    return lookup;
}

// An ear tag with a "|" in it would split the entry differently; such a text is no ear tag and
// matches nothing.
QString lookupHolder(EarTagForms &forms, const QHash<QString, QString> &lookup, const QString &messageLom)
{
    const QString &tag = forms.registerForm(messageLom);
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

QString reportProgressText()
{
    return QStringLiteral("Der Bericht wird erstellt ...");
}

MessageReportOptions MessageReportOptions::dialogDefaults()
{
    MessageReportOptions options;
    options.from = QDateTime(QDate(1999, 10, 1), QTime(20, 50, 34));
    options.to = QDateTime(Clock::instance().today(), QTime(20, 51, 5));
    return options;
}

QString messageReportNothingChosenText()
{
    return QStringLiteral("Keine Meldungsart ausgewählt: Bitte haken Sie Geburten, Abgänge, Zugänge, "
                          "Verendungen/Hausschlachtungen oder Schlachtungen an.");
}

QString checkMessageReportOptions(const MessageReportOptions &options)
{
    if (options.from.date() > options.to.date())
        return invalidPeriodText();
    return {};
}

QStringList messageReport(const FarmFiles &files, const BreedList &breeds,
                          const MessageReportOptions &options, Progress *progress)
{
    const int steps = int(options.arrivals) + int(options.departures) + int(options.births) +
                      int(options.deaths) + int(options.slaughters);
    beginStage(progress, reportProgressText(), steps);
    int done = 0;
    const auto sectionDone = [&] { checkpoint(progress, ++done); };
    EarTagForms forms;
    QStringList lines;
    frame(lines);
    lines.append(tableOpen(false));
    if (!options.farm.isEmpty())
        lines.append(
            QStringLiteral("<tr><td width=\"540\"><font size=\"3\" face=\"MS Sans Serif\">Betrieb: ") +
            escape(options.farm) + QStringLiteral("</font></td></tr>"));
    lines.append(
        QStringLiteral("<tr><td width=\"540\"><font size=\"3\" face=\"MS Sans Serif\">Meldungen vom ") +
        dateText(options.from.date()) + QStringLiteral(" bis ") + dateText(options.to.date()) +
        QStringLiteral("</font></td></tr>"));
    lines.append(QStringLiteral("<tr><td>&nbsp;</td></tr>"));
    lines.append(tableClose());
    lines.append(QStringLiteral("</div><div align=\"left\">"));
    if (!options.anyKind()) {
        lines.append(QStringLiteral("<p><font size=\"2\" face=\"MS Sans Serif\">") +
                     messageReportNothingChosenText() + QStringLiteral("</font></p>"));
    }

    // The stock register is read once for both lookups.
    QList<BestandRecord> stock;
    if (options.arrivals || options.departures)
        stock = readRecords<BestandRecord>(files, FarmFile::Bestand14);

    if (options.arrivals) {
        const QHash<QString, QString> previous = holderLookup(forms, stock, false);
        Section section(lines, QStringLiteral("Zugänge"), fourColumns("Vorbesitzer"), false);
        for (const ZugangRecord &r : readRecords<ZugangRecord>(files, FarmFile::Zugang15)) {
            if (r.status != StatusKnown || !inPeriod(r.ZUGA_DAT, options))
                continue;
            section.link(forms, r.LOM)
                .text(r.ZUGA_DAT)
                .holder(lookupHolder(forms, previous, r.LOM), u" &nbsp;")
                .bare(u"&nbsp;")
                .endRow();
        }
        section.finish(QStringLiteral("Keine Zugänge im Zeitraum vorhanden"), true);
        sectionDone();
    }

    if (options.departures) {
        const QHash<QString, QString> takers = holderLookup(forms, stock, true);
        Section section(lines, QStringLiteral("Abgänge"), fourColumns("Übernehmer"), false);
        for (const AbgangRecord &r : readRecords<AbgangRecord>(files, FarmFile::Abgang15)) {
            if (r.status != StatusKnown || !inPeriod(r.ABGA_DAT, options))
                continue;
            section.link(forms, r.LOM)
                .text(r.ABGA_DAT)
                .holder(lookupHolder(forms, takers, r.LOM), u"&nbsp;")
                .bare(u"&nbsp;")
                .endRow();
        }
        section.finish(QStringLiteral("Keine Abgänge im Zeitraum vorhanden"), true);
        sectionDone();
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
            section.link(forms, r.LOM)
                .text(r.GEB_DATR)
                .link(forms, r.LOM_MUT)
                .text(sexText(r.GESCHL_R))
                .cell(raceCellHtml(raceName(breeds, r.RASSE)))
                .endRow();
        }
        section.finish(QStringLiteral("Keine Geburten im Zeitraum vorhanden"), true);
        sectionDone();
    }

    if (options.deaths) {
        Section section(lines, QStringLiteral("Verendungen/Hausschlachtungen"),
                        {{QStringLiteral("Ohrmarke"), 135}, {QStringLiteral("Datum"), 135}, {QString(), 270}},
                        true);
        for (const TodRecord &r : readRecords<TodRecord>(files, FarmFile::Tod15)) {
            if (r.status != StatusKnown || !inPeriod(r.TOD_DAT, options))
                continue;
            section.link(forms, r.LOM).text(r.TOD_DAT).bare(u"&nbsp;").endRow();
        }
        section.finish(QStringLiteral("Keine Verendungen oder Hausschlachtungen im Zeitraum vorhanden"),
                       true);
        sectionDone();
    }

    if (options.slaughters) {
        Section section(lines, QStringLiteral("Schlachtungen"), fourColumns("Schlachtnummer", "Kategorie"),
                        true);
        // Every slaughter of the archive is listed, whatever its status.
        for (const SchlachtungRecord &r : readRecords<SchlachtungRecord>(files, FarmFile::Schlachtung15)) {
            if (!inPeriod(r.SCHL_DAT, options))
                continue;
            section.link(forms, r.LOM).text(r.SCHL_DAT).text(r.SCHL_NR);
            const QString category = slaughterCategoryText(r.SCHL_KAT);
            if (!category.isEmpty())
                section.text(category);
            section.endRow();
        }
        section.finish(QStringLiteral("Keine Schlachtungen im Zeitraum vorhanden"), true);
        sectionDone();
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
        section.cellThenNbsp(escape(lomdisplay(member.LOM, "DE", true)))
            .cellThenNbsp(escape(animal.GEB_DATR))
            .cellThenNbsp(escape(sexText(animal.GESCHL_R)));
        if (delspaces(animal.DAT_EIN).isEmpty())
            section.bare(u"&nbsp;");
        else
            section.text(animal.DAT_EIN);
        section.cellThenNbsp(escape(animal.DAT_AUS)).endRow();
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
        section.text(r.LOMS_DAT)
            .text(lomdisplay(r.LOMS_UG, "DE", true))
            .cellThenNbsp(escape(lomdisplay(r.LOMS_OG, "DE", true)))
            .text(seriesTypeText(r.LOMS_IMP))
            .endRow();
    }
    section.finish(QStringLiteral("Keine Ohrmarkenserien vorhanden"), true);
    return lines;
}

QStringList firstRegistrationReport(const FarmFiles &files, const BreedList &breeds)
{
    EarTagForms forms;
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
        section.link(forms, r.LOM)
            .text(r.GEB_DATR)
            .cellThenNbsp(earTagLink(forms, r.LOM_MUTX))
            .text(sexText(r.GESCHL_R))
            .cell(raceCellHtml(breeds.breedName(toWholeNumber(r.RASSE))))
            .endRow();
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
