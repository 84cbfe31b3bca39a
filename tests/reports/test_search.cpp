#include "fakeprogress.h"
#include "reportfixture.h"

#include "reports/htmlreport.h"
#include "reports/search.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

const QString tagA = QStringLiteral("276000123456789"); // DE 01 234 56789
const QString tagB = QStringLiteral("276000576601234"); // DE 05 766 01234

GeburtRecord birth(const QString &lom, int sex, int status = 0)
{
    GeburtRecord r;
    r.status = status;
    r.LOM = lom;
    r.GEB_DATR = QStringLiteral("02.03.2020");
    r.MELD_DAT = QStringLiteral("03.03.2020");
    r.LOM_MUT = QStringLiteral("276000912345678");
    r.RASSE = QStringLiteral("02");
    r.GESCHL_R = sex;
    return r;
}

BestandRecord animal(const QString &lom, int sex, const QString &born = QStringLiteral("01.02.2020"))
{
    BestandRecord r;
    r.LOM = lom;
    r.GEB_DATR = born;
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = sex;
    return r;
}

QStringList lines(const QList<SearchHit> &hits)
{
    QStringList result;
    for (const SearchHit &hit : hits)
        result.append(hit.line);
    return result;
}

// One animal found twice: its sent birth and its stock entry.
void writeBornAndInStock(const ReportFarm &farm)
{
    farm.write<GeburtRecord>(FarmFile::Geburt15, {birth(tagA, 2, 1)});
    farm.write<BestandRecord>(FarmFile::Bestand14, {animal(tagA, 2)});
}

QList<SearchHit> search(const ReportFarm &farm, const QString &text, SearchKinds kinds = {})
{
    return searchRecords(farm.files, testBreeds(), text, kinds);
}

} // namespace

TEST(Search, HitLinesOfEveryKind)
{
    ReportFarm farm;
    farm.write<GeburtRecord>(FarmFile::Geburt14, {birth(tagB, 1), birth(tagA, 2)});
    farm.write<GeburtRecord>(FarmFile::Geburt15, {birth(tagA, 2, 1)});
    AbgangRecord departure;
    departure.LOM = tagA;
    departure.ABGA_DAT = QStringLiteral("04.05.2021");
    departure.MELD_DAT = QStringLiteral("05.05.2021");
    farm.write<AbgangRecord>(FarmFile::Abgang15, {departure});
    ZugangRecord arrival;
    arrival.LOM = tagA;
    arrival.ZUGA_DAT = QStringLiteral("04.05.2019");
    farm.write<ZugangRecord>(FarmFile::Zugang14, {arrival});
    TodRecord death;
    death.LOM = tagA;
    death.TOD_DAT = QStringLiteral("07.07.2022");
    death.MELD_DAT = QStringLiteral("08.07.2022");
    farm.write<TodRecord>(FarmFile::Tod15, {TodRecord{}, death});
    SchlachtungRecord slaughter;
    slaughter.LOM = tagA;
    slaughter.SCHL_DAT = QStringLiteral("09.09.2022");
    slaughter.MELD_DAT = QStringLiteral("10.09.2022");
    farm.write<SchlachtungRecord>(FarmFile::Schlachtung14, {slaughter});
    farm.write<BestandRecord>(FarmFile::Bestand14, {animal(tagA, 2), animal(tagA, 2, QStringLiteral("  "))});

    const QList<SearchHit> hits = search(farm, QStringLiteral("2760001234 56789"));
    const QStringList expected = {
        QStringLiteral("Geburt von DE 01 234 56789 am 02.03.2020, eingetragen am 03.03.2020") +
            QString(82, u' ') + QStringLiteral("O1         "),
        QStringLiteral("Geburt von DE 01 234 56789 am 02.03.2020, eingetragen am 03.03.2020") +
            QString(82, u' ') + QStringLiteral("G0         "),
        QStringLiteral("Abgang von DE 01 234 56789 am 04.05.2021, eingetragen am 05.05.2021") +
            QString(82, u' ') + QStringLiteral("G0         "),
        QStringLiteral("Zugang von DE 01 234 56789 am 04.05.2019, eingetragen am ") + QString(92, u' ') +
            QStringLiteral("O0         "),
        QStringLiteral(
            "Verendung/Hausschlachtung von DE 01 234 56789 am 07.07.2022, eingetragen am 08.07.2022") +
            QString(63, u' ') + QStringLiteral("G1         "),
        QStringLiteral("Schlachtung von DE 01 234 56789 am 09.09.2022, eingetragen am 10.09.2022") +
            QString(77, u' ') + QStringLiteral("O0         "),
        QStringLiteral("Tier DE 01 234 56789 geboren am 01.02.2020"),
        QStringLiteral("Tier DE 01 234 56789"),
    };
    EXPECT_EQ(lines(hits), expected);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hits.at(i).line.size(), 160) << i;

    // Each hit names its record.
    ASSERT_EQ(hits.size(), 8);
    EXPECT_EQ(hits.at(0).file, FarmFile::Geburt14);
    EXPECT_EQ(hits.at(0).recordNumber, 1);
    EXPECT_EQ(hits.at(1).file, FarmFile::Geburt15);
    EXPECT_EQ(hits.at(4).file, FarmFile::Tod15);
    EXPECT_EQ(hits.at(4).recordNumber, 1);
    EXPECT_EQ(hits.at(7).kind, std::nullopt) << "the stock register";
    EXPECT_EQ(hits.at(7).file, FarmFile::Bestand14);
    EXPECT_EQ(hits.at(7).recordNumber, 1);
}

