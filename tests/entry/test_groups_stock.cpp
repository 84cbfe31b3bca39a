#include "entry/groups.h"
#include "entry/stocklookup.h"
#include "entryfixture.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::stockAnimal;
using bovalo::test::TestEnv;

namespace
{

GruppeRecord member(const QString &group, const QString &lom)
{
    GruppeRecord record;
    record.groupName = group;
    record.LOM = lom;
    return record;
}

} // namespace

TEST(Imbestand, PresenceOnADay)
{
    const QList<BestandRecord> stock = {
        stockAnimal("276000123456789", "01.03.2025", "10.04.2025", 5, "20.11.2026"),
        // A first registration counts from birth even though it was registered later.
        stockAnimal("276000987654321", "01.01.2020", "01.06.2024", 3, "  "),
    };
    struct Case {
        const char *lom;
        const char *date;
        bool expected;
    } cases[] = {
        {"DE 01 234 56789", "", true},            // any day, typed in display form
        {"276000123456789", "10.04.2025", true},  // arrival day
        {"276000123456789", "09.04.2025", false}, // before the arrival
        {"276000123456789", "20.11.2026", true},  // departure day itself
        {"276000123456789", "21.11.2026", false}, // after the departure
        {"276000987654321", "02.01.2020", true},  // first registration: arrival date ignored
        {"276000987654321", "31.12.2019", false}, // before birth
        {"276001111111111", "", false},           // not in the stock
    };
    for (const Case &c : cases)
        EXPECT_EQ(imbestand(stock, c.lom, c.date), c.expected) << c.lom << " " << c.date;
    EXPECT_FALSE(imbestand(QList<BestandRecord>{}, "276000123456789", ""));
}

TEST(Groups, DissolveAndRemoveKeepOtherGroups)
{
    TestEnv env;
    const FarmFiles files = openFarmFiles(env.path("inst"), env.path("inst/Client/HitBatch"), 1);
    RecordFile<GruppeRecord> file(files.path(FarmFile::Gruppen14));
    file.append(member("Mast", "276000123456789"));
    file.append(member("Weide", "276000123456789"));
    file.append(member("Mast", "276000987654321"));
    file.append(member("mast", "276000111111111")); // names are exact: another group

    EXPECT_EQ(groupNames(file.readAll()), (QStringList{"Mast", "Weide", "mast"}));
    EXPECT_TRUE(ingruppe(files, "DE 01 234 56789", "Weide"));
    EXPECT_FALSE(ingruppe(files, "DE 01 234 56789", "mast"));

    // Removing the animal from one group leaves its other membership.
    EXPECT_EQ(removeGroupMember(files, "Mast", "DE 01 234 56789"), 1);
    EXPECT_EQ(groupMembers(file.readAll(), "Mast"), QStringList{"276000987654321"});
    EXPECT_TRUE(ingruppe(files, "276000123456789", "Weide"));

    EXPECT_EQ(dissolveGroup(files, "Mast"), 1);
    EXPECT_EQ(groupNames(file.readAll()), (QStringList{"Weide", "mast"}));
    EXPECT_FALSE(QFile::exists(files.tempPath(FarmFile::Gruppen14)));

    EXPECT_TRUE(addGroupMember(files, "Weide", "276000987654321"));
    EXPECT_FALSE(addGroupMember(files, "Weide", "DE 09 876 54321"));
    EXPECT_EQ(groupMembers(file.readAll(), "Weide").size(), 2);
    EXPECT_EQ(dissolveGroupQuestion("Mast"),
              QStringLiteral("Soll die Gruppe \"Mast\" wirklich aufgelöst werden ?"));
}
