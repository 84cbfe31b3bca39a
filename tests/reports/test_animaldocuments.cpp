/*
 * Checks the two HTML documents about one animal, where it came from and where it went, against
 * records that each test writes into its own ReportFarm. The helpers build holder and end-of-life
 * records, the document functions read them through farm.files, and rowTexts reduces the result to
 * one plain line per table row, so that whole documents compare as string lists. Colours, bold
 * type, links and escaping are lost in that reduction and are therefore checked on the joined HTML
 * from html::documentText. The records have to be written before a document is asked for.
 */
#include "reportfixture.h"

#include "reports/animaldocuments.h"
#include "reports/htmlreport.h"
#include "store/stockrecords.h"

#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The animal the documents are asked for. Its last ten digits, 0123456789, appear in the titles as
// DE 01 234 56789.
const QString tag = QStringLiteral("276000123456789");
const QString otherTag = QStringLiteral("276000576601234");

// Fills a previous or a next holder from the same arguments. The farm number goes into the name as
// well, so the expected rows show which record a block came from.
template <class R> R holder(const QString &lom, const QString &from, const QString &to, const QString &farm)
{
    R r;
    r.LOM = lom;
    r.ZUGA_DAT = from;
    r.ABGA_DAT = to;
    r.NAME = QStringLiteral("Hof ") + farm;
    r.ORTSTEIL = QStringLiteral("Oberdorf");
    r.STR_NR = QStringLiteral("Weg 1");
    r.PLZ = QStringLiteral("12345");
    r.ORT = QStringLiteral("Musterstadt");
    // Decided at compile time: a plain if would need both number fields to exist in both record
    // types.
    if constexpr (std::is_same_v<R, VorbesitzerRecord>)
        r.BNR15_VBX = farm;
    else
        r.BNR15_NBX = farm;
    return r;
}

// The slaughter number and both weights are set for every kind of end. Where a case expects no
// such lines, it is thus the kind that keeps them out and not an empty field.
VerbleibRecord end(const QString &lom, const QString &kind, int category)
{
    VerbleibRecord r;
    r.LOM = lom;
    r.TIER_END = kind;
    r.DAT_END = QStringLiteral("01.06.2022");
    r.BNR15_EBX = QStringLiteral("276099999999999");
    r.SCHL_KAT = category;
    r.SCHL_NR = QStringLiteral("S-17");
    r.SCHL_GEW = QStringLiteral("312.5");
    r.SCHL_LEB = QStringLiteral("580");
    return r;
}

// The visible lines of the document's rows, one per row.
QStringList rowTexts(const QStringList &lines)
{
    QStringList texts;
    // The bar between cells would reveal a row with more than one cell; a blank spacer row becomes
    // an empty string.
    for (const QStringList &row : tableRows(html::documentText(lines)))
        texts.append(plainCells(row).join(QLatin1Char('|')));
    return texts;
}

} // namespace

TEST(OriginView, HolderBlocksInFileOrder)
{
    ReportFarm farm;
    VorbesitzerRecord first = holder<VorbesitzerRecord>(
        tag, QStringLiteral("01.01.2020"), QStringLiteral("01.02.2020"), QStringLiteral("276011111111111"));
    // Set on the first holder alone: its block gets seven rows and the second one six, so a
    // missing second name leaves no blank row behind.
    first.NAME2 = QStringLiteral("z. Hd. Frau Meyer");
    // The same animal, stored in another spelling. This form, the 15 digits and the typed text
    // with one more blank must all be taken for one ear tag.
    const VorbesitzerRecord second =
        holder<VorbesitzerRecord>(QStringLiteral("DE 01 234 56789"), QStringLiteral("02.02.2020"),
                                  QStringLiteral("03.03.2020"), QStringLiteral("276022222222222"));
    // The other animal's record stands between the two wanted ones, so the result shows both the
    // selection by ear tag and the order of the file.
    farm.write<VorbesitzerRecord>(
        FarmFile::Vbs14, {first,
                          holder<VorbesitzerRecord>(otherTag, QStringLiteral("x"), QStringLiteral("y"),
                                                    QStringLiteral("276033333333333")),
                          second});
    // The ear tag as typed on the page, with blanks.
    const QStringList lines = originDocument(farm.files, QStringLiteral("DE 01 234 567 89"));
    EXPECT_EQ(lines.first(), QStringLiteral("<body bgcolor=\"#FFFFFF\"><div align=\"left\">"));
    EXPECT_EQ(lines.at(1), html::bannerLine());
    EXPECT_EQ(lines.last(), QStringLiteral("</table></div></body>"));
    EXPECT_EQ(rowTexts(lines), (QStringList{
                                   QStringLiteral("Herkunft von DE 01 234 56789"),
                                   QString(),
                                   QStringLiteral("01.01.2020 bis 01.02.2020"),
                                   QStringLiteral("Betrieb 276011111111111"),
                                   QStringLiteral("Hof 276011111111111"),
                                   QStringLiteral("z. Hd. Frau Meyer"),
                                   QStringLiteral("Oberdorf"),
                                   QStringLiteral("Weg 1"),
                                   QStringLiteral("12345 Musterstadt"),
                                   QString(),
                                   QStringLiteral("02.02.2020 bis 03.03.2020"),
                                   QStringLiteral("Betrieb 276022222222222"),
                                   QStringLiteral("Hof 276022222222222"),
                                   QStringLiteral("Oberdorf"),
                                   QStringLiteral("Weg 1"),
                                   QStringLiteral("12345 Musterstadt"),
                               }));
    const QString doc = html::documentText(lines);
    EXPECT_TRUE(doc.contains(QStringLiteral(
        "<tr><td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS Sans Serif\"><strong>01.01.2020 bis "
        "01.02.2020</strong></font></td></tr>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<tr><td><font size=\"2\" face=\"MS Sans Serif\"><strong>Hof "
                                            "276011111111111</strong></font></td></tr>")));
    EXPECT_FALSE(doc.contains(QStringLiteral("<a ")));
}