TEST(Search, EffectiveTextAndKeys)
{
    ReportFarm farm;
    GeburtRecord unknownSex = birth(tagB, 0);
    unknownSex.errorText = QStringLiteral("Tier ist nicht GEMELDET");
    farm.write<GeburtRecord>(FarmFile::Geburt14, {birth(tagA, 2), unknownSex, birth(tagA, 1)});
    farm.write<BestandRecord>(FarmFile::Bestand14, {animal(tagA, 2), animal(tagB, 0)});
    const SearchKinds all;

    struct Case {
        const char *text;
        QStringList fileAndNumber; // "G14 0", "B 1"
    };
    auto where = [](const QList<SearchHit> &hits) {
        QStringList result;
        for (const SearchHit &hit : hits)
            result.append((hit.file == FarmFile::Geburt14 ? QStringLiteral("G14 ") : QStringLiteral("B ")) +
                          QString::number(hit.recordNumber));
        return result;
    };
    const Case cases[] = {
        {"   ", {}},
        {"", {}},
        {"weiblich", {QStringLiteral("G14 0"), QStringLiteral("B 0")}},
        {"männlich", {QStringLiteral("G14 1"), QStringLiteral("G14 2"), QStringLiteral("B 1")}},
        {"276 000 5766", {QStringLiteral("G14 1"), QStringLiteral("B 1")}},
        {"56789|02.03",
         {QStringLiteral("G14 0"), QStringLiteral("G14 2")}}, // end of the ear tag, "|", a date
        {"gemeldet", {}},                                     // case matters
        {"GEMELDET", {QStringLiteral("G14 1")}},
        {"|Rotbunt", {QStringLiteral("G14 0"), QStringLiteral("G14 1"), QStringLiteral("G14 2")}},
        {"01.02.2020|Schwarzbunt|", {QStringLiteral("B 0"), QStringLiteral("B 1")}},
        {"Schwarz*", {}}, // no wildcards
    };
    for (const Case &c : cases)
        EXPECT_EQ(where(search(farm, QString::fromUtf8(c.text), all)), c.fileAndNumber) << c.text;

    EXPECT_EQ(effectiveSearchText(QStringLiteral(" 12 3 ")), QStringLiteral("123"));
}

TEST(Search, OnlyTheTickedKinds)
{
    ReportFarm farm;
    writeBornAndInStock(farm);
    SearchKinds kinds;
    kinds.births = false;
    const QList<SearchHit> hits = search(farm, QStringLiteral("56789"), kinds);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().kind, std::nullopt) << "the stock register";
    kinds = SearchKinds{};
    kinds.stock = false;
    EXPECT_EQ(search(farm, QStringLiteral("56789"), kinds).size(), 1);
}

// Each ticked kind searched is one step; a cancel after any of them ends the search without hits,
// and a search that runs through finds the same as one without progress.
TEST(Search, ReportsEachKindAndStopsWhenCancelled)
{
    ReportFarm farm;
    writeBornAndInStock(farm);
    SearchKinds kinds;
    kinds.deaths = false;
    FakeProgress through;
    const QList<SearchHit> hits =
        searchRecords(farm.files, testBreeds(), QStringLiteral("56789"), kinds, &through);
    EXPECT_EQ(lines(hits), lines(search(farm, QStringLiteral("56789"), kinds)));
    EXPECT_EQ(hits.size(), 2);
    ASSERT_EQ(through.stages().size(), 1);
    EXPECT_EQ(through.stages().first().steps, 5);
    EXPECT_EQ(through.stages().first().done, (QList<int>{1, 2, 3, 4, 5}));

    for (int cancelAt = 1; cancelAt <= 5; ++cancelAt) {
        FakeProgress cancelled(cancelAt);
        EXPECT_THROW(searchRecords(farm.files, testBreeds(), QStringLiteral("56789"), kinds, &cancelled),
                     JobCancelled)
            << cancelAt;
        EXPECT_EQ(cancelled.stages().first().done.size(), cancelAt);
    }
}

TEST(Search, LongDisplayFormsAreNotCutAndBreedCodesMustBeNumbers)
{
    ReportFarm farm;
    GeburtRecord foreign = birth(QStringLiteral("XY 1234 5678 901234"), 2); // 19 characters, no ear tag
    farm.write<GeburtRecord>(FarmFile::Geburt14, {foreign});
    const QList<SearchHit> hits = search(farm, QStringLiteral("123"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits.first().line.startsWith(QStringLiteral("Geburt von XY 1234 5678 901234 am ")));
    EXPECT_EQ(hits.first().line.mid(149, 5), QStringLiteral("    O")); // moved beyond character 150
    EXPECT_EQ(hits.first().recordNumber, 0);

    GeburtRecord bad = birth(tagA, 2);
    bad.RASSE = QStringLiteral("AB");
    farm.write<GeburtRecord>(FarmFile::Geburt14, {bad});
    EXPECT_THROW(search(farm, QStringLiteral("123")), html::ConversionError);
}
