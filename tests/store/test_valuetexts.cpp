#include "testenv.h"

#include "store/valuetexts.h"

#include <gtest/gtest.h>

using namespace bovalo;

TEST(ValueTexts, SexTextsDifferOnlyOutsideTheCodeList)
{
    for (int code : {1, 2}) {
        EXPECT_EQ(valuetext::sex(code), valuetext::sexListed(code));
        EXPECT_EQ(valuetext::searchSex(code).toString(), valuetext::sex(code));
    }
    EXPECT_EQ(valuetext::sex(1), "männlich");
    EXPECT_EQ(valuetext::sex(2), "weiblich");
    EXPECT_EQ(valuetext::sex(0), "unbekannt");
    EXPECT_EQ(valuetext::sexListed(0), "unbekannt");
    // Outside the list the card shows nothing, the reports "unbekannt", the search "männlich".
    for (int code : {-1, 3, 9}) {
        EXPECT_EQ(valuetext::sexListed(code), QString());
        EXPECT_EQ(valuetext::sex(code), "unbekannt");
        EXPECT_EQ(valuetext::searchSex(code).toString(), "männlich");
    }
    EXPECT_EQ(valuetext::searchSex(0).toString(), "männlich");
}

TEST(ValueTexts, ThePremiumListNamesOnlyItsEndsOfTheDepartureCodes)
{
    // Every departure code the premium list names, it names as the animal's card does.
    for (int code = -1; code <= 100; ++code) {
        const QString premium = valuetext::premiumEndKind(code);
        if (premium != QLatin1String("unbekannt")) {
            EXPECT_EQ(premium, valuetext::departureKind(code)) << code;
        }
    }
    EXPECT_EQ(valuetext::departureKind(62), "Hausschlachtung");
    EXPECT_EQ(valuetext::premiumEndKind(62), "Hausschlachtung");
    EXPECT_EQ(valuetext::departureKind(60), "Tod");
    EXPECT_EQ(valuetext::premiumEndKind(60), "unbekannt");
    EXPECT_EQ(valuetext::departureKind(99), "FEHLER");
    EXPECT_EQ(valuetext::premiumEndKind(99), "unbekannt");
    EXPECT_EQ(valuetext::departureKind(5), QString());
    EXPECT_EQ(valuetext::arrivalKind(4), "EU-Einfuhr");
    EXPECT_EQ(valuetext::arrivalKind(6), QString());
}

TEST(ValueTexts, StatusAndDeathKind)
{
    EXPECT_EQ(valuetext::status(1), "erfolgreich gesendet");
    EXPECT_EQ(valuetext::status(5), QString());
    // An open message is refused or waiting, whatever else its status says.
    EXPECT_EQ(valuetext::openStatus(3), valuetext::status(3));
    for (int status : {0, 1, 2, 4, 7})
        EXPECT_EQ(valuetext::openStatus(status), "wird gesendet") << status;
    EXPECT_EQ(valuetext::deathKind(0), "keine Angabe"); // as the death dialog words it
    EXPECT_EQ(valuetext::deathKind(2), "Hausschlachtung");
    EXPECT_EQ(valuetext::deathKind(3), "Tötung");
    EXPECT_EQ(valuetext::deathKind(4), QString());
    EXPECT_EQ(valuetext::whereaboutsEnd(61), "Tod (Verendung)");
    EXPECT_EQ(valuetext::whereaboutsEnd(6), QString());
    EXPECT_EQ(valuetext::farmHolder(1), "Viehhändler");
    EXPECT_EQ(valuetext::farmHolder(3), QString());
}