TEST(OriginView, NeverElsewhere)
{
    ReportFarm farm;
    // The file is not empty here, so the notice has to follow from the lack of a matching record.
    // It comes right after the title, without a spacer row.
    farm.write<VorbesitzerRecord>(FarmFile::Vbs14, {holder<VorbesitzerRecord>(otherTag, {}, {}, {})});
    EXPECT_EQ(rowTexts(originDocument(farm.files, tag)),
              (QStringList{QStringLiteral("Herkunft von DE 01 234 56789"),
                           QStringLiteral("Keine Eintragungen vorhanden")}));
}

TEST(WhereaboutsView, HoldersThenTheEndOfLife)
{
    struct Case {
        const char *kind;
        int category;
        QStringList endLines; // after the date and "Betrieb ..."
    };
    const QStringList weights = {QStringLiteral("Schlachtnummer: S-17"),
                                 QStringLiteral("Schlachtgewicht: 312.5 Kg"),
                                 QStringLiteral("Lebendgewicht: 580 Kg")};
    // Category and kind are worded independently: "acht" is no number and gets no text for the
    // kind, yet category 1 still gives Kalbfleisch, and a death (61) can carry one too. Categories
    // 0 and -1 add no line. The slaughter number and the weights appear for kind 8 alone, and kind
    // 5 adds nothing after the farm number.
    const Case cases[] = {
        {"8", 7, QStringList{QStringLiteral("Schlachtung"), QStringLiteral("Färsenfleisch")} + weights},
        {"8", -1, QStringList{QStringLiteral("Schlachtung")} + weights},
        {"61", 4, {QStringLiteral("Tod (Verendung)"), QStringLiteral("Bullenfleisch")}},
        {"0", 0, {QStringLiteral("Unbekannter Verbleib")}},
        {"7", 0, {QStringLiteral("Ausfuhr")}},
        {"60", 0, {QStringLiteral("Tod (keine Angabe)")}},
        {"62", 0, {QStringLiteral("Tod (Hausschlachtung)")}},
        {"99", 0, {QStringLiteral("widersprüchliche Angaben")}},
        {"5", 0, {}},
        {"acht", 1, {QStringLiteral("Kalbfleisch")}},
        {"", 0, {}},
    };
    for (const Case &c : cases) {
        ReportFarm farm;
        farm.write<NachbesitzerRecord>(
            FarmFile::Nbs14,
            {holder<NachbesitzerRecord>(tag, QStringLiteral("01.01.2021"), QStringLiteral("01.06.2022"),
                                        QStringLiteral("276044444444444"))});
        // The other animal's end comes first in the file, so a document that simply took the first
        // record would show Kalbfleisch in the wrong cases.
        farm.write<VerbleibRecord>(FarmFile::Ende14, {end(otherTag, QStringLiteral("8"), 1),
                                                      end(tag, QString::fromUtf8(c.kind), c.category)});
        const QStringList lines = whereaboutsDocument(farm.files, tag);
        const QStringList expected = QStringList{QStringLiteral("Verbleib von DE 01 234 56789"),
                                                 QString(),
                                                 QStringLiteral("01.01.2021 bis 01.06.2022"),
                                                 QStringLiteral("Betrieb 276044444444444"),
                                                 QStringLiteral("Hof 276044444444444"),
                                                 QStringLiteral("Oberdorf"),
                                                 QStringLiteral("Weg 1"),
                                                 QStringLiteral("12345 Musterstadt"),
                                                 QString(),
                                                 QStringLiteral("01.06.2022"),
                                                 QStringLiteral("Betrieb 276099999999999")} +
                                     c.endLines;
        EXPECT_EQ(rowTexts(lines), expected) << c.kind;
        // The date that heads the end of life has a background colour of its own, which the plain
        // rows cannot show.
        EXPECT_TRUE(html::documentText(lines).contains(QStringLiteral(
            "<td bgcolor=\"#FF9F9F\"><font size=\"1\" face=\"MS Sans Serif\"><strong>01.06.2022</strong>")));
    }
}

TEST(WhereaboutsView, NothingKnownAndEscapedTexts)
{
    ReportFarm farm;
    EXPECT_EQ(rowTexts(whereaboutsDocument(farm.files, tag)),
              (QStringList{QStringLiteral("Verbleib von DE 01 234 56789"),
                           QStringLiteral("Keine Eintragungen vorhanden")}));

    // The farm number is text too and can contain markup, so it needs escaping just like the name.
    // The dates stay empty.
    NachbesitzerRecord odd = holder<NachbesitzerRecord>(tag, {}, {}, QStringLiteral("<i>1</i>"));
    odd.NAME = QStringLiteral("Müller & Söhne <GmbH>");
    farm.write<NachbesitzerRecord>(FarmFile::Nbs14, {odd});
    const QString doc = html::documentText(whereaboutsDocument(farm.files, tag));
    EXPECT_TRUE(doc.contains(QStringLiteral("<strong>Müller &amp; Söhne &lt;GmbH&gt;</strong>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Betrieb &lt;i&gt;1&lt;/i&gt;")));
    // Finding the escaped form above does not rule out a second, raw copy elsewhere in the
    // document, hence these two checks.
    EXPECT_FALSE(doc.contains(QStringLiteral("<i>")));
    EXPECT_FALSE(doc.contains(QStringLiteral("<GmbH>")));
}
