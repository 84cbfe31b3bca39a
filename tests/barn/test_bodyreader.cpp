#include "barn/bodyreader.h"

#include <gtest/gtest.h>

using namespace bovalo::barn;

namespace
{

struct BodyCase {
    const char *name;
    QByteArray body;
    const char *error; // nullptr: an object
};

QByteArray nested(int depth)
{
    return "{\"a\":" + QByteArray(depth - 1, '[') + "1" + QByteArray(depth - 1, ']') + "}";
}

} // namespace

// What the reader takes and what it refuses, with the reason the page shows.
TEST(BodyReader, AcceptsObjectsWithinTheLimitsOnly)
{
    const BodyCase cases[] = {
        {"object", R"({"art":"geburt","id":"abcdefgh"})", nullptr},
        {"empty object", "{}", nullptr},
        {"deepest allowed nesting", nested(maxBodyDepth), nullptr},
        {"one level too deep", nested(maxBodyDepth + 1), "Die Anfrage ist zu tief verschachtelt."},
        {"brackets inside a text do not count", R"({"name":"[[[[[[[[{{{{{{"})", nullptr},
        {"escaped quote keeps the text open", R"({"name":"\"[[[[[[[[[["})", nullptr},
        {"array", "[1,2]", "Die Anfrage ist kein gültiges JSON-Objekt."},
        {"text", "\"x\"", "Die Anfrage ist kein gültiges JSON-Objekt."},
        {"broken", "{\"a\":", "Die Anfrage ist kein gültiges JSON-Objekt."},
        {"empty", "", "Die Anfrage ist kein gültiges JSON-Objekt."},
        {"too large", "{\"a\":\"" + QByteArray(maxBodySize, 'x') + "\"}", "Die Anfrage ist zu groß."},
    };
    for (const BodyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const BodyRead read = readBody(c.body);
        if (c.error) {
            EXPECT_FALSE(read.object.has_value());
            EXPECT_EQ(read.error, QString::fromUtf8(c.error));
        } else {
            EXPECT_TRUE(read.object.has_value());
            EXPECT_TRUE(read.error.isEmpty());
        }
    }
}

TEST(BodyReader, NumbersOutsideTheirRangeOrNoWholeNumberAreNone)
{
    const QJsonObject object = readBody(R"({"a":3,"b":3.5,"c":"3","d":-1,"e":1e300})").object.value();
    EXPECT_EQ(numberOf(object, "a", 0, 4), 3);
    EXPECT_EQ(numberOf(object, "a", 0, 2), std::nullopt);
    EXPECT_EQ(numberOf(object, "b", 0, 4), std::nullopt);
    EXPECT_EQ(numberOf(object, "c", 0, 4), std::nullopt);
    EXPECT_EQ(numberOf(object, "d", 0, 4), std::nullopt);
    EXPECT_EQ(numberOf(object, "e", 0, 4), std::nullopt);
    EXPECT_EQ(numberOf(object, "missing", 0, 4), std::nullopt);
    EXPECT_EQ(textOf(readBody(R"({"t":"abcdef"})").object.value(), "t", 3), "abc");
    EXPECT_EQ(textOf(object, "a", 3), QString());
}
