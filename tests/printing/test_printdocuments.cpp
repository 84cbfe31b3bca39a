/*
 * Renders cards, stock register, stock list, premium list and premium form onto a recording device
 * and compares the recorded texts, lines and rectangles with expected positions. draw() sets up
 * the page and runs one print function; the test then looks texts up by content, by row or by
 * right edge. Places are given in centimetres and turned into device pixels by ux and uy for
 * portrait pages and by lx and ly for landscape ones, so the pair must match the orientation given
 * to draw(). The long lists have one row more than fills a page, which makes the page break show.
 */
#include "devicepixels.h"
#include "printfixture.h"

#include "printing/pagecanvas.h"
#include "printing/printdocuments.h"
#include "printing/recordingdevice.h"
#include "printing/stockregister.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

const PageHeadTexts head{QStringLiteral("Hof Sonnenwiese (276 09 123 4567)"), QStringLiteral("15.12.2026")};

template <class F> void draw(RecordingDevice &device, bool landscape, F f)
{
    // Device and canvas take the same orientation, and the device gets it before the canvas is
    // built on it. The canvas ends with this function, while the device lives on in the test with
    // what was recorded.
    device.setLandscape(landscape);
    PageCanvas canvas(device, landscape);
    f(canvas);
}

QString lomNumber(int i)
{
    // The width of 11 pads the ten-digit number with one zero, so the result has 15 digits: i = 1
    // gives 276001000000007.
    return QStringLiteral("2760%1").arg(1000000000 + i * 7, 11, 10, QLatin1Char('0'));
}

} // namespace

