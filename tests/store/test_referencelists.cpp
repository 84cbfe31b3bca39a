#include "testenv.h"

#include "common/ioerror.h"
#include "store/recordfile.h"
#include "store/referencelists.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace bovalo;

namespace
{

// Overwrites bytes in place, as a hex editor would.
void put(QByteArray &record, int offset, const QByteArray &bytes)
{
    ASSERT_LE(offset + bytes.size(), record.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

QByteArray breedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "Rasse " + QByteArray::number(i) + "\r\n";
    return text;
}

QString shippedFile(const char *name)
{
    return QStringLiteral(BOVALO_DATA_DIR "/") + QString::fromLatin1(name);
}

} // namespace

TEST(BreedList, ThirtyLinesGiveThirtyCodes)
{
    test::TestEnv env;
    const BreedList list = BreedList::load(env.writeFile(QStringLiteral("rassen.dat"), breedLines(30)));
    EXPECT_EQ(list.entries().size(), 99);
    EXPECT_EQ(list.breedName(1), QStringLiteral("Rasse 1"));
    EXPECT_EQ(list.breedName(30), QStringLiteral("Rasse 30"));
    EXPECT_EQ(list.breedName(31), QString());
    EXPECT_EQ(list.breedName(99), QString());
    EXPECT_EQ(list.breedCode(QStringLiteral("Rasse 7")), QStringLiteral("07"));
    EXPECT_EQ(list.breedCode(QStringLiteral("Rasse 12")), QStringLiteral("12"));
}

TEST(BreedList, LookupsOutsideTheTable)
{
    test::TestEnv env;
    const BreedList list = BreedList::load(env.writeFile(QStringLiteral("rassen.dat"), breedLines(5)));
    EXPECT_EQ(list.breedName(0), QString());
    EXPECT_EQ(list.breedName(100), QString());
    EXPECT_EQ(list.breedName(-1), QString());
    EXPECT_EQ(list.breedCode(QStringLiteral("Auerochse")), QString());
    EXPECT_EQ(list.breedCode(QStringLiteral("rasse 1")), QString()); // exact comparison
    EXPECT_EQ(list.breedCode(QString()), QString());                 // the empty entries have no code
}

TEST(BreedList, LastEqualEntryWinsAndEmptyLinesStayEmpty)
{
    test::TestEnv env;
    const BreedList list =
        BreedList::load(env.writeFile(QStringLiteral("rassen.dat"), "Fleckvieh\n\nGelbvieh\nFleckvieh\n"));
    EXPECT_EQ(list.breedCode(QStringLiteral("Fleckvieh")), QStringLiteral("04"));
    EXPECT_EQ(list.breedName(2), QString());
    EXPECT_EQ(list.breedName(3), QStringLiteral("Gelbvieh"));
}

TEST(BreedList, LongLinesCutExtraLinesIgnoredWindows1252Decoded)
{
    test::TestEnv env;
    QByteArray text = "Hinterw\xE4lder\r\n" + QByteArray(45, 'L') + "\r\n" + breedLines(120);
    const BreedList list = BreedList::load(env.writeFile(QStringLiteral("rassen.dat"), text));
    EXPECT_EQ(list.breedName(1), QStringLiteral("Hinterwälder"));
    EXPECT_EQ(list.breedName(2), QString(40, QLatin1Char('L')));
    EXPECT_EQ(list.breedName(99), QStringLiteral("Rasse 97"));
    EXPECT_EQ(list.entries().size(), 99);
    EXPECT_EQ(list.breedCode(QStringLiteral("Rasse 98")), QString());
}

TEST(BreedList, TableOverEntriesHeldElsewhere)
{
    const BreedList list =
        BreedList::fromEntries({QStringLiteral("Jersey"), QString(), QStringLiteral("Jersey")});
    EXPECT_EQ(list.entries().size(), 99);
    EXPECT_EQ(list.breedCode(QStringLiteral("Jersey")), QStringLiteral("03"));
    EXPECT_EQ(list.breedName(1), QStringLiteral("Jersey"));
    EXPECT_EQ(list.breedName(4), QString());
}

TEST(BreedList, MissingFileRaisesTheIoError)
{
    test::TestEnv env;
    EXPECT_THROW(BreedList::load(env.path(QStringLiteral("rassen.dat"))), IoError);
}

TEST(CountryList, NamesByNumericCode)
{
    test::TestEnv env;
    const QString path =
        env.writeFile(QStringLiteral("laender.dat"),
                      "040  \xD6sterreich                              \r\n"
                      "276  Deutschland                             \r\n"
                      "840  Vereinigte Staaten                      \r\n"
                      "756  Alt                                     \r\n"
                      "756  Schweiz                                 \r\n"
                      "528  Niederlande                             Rest hinter Zeichen 45\r\n"
                      "xyz  Keine Zahl\r\n"
                      "\r\n");
    EXPECT_EQ(countryName(path, 276), QStringLiteral("Deutschland"));
    EXPECT_EQ(countryName(path, 40), QStringLiteral("Österreich"));
    EXPECT_EQ(countryName(path, 840), QStringLiteral("VereinigteStaaten")); // every blank removed
    EXPECT_EQ(countryName(path, 756), QStringLiteral("Schweiz"));           // the last line wins
    EXPECT_EQ(countryName(path, 528), QStringLiteral("Niederlande"));
    EXPECT_EQ(countryName(path, 250), QString());
    EXPECT_EQ(countryName(path, 0), QString());
}

TEST(CountryList, MissingFileRaisesTheIoError)
{
    test::TestEnv env;
    EXPECT_THROW(countryName(env.path(QStringLiteral("laender.dat")), 276), IoError);
}

TEST(NameList, NamesOfferedForEachMode)
{
    const auto name = [](int kind, int number, const char *text) {
        NamenRecord r;
        r.listKind = kind;
        r.nameNumber = number;
        r.name = QString::fromUtf8(text);
        return r;
    };
    const QList<NamenRecord> all = {name(1, 1, "Anke"), name(3, 1, "Adele"), name(1, 2, "Berta"),
                                    name(3, 2, "Bärbel"), name(2, 1, "Andere")};
    const auto names = [&all](int mode) {
        QStringList texts;
        for (const NamenRecord &r : namesForMode(all, mode))
            texts.append(r.name);
        return texts.join(QLatin1Char(','));
    };
    struct Case {
        int mode;
        const char *expected;
    };
    for (const Case &c : {Case{1, "Anke,Adele,Berta,Bärbel,Andere"}, Case{2, "Anke,Berta"},
                          Case{3, "Adele,Bärbel"}, Case{0, ""}, Case{-1, ""}, Case{4, ""}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(names(c.mode), QString::fromUtf8(c.expected));
    }
}

TEST(NameList, LoadsRecordsWrittenByteByByte)
{
    test::TestEnv env;
    QByteArray first(24, '\0');
    first[0] = 3;
    put(first, 4, QByteArray("\x2A\x01\x00\x00", 4)); // 298
    put(first, 8,
        QByteArray("\x08"
                   "K\xE4thchen"));
    QByteArray second(24, '\0');
    second[0] = 1;
    second[4] = 5;
    put(second, 8,
        QByteArray("\x04"
                   "Emma"));
    const QString path = env.writeFile(QStringLiteral("namen.dat"), first + second + QByteArray(10, 'x'));

    const QList<NamenRecord> kind3 = loadNames(path, 3);
    ASSERT_EQ(kind3.size(), 1);
    EXPECT_EQ(kind3.at(0).nameNumber, 298);
    EXPECT_EQ(kind3.at(0).name, QStringLiteral("Käthchen"));
    EXPECT_EQ(loadNames(path, 1).size(), 2);
    EXPECT_THROW(loadNames(env.path(QStringLiteral("fehlt.dat")), 1), IoError);
}

// The lists shipped with the program.
TEST(ShippedLists, BreedListHasTheRegistersCodes)
{
    const BreedList list = BreedList::load(shippedFile("rassen.dat"));
    struct Case {
        int code;
        const char *name;
    };
    for (const Case &c :
         {Case{1, "Holstein-Schwarzbunt"}, Case{2, "Holstein-Rotbunt"},
          Case{6, "Rotvieh alter Angler Zuchtrichtung"}, Case{7, ""}, Case{8, ""}, Case{9, "Rotbunt DN"},
          Case{10, "DSN"}, Case{11, "Fleckvieh"}, Case{14, "Hinterwälder"}, Case{23, "Weißblaue Belgier"},
          Case{24, "Blonde d'Aquitaine"}, Case{26, "Salers"}}) {
        EXPECT_EQ(list.breedName(c.code), QString::fromUtf8(c.name)) << c.code;
    }
    EXPECT_EQ(list.breedCode(QStringLiteral("Fleckvieh")), QStringLiteral("11"));
    QFile file(shippedFile("rassen.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_LE(file.readAll().count('\n'), 99);
}

TEST(ShippedLists, CountryListInItsFileFormat)
{
    const QString path = shippedFile("laender.dat");
    EXPECT_EQ(countryName(path, 276), QStringLiteral("Deutschland"));
    EXPECT_EQ(countryName(path, 40), QStringLiteral("Österreich"));
    EXPECT_EQ(countryName(path, 756), QStringLiteral("Schweiz"));
    EXPECT_EQ(countryName(path, 826), QStringLiteral("Großbritannien"));
    EXPECT_EQ(countryName(path, 792), QStringLiteral("Türkei"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QByteArray> codes;
    int lines = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        ++lines;
        ASSERT_TRUE(line.endsWith("\r\n")) << line.constData();
        EXPECT_EQ(line.size(), 47) << line.constData(); // code, two blanks, name padded to 40
        const QByteArray code = line.left(3);
        EXPECT_EQ(code.toInt() > 0 && code.size() == 3, true) << line.constData();
        EXPECT_EQ(line.mid(3, 2), QByteArray("  "));
        EXPECT_FALSE(codes.contains(code)) << line.constData();
        codes.insert(code);
    }
    EXPECT_GE(lines, 40);
}

TEST(ShippedLists, NameListHasBothLists)
{
    const QString path = shippedFile("namen.dat");
    EXPECT_EQ(QFile(path).size() % 24, 0);
    const QList<NamenRecord> all = RecordFile<NamenRecord>(path).readAll();
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        QSet<int> numbers;
        int count = 0;
        for (const NamenRecord &r : all) {
            if (r.listKind != kind)
                continue;
            ++count;
            EXPECT_FALSE(r.name.isEmpty());
            EXPECT_FALSE(numbers.contains(r.nameNumber)) << r.nameNumber;
            numbers.insert(r.nameNumber);
        }
        EXPECT_GE(count, 24);
    }
    EXPECT_EQ(namesForMode(all, 2).size() + namesForMode(all, 3).size(), all.size());
}
