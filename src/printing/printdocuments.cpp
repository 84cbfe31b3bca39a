/*
 * Draws the cards, the stock register, the stock list and the premium animal list on a canvas
 * supplied by the caller. Each print function repeats its document for the copies itself and asks
 * for a new page only between two pages, so no blank page comes first or last. Positions are page
 * coordinates which the canvas converts; textAtPixels is used where a measured text width or
 * height is part of the position. Font, pen and colour stay set on the canvas until changed, so
 * the order of setting, measuring and drawing matters.
 */
#include "printing/printdocuments.h"

#include "printing/pagecanvas.h"
#include "printing/stockregister.h"

#include <algorithm>
#include <cstring>

namespace bovalo
{

// ---------------------------------------------------------------------------------------------
// Cards

namespace
{

// Builds the printed layout from the same item table that cardValues walks. A null title or job
// title means that the title in the card's values is used instead.
CardLayout layoutOf(CardKind kind, const char *title, const char *jobTitle)
{
    CardLayout layout{kind, title, jobTitle, {}};
    for (const CardItem &item : cardItems(kind)) {
        // Items without a print caption exist only in the pane and get no place on paper.
        if (!item.printCaption)
            continue;
        // Compares the characters, not the pointers. A null pane caption in the field later means
        // "same as the printed one".
        const bool sameCaption = std::strcmp(item.printCaption, item.paneCaption) == 0;
        layout.fields.append({item.printCaption, item.x, item.y, sameCaption ? nullptr : item.paneCaption});
    }
    // Orders the fields column by column, top to bottom within a column: (1, 5) comes before (1,
    // 7), and both before (9, 5). Fields at the same position keep their table order.
    std::stable_sort(layout.fields.begin(), layout.fields.end(), [](const CardField &a, const CardField &b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return layout;
}

} // namespace

const CardLayout &cardLayout(CardKind kind)
{
    // Built once, on the first call, so the returned reference stays valid. The kind's number is
    // the index, so these entries must stand in the order of the CardKind values.
    static const CardLayout layouts[cardKindCount] = {
        layoutOf(CardKind::Birth, "Geburtsmeldung", "Geburtsmeldung"),
        layoutOf(CardKind::Movement, nullptr, nullptr),
        layoutOf(CardKind::Slaughter, "Schlachtungsmeldung", "Schlachtungsmeldung"),
        layoutOf(CardKind::Animal, "Tierdaten nach HIT", "Tierdaten"),
    };
    return layouts[static_cast<int>(kind)];
}

CardValues cardValues(const Card &card)
{
    CardValues values;
    values.title = card.title;
    const QList<CardItem> &items = cardItems(card.kind);
    // Item and text belong together by index, so an item without a print caption is skipped but
    // still uses up its text. The shorter of the two lists ends the loop.
    for (qsizetype i = 0; i < items.size() && i < card.texts.size(); ++i) {
        if (items.at(i).printCaption)
            values.values.insert(QString::fromUtf8(items.at(i).printCaption), card.texts.at(i));
    }
    return values;
}

QString cardJobTitle(CardKind kind, const CardValues &values)
{
    const CardLayout &layout = cardLayout(kind);
    // A movement card has no fixed job title and is named by its own title.
    return layout.jobTitle ? QString::fromUtf8(layout.jobTitle) : values.title;
}

void printCard(PageCanvas &canvas, CardKind kind, const CardValues &values, const PageHeadTexts &head,
               int copies)
{
    const CardLayout &layout = cardLayout(kind);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            canvas.newPage();
        canvas.pageHead(head.farm, head.date);
        canvas.setTitleFont();
        canvas.text(1.5, 8, layout.title ? QString::fromUtf8(layout.title) : values.title);
        canvas.setCaptionFont();
        for (const CardField &field : layout.fields)
            canvas.text(field.x, field.y, QString::fromUtf8(field.caption));
        canvas.setFontSize(12);
        // A second pass over the fields, so that the font changes once per card instead of once
        // per field.
        for (const CardField &field : layout.fields) {
            const QString caption = QString::fromUtf8(field.caption);
            const QString paneCaption = field.paneCaption ? QString::fromUtf8(field.paneCaption) : caption;
            // Looks for the value under the printed caption first, then under the pane's caption,
            // so values keyed either way are found. If neither is there, an empty text is drawn.
            canvas.text(field.x, field.y + 0.3,
                        values.values.value(caption, values.values.value(paneCaption)));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stock register

namespace
{

// The first entry is the right edge of the running number; the other ten are the left edges of
// columns 2 to 11.
const double registerColumnX[] = {2.4, 3, 5.8, 8.1, 9, 10, 10.9, 13.6, 15.7, 19, 21.3};

void registerFrame(PageCanvas &canvas, const PageHeadTexts &head)
{
    canvas.pageHead(head.farm, head.date);
    canvas.setTitleFont();
    canvas.text(1.5, 5.5, QStringLiteral("Bestandsverzeichnis"));
}

} // namespace

void printStockRegister(PageCanvas &canvas, const QStringList &entries, const PageHeadTexts &head, int copies)
{
    bool firstPage = true;
    // Breaks before each page except the very first. The flag lives outside the copy loop, so a
    // second copy also starts on a new page.
    auto startPage = [&] {
        if (!firstPage)
            canvas.newPage();
        firstPage = false;
    };
    for (int copy = 0; copy < copies; ++copy) {
        // With no entries this loop does not run, and a copy consists of the legend page alone.
        for (qsizetype first = 0; first < entries.size(); first += stockRegisterRowsPerPage) {
            startPage();
            registerFrame(canvas, head);
            canvas.setPenWidth(1);
            canvas.rect(1.5, 7, 28, 20.2);
            canvas.line(1.5, 7.6, 28, 7.6);
            canvas.setFontSize(9);
            // Puts the heading "1" where a three-digit number ending at 2.4 would begin. The width
            // is measured in the current font, so the size must be set before this.
            canvas.textAtPixels(canvas.x(2.4) - canvas.textWidth(QStringLiteral("999")), canvas.y(7.1),
                                QStringLiteral("1"));
            // Column numbers count from 1 and the array from 0, so column 2 takes the entry 3.
            for (int column = 2; column <= 11; ++column)
                canvas.text(registerColumnX[column - 1], 7.1, QString::number(column));
            const qsizetype last = std::min(entries.size(), first + stockRegisterRowsPerPage);
            for (qsizetype i = first; i < last; ++i) {
                // Rows are 0.4 apart and counted from the page's first entry: the sixth row of any
                // page lies at 7.7 + 0.4 * 5 = 9.7.
                const double y = 7.7 + 0.4 * static_cast<double>(i - first);
                canvas.textRight(registerColumnX[0], y, QString::number(i + 1));
                const QStringList columns = stockRegisterColumns(entries.at(i));
                // Shifted by one because the running number holds the first position. The table
                // therefore has room for at most ten texts per entry.
                for (int c = 0; c < columns.size(); ++c)
                    canvas.text(registerColumnX[c + 1], y, columns.at(c));
            }
        }
        // The legend gets a page of its own at the end of each copy.
        startPage();
        registerFrame(canvas, head);
        canvas.setFontSize(14);
        canvas.text(1.5, 7.5, QStringLiteral("Legende"));
        canvas.setFontSize(12);
        const QStringList legend = stockRegisterLegend();
        for (int i = 0; i < legend.size(); ++i)
            canvas.text(1.5, 8.5 + 0.5 * i, legend.at(i));
    }
}

// ---------------------------------------------------------------------------------------------
// Stock list

void printStockList(PageCanvas &canvas, const QList<StockListRow> &rows, const QString &heading,
                    const PageHeadTexts &head, int copies)
{
    // The question the list answers ("Zeitraum: ..." or "Stand: ...") goes under the head's lines,
    // its name right-aligned with theirs.
    const qsizetype colon = heading.indexOf(QLatin1Char(':'));
    // Splits at the first colon, which stays with the name: "Stand: X" gives "Stand:" and "X". A
    // heading without a colon is printed whole as the value, with no name.
    const QString headingName = colon < 0 ? QString() : heading.left(colon + 1);
    const QString headingValue = colon < 0 ? heading : heading.mid(colon + 1).trimmed();
    // Draws what repeats on each page. It has to run before rows are placed, because it leaves the
    // 10 point font set that rowY measures and the rows are written in.
    const auto pageTop = [&] {
        canvas.pageHead(head.farm, head.date);
        if (!heading.isEmpty()) {
            canvas.setFont(QStringLiteral("MS Sans Serif"), 12);
            canvas.textRight(5, 5.5, headingName);
            canvas.setFont(QStringLiteral("MS Sans Serif"), 12, true);
            canvas.text(5.3, 5.5, headingValue);
        }
        canvas.setTitleFont();
        canvas.setColor(activeCaptionColor());
        canvas.text(1.5, 8, QStringLiteral("Bestand"));
        canvas.setPenWidth(1);
        canvas.rect(1.5, 9, 20, 28);
        // Dividers at 5.5, 9.2, 12.9 and 16.6 make five columns. The texts start at 1.7, 5.7, 9.7,
        // 13.7 and 17.7, each inside its own column although the two steps differ.
        for (int line = 0; line < 4; ++line)
            canvas.line(5.5 + 3.7 * line, 9, 5.5 + 3.7 * line, 28);
        canvas.setFont(QStringLiteral("MS Sans Serif"), 10);
        const QStringList captions = stockListCaptions();
        for (int c = 0; c < captions.size(); ++c)
            canvas.text(1.7 + 4 * c, 9.2, captions.at(c));
    };
    // Gives the pixel position of row n, counted from 1, by whole text lines of the current font.
    // Row 0 would fall on the captions.
    const auto rowY = [&](int n) { return canvas.y(9.4) + n * canvas.textHeight(); };

    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy) {
        if (!firstPage)
            canvas.newPage();
        firstPage = false;
        if (rows.isEmpty()) {
            // An empty list says so in the first row's place.
            pageTop();
            canvas.textAtPixels(canvas.x(1.7), rowY(1), stockListEmptyText());
            continue;
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Position on the page from 1 to stockListRowsPerPage; it returns to 1 when a page is
            // full, which starts the next one.
            const int n = static_cast<int>(i % stockListRowsPerPage) + 1;
            if (n == 1) {
                // The first row needs no break, since the copy loop has already made one where
                // necessary.
                if (i > 0)
                    canvas.newPage();
                pageTop();
            }
            const int y = rowY(n);
            const StockListRow &row = rows.at(i);
            // The frame has five columns, so further texts of a row are not drawn and a shorter
            // row leaves columns empty.
            for (int c = 0; c < row.size() && c < 5; ++c)
                canvas.textAtPixels(canvas.x(1.7 + 4 * c), y, row.at(c));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Premium animal list

namespace
{

// Also used for rectangles, where the two points are opposite corners.
struct FormLine {
    double x1, y1, x2, y2;
};
struct FormText {
    double x, y;
    const char *text;
};

// The form's straight lines; those at regular distances are added by the loops below. The
// coordinates must agree with the text tables and with the positions printPremiumList fills in.
QList<FormLine> formLines()
{
    QList<FormLine> lines{
        {1.5, 2.3, 11.5, 2.3},                         // applicant
        {13, 2.9, 20.5, 2.9},    {13, 3.7, 20.5, 3.7}, // registration box
        {1.5, 8.2, 20.5, 8.2},                         // table head
        {3, 5.6, 3, 8.6},        {3, 9.44, 3, 23.72},  // leaves the carry-over row open
        {10, 5.6, 10, 23.72},    {10.9, 5.6, 10.9, 23.72}, {18, 5.6, 18, 23.72},    {18.9, 5.6, 18.9, 23.72},
        {12.6, 6.5, 12.6, 24.7}, {16, 6.5, 16, 24.7},      {14.3, 5.6, 14.3, 24.7}, {17, 7.3, 17, 24.7},
        {10.9, 6.5, 18, 6.5},    {16, 7.3, 18, 7.3}, // header dividers
        {1.5, 26.2, 7, 26.2},
    };
    for (const double x : {14.5, 15.5, 16.0, 17.0, 18.5})
        lines.append({x, 2.9, x, 3.7});
    // Fourteen dividers from 13.5 to 20 cut the box from 13 to 20.5 into fifteen cells of 0.5, one
    // for each character of the registration number.
    for (int i = 1; i <= 14; ++i)
        lines.append({13 + 0.5 * i, 3.7, 13 + 0.5 * i, 4.5});
    // Eighteen lines from 8.6 to 22.88; the table frame closes the last row at 23.72. That makes
    // eighteen rows of 0.84: one for the carry-over and seventeen for animals, matching
    // premiumAnimalsPerSheet.
    for (int i = 0; i <= 17; ++i)
        lines.append({1.5, 8.6 + 0.84 * i, 20.5, 8.6 + 0.84 * i});
    // Two upward arrows, each a shaft and two short strokes, leading from the code keys at the
    // foot to the middle of the columns "Kat" (10 to 10.9) and "VF" (18 to 18.9).
    for (const double x : {10.45, 18.5}) {
        lines.append({x, 26.2, x, 24.1});
        lines.append({x, 24.1, x - 0.1, 24.3});
        lines.append({x, 24.1, x + 0.1, 24.3});
    }
    return lines;
}

// Registration box, table, totals box and the two code keys at the foot.
const FormLine formRects[] = {
    {13, 2.3, 20.5, 4.5},  {1.5, 5.6, 20.5, 23.72}, {10.9, 23.72, 18, 24.7},
    {8.1, 26.2, 12.8, 28}, {15.9, 26.2, 20.6, 28},
};

const FormText formSmallTexts[] = {
    {1.5, 2.4, "Name des/der Antragssteller/s/in"},
    {13.1, 3.2, "Nation"},
    {14.6, 3.2, "BL"},
    {15.55, 3.2, "BR"},
    {16.1, 3.2, "LK"},
    {17.1, 3.2, "Gemeinde"},
    {18.6, 3.2, "Betrieb"},
    {11.03, 6.7, "Kalb über"},
    {11.03, 7.0, "1 Monat und"},
    {11.03, 7.3, "unter"},
    {11.03, 7.6, "7 Monate"},
    {12.8, 7.0, "Rind über"},
    {12.8, 7.3, "8 Monate"},
    {14.5, 6.7, "Einmal-"},
    {14.5, 7.0, "prämie"},
    {14.5, 7.3, "(Bullen)"},
    {16.2, 6.7, "Ochsen *2"},
    {16.15, 7.5, "1.AK"},
    {17.2, 7.5, "2.AK"},
    {2.2, 8.25, "1"},
    {6.5, 8.25, "2"},
    {10.4, 8.25, "3"},
    {11.6, 8.25, "4"},
    {13.4, 8.25, "5"},
    {15.2, 8.25, "6"},
    {16.45, 8.25, "7"},
    {17.45, 8.25, "8"},
    {18.4, 8.25, "9"},
    {19.6, 8.25, "10"},
    {1.8, 9.1, "Übertrag der Summe vom Vorblatt"},
    {1.5, 26.3, "*1 Zutreffendes bitte ankreuzen"},
    {1.5, 26.7, "*2 Wenn Sie für Ochsen die erste und zweite"},
    {1.5, 27.7, "*3 Nur von der Behöre auszufüllen"},
    {8.2, 26.3, "B = Bulle"},
    {8.2, 26.6, "O = Ochse"},
    {8.2, 26.9, "M = Milch-/Mutterkuh"},
    {8.2, 27.2, "F = Färse"},
    {8.2, 27.5, "K = Kalb (Tier unter 7 Mon.)"},
    {16.1, 26.5, "D = Schlachtung im Inland"},
    {16.1, 26.8, "S = Hausschlachtung"},
    {16.1, 27.1, "E = Export"},
    {16.1, 27.4, "V = Versand"},
};

// Footnote lines indented by the width of "*1 ".
const FormText formIndentedTexts[] = {
    {1.5, 27.0, "Altersklasse beantragen wollen, bitte beide"},
    {1.5, 27.3, "Altersklassen ankreuzen"},
};

// Kept apart from the small texts because they need the bold font, which is set once for the whole
// table.
const FormText formBoldTexts[] = {
    {10.9, 24.8, "Summe beantragter Tiere"},
    {1.7, 5.8, "Lfd.Nr."},
    {3.2, 5.8, "Ohrmarkennummer"},
    {10.2, 5.8, "Kat"},
    {11.1, 5.8, "Schlachtprämie *1"},
    {14.5, 5.8, "Sonderprämie für"},
    {14.5, 6.1, "männliche Rinder *1"},
    {18.2, 5.8, "VF"},
    {18.95, 5.8, "Vermerk *3"},
};

// Right edges of the five counted columns: calves, cattle, bulls, steers of both age classes.
const double totalsX[] = {12.4, 14.1, 15.8, 16.9, 17.9};

// The values must stand in the same order as the right edges in totalsX. The numbers appear in
// whatever font the caller has set.
void printTotals(PageCanvas &canvas, const PremiumTotals &totals, double y)
{
    const int values[] = {totals.calves, totals.cattle, totals.bulls, totals.steers1, totals.steers2};
    for (int i = 0; i < 5; ++i)
        canvas.textRight(totalsX[i], y, QString::number(values[i]));
}

} // namespace

// Draws the empty form alone, without any data. It leaves the pen and a bold 8 point Arial set, so
// the caller must choose its own font before filling in.
void printPremiumForm(PageCanvas &canvas)
{
    canvas.setColor(Qt::black);
    canvas.setPenWidth(3);
    for (const FormLine &l : formLines())
        canvas.line(l.x1, l.y1, l.x2, l.y2);
    for (const FormLine &r : formRects)
        canvas.rect(r.x1, r.y1, r.x2, r.y2);
    canvas.setFont(QStringLiteral("Arial"), 8);
    for (const FormText &t : formSmallTexts)
        canvas.text(t.x, t.y, QString::fromUtf8(t.text));
    // Measured while the small regular font is still set, so the continuation lines start exactly
    // below the text that follows "*2 ". Measuring after the switch to bold could give another
    // width.
    const int indent = canvas.textWidth(QStringLiteral("*1 "));
    for (const FormText &t : formIndentedTexts)
        canvas.textAtPixels(canvas.x(t.x) + indent, canvas.y(t.y), QString::fromUtf8(t.text));
    canvas.setFont(QStringLiteral("Arial"), 8, true);
    for (const FormText &t : formBoldTexts)
        canvas.text(t.x, t.y, QString::fromUtf8(t.text));
}

void printPremiumList(PageCanvas &canvas, const QList<PraemienRecord> &animals,
                      const PremiumApplication &application, int copies)
{
    // Division into sheets and totals are worked out once and reused for all copies, so sheet
    // numbers and running totals start afresh with each copy.
    const QList<PremiumSheet> sheets = premiumSheets(animals);
    const QString registration = registrationNumber(application.farmNumber);
    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const PremiumSheet &sheet : sheets) {
            // One flag covers sheets and copies alike, so the first sheet of a second copy also
            // gets a new page.
            if (!firstPage)
                canvas.newPage();
            firstPage = false;
            printPremiumForm(canvas);
            canvas.setFont(QStringLiteral("Arial"), 11, true);
            canvas.text(
                1.5, 3.5,
                QStringLiteral("Tierliste zum Antrag Nummer %1 auf").arg(application.applicationNumber));
            canvas.text(1.5, 4.0, QStringLiteral("Schlachtprämie/Sonderprämie für männliche Rinder"));
            canvas.text(
                13, 1.5,
                QStringLiteral("Tierliste: Blatt %1 von %2 Blättern").arg(sheet.number).arg(sheets.size()));
            canvas.text(13.2, 2.35, QStringLiteral("Registriernummer"));

            // From here on the filled-in data is written in this font, which sets it apart from
            // the form's own Arial; both lines of totals use it too.
            canvas.setFont(QStringLiteral("Times New Roman"), 11, true);
            canvas.text(1.5, 1.8, application.farmName);
            // One character per cell: the first at 13.15, the fifteenth at 20.15. A longer number
            // is cut off after the last cell, a shorter one leaves cells empty.
            for (int k = 0; k < 15 && k < registration.size(); ++k)
                canvas.text(13.15 + 0.5 * k, 4, registration.mid(k, 1));
            // The first sheet has nothing to carry over, so its carry-over row stays blank instead
            // of showing zeros. The height 9 lies in that row, between 8.6 and 9.44.
            if (sheet.number > 1)
                printTotals(canvas, sheet.carried, 9);
            for (int r = 0; r < sheet.rows.size(); ++r) {
                const PremiumSheetRow &row = sheet.rows.at(r);
                // Same step as the form's row lines. The first animal is written at 9.7, in the
                // row from 9.44 to 10.28, the seventeenth at 9.7 + 0.84 * 16 = 23.14, in the last
                // row. A change to the row height must be made in both places.
                const double y = 9.7 + 0.84 * r;
                const QString cross = QStringLiteral("X");
                canvas.textRight(2.8, y, QString::number(row.number));
                canvas.text(3.1, y, row.earTag);
                canvas.text(10.25, y, row.categoryLetter);
                // The five crosses are tested one by one, not as alternatives, so one animal can
                // have several, for example in both steer columns.
                if (row.calfCross)
                    canvas.text(11.55, y, cross);
                if (row.cattleCross)
                    canvas.text(13.45, y, cross);
                if (row.bullCross)
                    canvas.text(15, y, cross);
                if (row.steer1Cross)
                    canvas.text(16.4, y, cross);
                if (row.steer2Cross)
                    canvas.text(17.4, y, cross);
                canvas.text(18.4, y, row.marketingLetter);
            }
            // Goes into the box below the table, from 23.72 to 24.7. These totals include the
            // carried ones, so the last sheet shows the sum of the whole application.
            printTotals(canvas, sheet.totals, 24.1);
        }
    }
}

} // namespace bovalo