TEST(CardPrint, CaptionsAndValuesAtTheirPositions)
{
    // title is what the card shows, jobTitle what cardJobTitle returns; they differ only for the
    // animal card. captions has to follow the order of cardLayout's fields, since the two are
    // walked side by side below.
    struct Case {
        CardKind kind;
        QString title;
        QString jobTitle;
        QStringList captions; // in layout order
    } cases[] = {
        {CardKind::Birth,
         QStringLiteral("Geburtsmeldung"),
         QStringLiteral("Geburtsmeldung"),
         {"Ohrmarkennummer des Kalbes:", "Ohrmarkennummer der Mutter:", "Geburtsdatum:", "Rasse des Kalbes:",
          "Geschlecht:", "Status:", "Geburtsverlauf:", "Verbleib des Kalbes:", "Kalb aus Embryotransfer:",
          "Einling/Mehrling:", "Eingabedatum:"}},
        {CardKind::Movement,
         QStringLiteral("Verendung/Hausschlachtung"),
         QStringLiteral("Verendung/Hausschlachtung"),
         {"Ohrmarkennummer:", "Datum:", "Status:", "Eingabedatum:"}},
        {CardKind::Slaughter,
         QStringLiteral("Schlachtungsmeldung"),
         QStringLiteral("Schlachtungsmeldung"),
         {"Ohrmarkennummer:", "Schlachtnummer:", "Schlachtdatum:", "Kategorie:", "Schlachtgewicht:",
          "Status:", "Lebendgewicht:", "Eingabedatum:"}},
        {CardKind::Animal,
         QStringLiteral("Tierdaten nach HIT"),
         QStringLiteral("Tierdaten"),
         {"Ohrmarkennummer:", "Ohrmarkennummer der Mutter:", "Rasse:", "Zugangsart:", "Zugangsdatum:",
          "Ursprungsland:", "alte Ohrmarke:", "Geburtsdatum:", "Geschlecht:", "Abgangsart:",
          "Abgangsdatum:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        CardValues values;
        values.title = c.title;
        int n = 0;
        // Each value gets its own number, so a value printed under the wrong caption is noticed.
        // One key differs from its printed caption: the field shown as "alte Ohrmarke:" takes its
        // value from "alte Ohrmarkennummer:".
        for (const QString &caption : c.captions)
            values.values.insert(caption == QLatin1String("alte Ohrmarke:")
                                     ? QStringLiteral("alte Ohrmarkennummer:")
                                     : caption,
                                 QStringLiteral("Wert %1").arg(++n));
        EXPECT_EQ(cardJobTitle(c.kind, values), c.jobTitle);
        RecordingDevice device;
        draw(device, false, [&](PageCanvas &canvas) { printCard(canvas, c.kind, values, head, 2); });
        ASSERT_EQ(device.pageCount(), 2); // one page a copy
        for (int page = 0; page < 2; ++page) {
            const RecordingDevice::Page &p = device.page(page);
            ASSERT_TRUE(p.find(QStringLiteral("Bovalo 1.83")));
            const RecordingDevice::Text *title = p.find(c.title);
            ASSERT_TRUE(title);
            EXPECT_EQ(title->x, ux(1.5));
            EXPECT_EQ(title->y, uy(8));
            EXPECT_DOUBLE_EQ(title->pointSize, 24);
            const CardLayout &layout = cardLayout(c.kind);
            ASSERT_EQ(layout.fields.size(), c.captions.size());
            // Restarted for each page, as a copy repeats the whole card. Inside the loop n is read
            // for the caption before it is raised for the value, so caption 0 goes with "Wert 1".
            n = 0;
            for (const CardField &field : layout.fields) {
                const QString caption = QString::fromUtf8(field.caption);
                EXPECT_EQ(caption, c.captions.at(n));
                const RecordingDevice::Text *captionText = p.find(caption);
                ASSERT_TRUE(captionText) << caption.toStdString();
                EXPECT_EQ(captionText->x, ux(field.x));
                EXPECT_EQ(captionText->y, uy(field.y));
                EXPECT_DOUBLE_EQ(captionText->pointSize, 8);
                EXPECT_EQ(captionText->family, QStringLiteral("Liberation Sans"));
                const RecordingDevice::Text *value = p.find(QStringLiteral("Wert %1").arg(++n));
                ASSERT_TRUE(value);
                EXPECT_EQ(value->x, ux(field.x));
                EXPECT_EQ(value->y, uy(field.y + 0.3));
                EXPECT_DOUBLE_EQ(value->pointSize, 12);
                EXPECT_FALSE(value->bold);
            }
        }
    }
    // The fixed positions of a few captions, written out.
    EXPECT_EQ(cardLayout(CardKind::Birth).fields.at(9).y, 14);
    EXPECT_EQ(cardLayout(CardKind::Animal).fields.at(5).y, 16);
    EXPECT_EQ(cardLayout(CardKind::Movement).fields.at(3).x, 10.5);
}

TEST(StockRegisterPrint, ThirtyOneAnimalsTwoCopies)
{
    QList<BestandRecord> records;
    for (int i = 0; i < 31; ++i)
        records.append(stockAnimal(
            lomNumber(i), QStringLiteral("%1.03.2020").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), 2, 1));
    const QStringList entries = stockRegisterEntries(records, false, QDate(2026, 12, 15));
    ASSERT_EQ(entries.size(), 31);
    RecordingDevice device(true);
    draw(device, true, [&](PageCanvas &canvas) { printStockRegister(canvas, entries, head, 2); });
    // register pages, legend, register pages, legend
    ASSERT_EQ(device.pageCount(), 6);
    for (int copy = 0; copy < 2; ++copy) {
        const RecordingDevice::Page &first = device.page(copy * 3);
        const RecordingDevice::Page &second = device.page(copy * 3 + 1);
        const RecordingDevice::Page &legend = device.page(copy * 3 + 2);
        for (const RecordingDevice::Page *page : {&first, &second, &legend}) {
            const RecordingDevice::Text *title = page->find(QStringLiteral("Bestandsverzeichnis"));
            ASSERT_TRUE(title);
            EXPECT_EQ(title->x, lx(1.5));
            EXPECT_EQ(title->y, ly(5.5));
            EXPECT_TRUE(page->find(QStringLiteral("Bovalo 1.83")));
        }
        // Running numbers right-aligned at 2.4 cm, rows 0.4 cm apart from 7.7 cm.
        const RecordingDevice::Text *one = first.find(QStringLiteral("1"));
        ASSERT_TRUE(one); // the column number comes first
        EXPECT_EQ(one->y, ly(7.1));
        QList<RecordingDevice::Text> numbers;
        // The running numbers are found by their right edge, as their left one moves with the
        // number of digits. The limit of 7.7 cm keeps out anything in the caption rows above, such
        // as the column number at 7.1 cm.
        for (const RecordingDevice::Text &t : first.texts) {
            if (t.right() == lx(2.4) && t.y >= ly(7.7))
                numbers.append(t);
        }
        ASSERT_EQ(numbers.size(), 30);
        EXPECT_EQ(numbers.first().text, QStringLiteral("1"));
        EXPECT_EQ(numbers.last().text, QStringLiteral("30"));
        EXPECT_EQ(numbers.last().y, ly(7.7 + 0.4 * 29));
        EXPECT_DOUBLE_EQ(numbers.last().pointSize, 9);
        const QList<RecordingDevice::Text> secondRow = second.row(ly(7.7));
        ASSERT_FALSE(secondRow.isEmpty());
        // Numbering goes on across the page break instead of starting again at 1, and the next row
        // down is empty.
        EXPECT_EQ(secondRow.first().text, QStringLiteral("31"));
        EXPECT_TRUE(second.row(ly(8.1)).isEmpty());
        EXPECT_EQ(first.rects.size(), 1);
        EXPECT_EQ(second.lines.size(), 1);
        EXPECT_EQ(first.rects.at(0).right, lx(28));
        EXPECT_EQ(first.rects.at(0).bottom, ly(20.2));
        // Legend page.
        const RecordingDevice::Text *legendTitle = legend.find(QStringLiteral("Legende"));
        ASSERT_TRUE(legendTitle);
        EXPECT_EQ(legendTitle->y, ly(7.5));
        EXPECT_DOUBLE_EQ(legendTitle->pointSize, 14);
        const RecordingDevice::Text *last = legend.find(QStringLiteral("11: Betriebsnummer Übernehmer"));
        ASSERT_TRUE(last);
        EXPECT_EQ(last->y, ly(13.5));
        EXPECT_DOUBLE_EQ(last->pointSize, 12);
        EXPECT_TRUE(legend.rects.isEmpty());
    }
}

TEST(StockRegisterPrint, ColumnsOfARow)
{
    // Between them the cases cover the sexes (2 is w, 1 is m, 0 is left blank) and the arrival
    // kinds 0 to 5. The arrival date is printed for kinds 2, 4 and 5 and left out for 0, 1 and 3,
    // though the record is given one in every case.
    struct Case {
        int sex;
        int arrival;
        QString sexText;
        bool showsArrivalDate;
    } cases[] = {
        {2, 1, "w", false}, {1, 5, "m", true}, {0, 3, "", false},
        {2, 0, "w", false}, {1, 2, "m", true}, {2, 4, "w", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arrival);
        // The stored 15 digits are printed in groups: 276000123456789 becomes DE 01 234 56789,
        // with 276 turned into letters and the two zeros after it dropped. The farm numbers lose
        // the 276 altogether, so 276057660123456 becomes 05 766 012 3456.
        BestandRecord r = stockAnimal(QStringLiteral("276000123456789"), QStringLiteral("03.02.2005"), c.sex,
                                      c.arrival, QStringLiteral("10.02.2005"), QStringLiteral("01.12.2026"));
        r.LOM_MUTX = QStringLiteral("276000987654321");
        r.BNR15_VBX = QStringLiteral("276057660123456");
        r.BNR15_NBX = QStringLiteral("276055548000010");
        const QStringList entries = stockRegisterEntries({r}, false, QDate(2026, 12, 15));
        RecordingDevice device(true);
        draw(device, true, [&](PageCanvas &canvas) { printStockRegister(canvas, entries, head, 1); });
        ASSERT_EQ(device.pageCount(), 2);
        const QList<RecordingDevice::Text> row = device.page(0).row(ly(7.7));
        QMap<int, QString> byX;
        // Keyed by left edge, which is fixed for the columns looked up here. A missing key yields
        // an empty string, so a blank cell passes whether it was drawn empty or not at all.
        for (const RecordingDevice::Text &t : row)
            byX.insert(t.x, t.text);
        EXPECT_EQ(byX.value(lx(3)), QStringLiteral("DE 01 234 56789"));
        EXPECT_EQ(byX.value(lx(5.8)), QStringLiteral("03.02.2005"));
        EXPECT_EQ(byX.value(lx(8.1)), QStringLiteral("01"));
        EXPECT_EQ(byX.value(lx(9)), c.sexText);
        EXPECT_EQ(byX.value(lx(10)), QString::number(c.arrival));
        EXPECT_EQ(byX.value(lx(13.6)), c.showsArrivalDate ? QStringLiteral("10.02.2005") : QString());
        EXPECT_EQ(byX.value(lx(15.7)), QStringLiteral("05 766 012 3456"));
        EXPECT_EQ(byX.value(lx(19)), QStringLiteral("01.12.2026"));
        EXPECT_EQ(byX.value(lx(21.3)), QStringLiteral("05 554 800 0010"));
        EXPECT_EQ(byX.value(lx(10.9)), QStringLiteral("DE 09 876 54321"));
        EXPECT_EQ(row.first().text, QStringLiteral("1"));
        EXPECT_EQ(row.first().right(), lx(2.4));
    }
}

TEST(StockRegisterPrint, EmptyRegisterIsTheLegendOnly)
{
    RecordingDevice device(true);
    // Without entries the register itself takes no page, not even an empty frame, so each of the
    // two copies is its legend alone.
    draw(device, true, [&](PageCanvas &canvas) { printStockRegister(canvas, {}, head, 2); });
    ASSERT_EQ(device.pageCount(), 2);
    EXPECT_TRUE(device.page(0).find(QStringLiteral("Legende")));
    EXPECT_TRUE(device.page(1).find(QStringLiteral("Legende")));
}

TEST(StockListPrint, FortySixRowsOnTwoPages)
{
    QList<StockListRow> rows;
    // Padded to five digits, the numbers end in 00000 to 00045, which lets the checks below name
    // the last row of page one and the only row of page two.
    for (int i = 0; i < 46; ++i)
        rows.append({QStringLiteral("DE 01 000 %1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("01.01.2020"), QStringLiteral("weiblich"), QString(), QString()});
    RecordingDevice device;
    draw(device, false, [&](PageCanvas &canvas) {
        printStockList(canvas, rows, QStringLiteral("Zeitraum: 01.01.2026 bis 15.12.2026"),
                       {QStringLiteral("Hof Sonnenwiese (276091234567)"), QStringLiteral("15.12.2026")}, 1);
    });
    ASSERT_EQ(device.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const RecordingDevice::Page &p = device.page(page);
        const RecordingDevice::Text *title = p.find(QStringLiteral("Bestand"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->y, uy(8));
        EXPECT_EQ(title->color, activeCaptionColor());
        ASSERT_TRUE(p.find(QStringLiteral("Hof Sonnenwiese (276091234567)")));
        // The question the list answers, in the head under the print date.
        const RecordingDevice::Text *name = p.find(QStringLiteral("Zeitraum:"));
        const RecordingDevice::Text *period = p.find(QStringLiteral("01.01.2026 bis 15.12.2026"));
        ASSERT_TRUE(name && period);
        EXPECT_EQ(period->x, ux(5.3));
        EXPECT_EQ(period->y, uy(5.5));
        EXPECT_EQ(name->y, period->y);
        EXPECT_LT(name->x, period->x);
        EXPECT_FALSE(p.find(QStringLiteral("Keine Tiere im Bestand.")));
        EXPECT_EQ(p.find(QStringLiteral("Bovalo 1.83"))->color, QColor(Qt::black));
        const RecordingDevice::Text *caption = p.find(QStringLiteral("Geschlecht"));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->x, ux(9.7));
        EXPECT_EQ(caption->y, uy(9.2));
        EXPECT_DOUBLE_EQ(caption->pointSize, 10);
        EXPECT_EQ(caption->color, activeCaptionColor());
        EXPECT_EQ(p.rects.size(), 1);
        EXPECT_EQ(p.lines.size(), 4);
        EXPECT_EQ(p.lines.at(3).x1, ux(16.6));
        EXPECT_EQ(p.lines.at(3).color, QColor(Qt::black)); // the caption colour is the texts' only
        EXPECT_EQ(p.rects.at(0).color, QColor(Qt::black));
    }
    const RecordingDevice::Text *first = device.page(0).find(QStringLiteral("DE 01 000 00000"));
    const RecordingDevice::Text *last = device.page(0).find(QStringLiteral("DE 01 000 00044"));
    const RecordingDevice::Text *single = device.page(1).find(QStringLiteral("DE 01 000 00045"));
    ASSERT_TRUE(first && last && single);
    // The 45 rows of the first page have 44 steps between them. The height is measured here rather
    // than fixed; 10 points are about 0.35 cm, so roughly 35 pixels.
    const int lineHeight = (last->y - first->y) / 44;
    EXPECT_GT(lineHeight, 30); // 10 pt at 100 pixels to the centimetre
    EXPECT_EQ(first->y, uy(9.4) + lineHeight);
    EXPECT_EQ(single->y, first->y); // the first row line of the second page
    EXPECT_EQ(single->x, ux(1.7));
    EXPECT_EQ(device.page(1).row(single->y).size(), 3); // blank texts are drawn too
}

// An empty list is a page per copy with the head, the frame and a line saying no animal is listed,
// in the first row's place.
TEST(StockListPrint, EmptyListSaysSoOnEveryCopy)
{
    RecordingDevice device;
    draw(device, false, [&](PageCanvas &canvas) {
        printStockList(canvas, {}, QStringLiteral("Stand: 15.12.2026"),
                       {QStringLiteral("Hof Sonnenwiese (276091234567)"), QStringLiteral("15.12.2026")}, 2);
    });
    ASSERT_EQ(device.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const RecordingDevice::Page &p = device.page(page);
        EXPECT_TRUE(p.find(QStringLiteral("Hof Sonnenwiese (276091234567)")));
        EXPECT_TRUE(p.find(QStringLiteral("Stand:")));
        EXPECT_TRUE(p.find(QStringLiteral("Bestand")));
        EXPECT_EQ(p.rects.size(), 1);
        const RecordingDevice::Text *empty = p.find(QStringLiteral("Keine Tiere im Bestand."));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->x, ux(1.7));
        // A range instead of an exact place, since a first row lies one line height below 9.4 cm
        // and that height is not measured here.
        EXPECT_GT(empty->y, uy(9.4));
        EXPECT_LT(empty->y, uy(10.4));
    }
}

TEST(PremiumPrint, SeventeenAnimalsASheetWithRunningTotals)
{
    QList<PraemienRecord> animals;
    // The remainders of i spread the marks so that each total comes out different: among animals 0
    // to 16 there are 6 calves (i % 3 == 0), 11 older ones, 8 with the bull premium (odd i), 9
    // with the first steer premium (even i) and 5 with the second (i % 4 == 0). Mixed-up columns
    // would therefore show.
    for (int i = 0; i < 18; ++i) {
        PraemienRecord a;
        a.LOM = lomNumber(i);
        a.sex = 1;
        a.category = i % 2 ? 1 : 2;
        a.GEB_DATR = QStringLiteral("01.01.2024");
        // 31 days in January, 29 in February 2024 and 14 in March make the 74. The other animals
        // leave after 17 months and count as older.
        a.DAT_AUS =
            i % 3 == 0 ? QStringLiteral("15.03.2024") /* 74 days: calf */ : QStringLiteral("01.06.2025");
        a.slaughterPremium = true;
        a.bullPremium = i % 2;
        a.steerPremium1 = !(i % 2);
        a.steerPremium2 = i % 4 == 0;
        a.endKind = i == 17 ? 62 : 8;
        animals.append(a);
    }
    const QList<PremiumSheet> sheets = premiumSheets(animals);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets.at(0).rows.size(), 17);
    EXPECT_EQ(sheets.at(1).rows.size(), 1);
    // A sheet's totals include what it carried over: the last animal (i = 17) is older and has the
    // bull premium, so only the second and third figures rise, from 11 to 12 and from 8 to 9.
    EXPECT_EQ(sheets.at(1).carried, sheets.at(0).totals);
    EXPECT_EQ(sheets.at(0).totals, (PremiumTotals{6, 11, 8, 9, 5}));
    EXPECT_EQ(sheets.at(1).totals, (PremiumTotals{6, 12, 9, 9, 5}));

    RecordingDevice device;
    draw(device, false, [&](PageCanvas &canvas) {
        printPremiumList(canvas, animals,
                         {QStringLiteral("Hof Sonnenwiese"), QStringLiteral("09 123 456 7890"), 7});
    });
    ASSERT_EQ(device.pageCount(), 2);
    const RecordingDevice::Page &one = device.page(0);
    const RecordingDevice::Page &two = device.page(1);
    EXPECT_TRUE(one.find(QStringLiteral("Tierliste: Blatt 1 von 2 Blättern")));
    EXPECT_TRUE(two.find(QStringLiteral("Tierliste: Blatt 2 von 2 Blättern")));
    EXPECT_TRUE(one.find(QStringLiteral("Tierliste zum Antrag Nummer 7 auf")));
    const RecordingDevice::Text *name = one.find(QStringLiteral("Hof Sonnenwiese"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->family, QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(name->bold);
    EXPECT_EQ(name->y, uy(1.8));
    // Registration number one character a box.
    const QList<RecordingDevice::Text> boxes = one.row(uy(4));
    QString registration;
    // Only texts from the first box rightwards count, with one pixel of slack. The number is
    // handed over as 09 123 456 7890 and comes out without blanks and with 276 in front, 15
    // characters in all.
    for (const RecordingDevice::Text &t : boxes) {
        if (t.x >= ux(13.15) - 1)
            registration += t.text;
    }
    EXPECT_EQ(registration, QStringLiteral("276091234567890"));
    // Rows.
    auto rowTexts = [](const RecordingDevice::Page &page, int r) {
        // Rows are 0.84 cm apart from 9.7 cm, so the seventeenth (r = 16) lies at 23.14 cm, just
        // above the totals at 24.1 cm.
        QMap<int, QString> byX;
        for (const RecordingDevice::Text &t : page.row(uy(9.7 + 0.84 * r)))
            byX.insert(t.x, t.text);
        return byX;
    };
    // The first animal (i = 0): category 2 prints O, the calf mark stands at 11.55 cm and the mark
    // for older animals at 13.45 cm stays away, both steer premiums are crossed, and endKind 8
    // prints D.
    const QMap<int, QString> first = rowTexts(one, 0);
    EXPECT_EQ(first.value(ux(10.25)), QStringLiteral("O"));
    EXPECT_EQ(first.value(ux(11.55)), QStringLiteral("X")); // calf by age at leaving
    EXPECT_FALSE(first.contains(ux(13.45)));
    EXPECT_EQ(first.value(ux(16.4)), QStringLiteral("X"));
    EXPECT_EQ(first.value(ux(17.4)), QStringLiteral("X"));
    EXPECT_EQ(first.value(ux(18.4)), QStringLiteral("D"));
    const QList<RecordingDevice::Text> seventeenth = one.row(uy(9.7 + 0.84 * 16));
    ASSERT_FALSE(seventeenth.isEmpty());
    EXPECT_EQ(seventeenth.first().text, QStringLiteral("17"));
    EXPECT_EQ(seventeenth.first().right(), ux(2.8));
    const QMap<int, QString> eighteenth = rowTexts(two, 0);
    EXPECT_EQ(eighteenth.value(ux(18.4)), QStringLiteral("S"));
    EXPECT_EQ(eighteenth.value(ux(15)), QStringLiteral("X"));
    // Totals: none carried onto the first sheet, the first sheet's on the second, all at the foot.
    auto totalsAt = [](const RecordingDevice::Page &page, double y) {
        QStringList values;
        // Right edges of the five totals columns. A column without a text counts as "-", which
        // tells a blank from a printed 0: the carried row of the first sheet must be blank, as
        // nothing came before it.
        for (const double x : {12.4, 14.1, 15.8, 16.9, 17.9}) {
            QString found = QStringLiteral("-");
            for (const RecordingDevice::Text &t : page.row(uy(y))) {
                if (t.right() == ux(x))
                    found = t.text;
            }
            values.append(found);
        }
        return values.join(QLatin1Char(' '));
    };
    EXPECT_EQ(totalsAt(one, 9), QStringLiteral("- - - - -"));
    EXPECT_EQ(totalsAt(one, 24.1), QStringLiteral("6 11 8 9 5"));
    EXPECT_EQ(totalsAt(two, 9), QStringLiteral("6 11 8 9 5"));
    EXPECT_EQ(totalsAt(two, 24.1), QStringLiteral("6 12 9 9 5"));
}

TEST(PremiumPrint, FormTemplate)
{
    RecordingDevice device;
    draw(device, false, [&](PageCanvas &canvas) { printPremiumForm(canvas); });
    const RecordingDevice::Page &page = device.page(0);
    EXPECT_EQ(page.rects.size(), 5);
    // 18 row lines from 8.6 cm, 0.84 cm apart, across the table.
    int rowLines = 0;
    for (const RecordingDevice::Line &l : page.lines) {
        EXPECT_EQ(l.penWidth, 3);
        // Only horizontal lines over the full table width count; vertical and shorter ones are
        // passed over. The last of the 18 is expected at 8.6 + 17 * 0.84 = 22.88 cm.
        if (l.y1 == l.y2 && l.x1 == ux(1.5) && l.x2 == ux(20.5) && l.y1 >= uy(8.6))
            ++rowLines;
    }
    EXPECT_EQ(rowLines, 18);
    struct Expected {
        const char *text;
        double x, y;
        double points;
        bool bold;
    } expected[] = {
        {"Name des/der Antragssteller/s/in", 1.5, 2.4, 8, false},
        {"Übertrag der Summe vom Vorblatt", 1.8, 9.1, 8, false},
        {"V = Versand", 16.1, 27.4, 8, false},
        {"Summe beantragter Tiere", 10.9, 24.8, 8, true},
        {"männliche Rinder *1", 14.5, 6.1, 8, true},
        {"Vermerk *3", 18.95, 5.8, 8, true},
    };
    for (const Expected &e : expected) {
        const RecordingDevice::Text *t = page.find(QString::fromUtf8(e.text));
        ASSERT_TRUE(t) << e.text;
        EXPECT_EQ(t->x, ux(e.x)) << e.text;
        EXPECT_EQ(t->y, uy(e.y)) << e.text;
        EXPECT_EQ(t->family, QStringLiteral("Liberation Sans"));
        EXPECT_EQ(t->bold, e.bold) << e.text;
    }
    const RecordingDevice::Text *indented = page.find(QStringLiteral("Altersklassen ankreuzen"));
    const RecordingDevice::Text *footnote = page.find(QStringLiteral("*1 Zutreffendes bitte ankreuzen"));
    ASSERT_TRUE(indented && footnote);
    // Only the indent as such is checked, not its width.
    EXPECT_GT(indented->x, footnote->x);
}
