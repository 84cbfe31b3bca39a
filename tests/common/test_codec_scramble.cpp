#include "common/cp1252.h"
#include "common/scramble.h"

#include <gtest/gtest.h>

using namespace bovalo;

TEST(Cp1252, UmlautsEuroAndEveryByteRoundTrip)
{
    EXPECT_EQ(cp1252::encode(QStringLiteral("Färsenfleisch €")), QByteArray("F\xE4rsenfleisch \x80"));
    EXPECT_EQ(cp1252::decode(QByteArray("Wei\xDF")), QStringLiteral("Weiß"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
    EXPECT_EQ(cp1252::encode(QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST(Scramble, RoundTripsAndWrapsModulo256)
{
    const QByteArray key("k3Y#9z");
    for (const QByteArray &pin : {QByteArray("123456"), QByteArray(""), QByteArray("1234567890123")}) {
        const QByteArray scrambled = scrambleAdd(pin, key);
        EXPECT_EQ(scrambled.size(), pin.size());
        EXPECT_EQ(scrambleSub(scrambled, key), pin);
    }
    EXPECT_EQ(scrambleAdd(QByteArray("\xF0\x01", 2), QByteArray("\x20\x02", 2)), QByteArray("\x10\x03", 2));
    EXPECT_EQ(scrambleAdd(QByteArray("AB"), QByteArray("\x01")), QByteArray("BC"));
}
