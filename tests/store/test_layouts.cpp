#include "layouttable.h"
#include "testenv.h"

#include "common/cp1252.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/recordtypes.h"
#include "store/referencelists.h"
#include "store/stockrecords.h"

#include <QMap>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::LayoutRow;
using bovalo::test::layoutRows;
using bovalo::test::recordSizes;

namespace
{

// Overwrites bytes in place, as a hex editor would.
void put(QByteArray &record, int offset, const QByteArray &bytes)
{
    ASSERT_LE(offset + bytes.size(), record.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

QList<LayoutRow> rowsOf(const QString &record)
{
    QList<LayoutRow> rows;
    for (const LayoutRow &row : layoutRows) {
        if (record == QLatin1String(row.record))
            rows.append(row);
    }
    return rows;
}

QString typeText(FieldKind kind, int size)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::RawText:
        return QStringLiteral("string[%1]").arg(size - 1);
    case FieldKind::Byte:
        return QStringLiteral("byte");
    case FieldKind::Int8:
        return QStringLiteral("int8");
    case FieldKind::Int16:
        return QStringLiteral("int16");
    case FieldKind::Int32:
        return QStringLiteral("int32");
    }
    return {};
}

int sizeOfType(const QString &type)
{
    if (type.startsWith(QLatin1String("string[")))
        return type.mid(7, type.size() - 8).toInt() + 1;
    static const QMap<QString, int> sizes = {{QStringLiteral("byte"), 1},
                                             {QStringLiteral("int8"), 1},
                                             {QStringLiteral("int16"), 2},
                                             {QStringLiteral("int32"), 4}};
    return sizes.value(type, -1);
}

qint64 readNumber(const QByteArray &bytes, int offset, const QString &type)
{
    const char *at = bytes.constData() + offset;
    if (type == QLatin1String("byte"))
        return static_cast<unsigned char>(at[0]);
    if (type == QLatin1String("int8"))
        return static_cast<signed char>(at[0]);
    if (type == QLatin1String("int16"))
        return qFromLittleEndian<qint16>(at);
    return qFromLittleEndian<qint32>(at);
}

} // namespace

// The typed-in tables themselves: each record's rows cover its bytes without gap or overlap,
// and every size agrees with its type.
TEST(LayoutTables, RowsCoverEachRecordExactly)
{
    for (const auto &[record, size] : recordSizes) {
        SCOPED_TRACE(record);
        int next = 0;
        for (const LayoutRow &row : rowsOf(QString::fromLatin1(record))) {
            SCOPED_TRACE(row.field);
            EXPECT_EQ(row.offset, next);
            if (QLatin1String(row.type) != QLatin1String("-")) {
                EXPECT_EQ(row.size, sizeOfType(QString::fromLatin1(row.type)));
            }
            next = row.offset + row.size;
        }
        EXPECT_EQ(next, size);
    }
}

// Every field of the code's layouts against the tables: name, offset, size and type, in order.
TEST(LayoutTables, CodeLayoutsMatchTheTables)
{
    ASSERT_EQ(recordTypes().size(), static_cast<qsizetype>(std::size(recordSizes)));
    for (const auto &[record, size] : recordSizes) {
        SCOPED_TRACE(record);
        const RecordType *type = recordTypeByName(QString::fromLatin1(record));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->recordSize, size);
        QStringList expected;
        for (const LayoutRow &row : rowsOf(type->recordName)) {
            if (QLatin1String(row.type) != QLatin1String("-"))
                expected.append(QStringLiteral("%1 @%2 +%3 %4")
                                    .arg(row.field)
                                    .arg(row.offset)
                                    .arg(row.size)
                                    .arg(row.type));
        }
        QStringList actual;
        for (const FieldInfo &f : type->fields)
            actual.append(QStringLiteral("%1 @%2 +%3 %4")
                              .arg(f.name)
                              .arg(f.offset)
                              .arg(f.size)
                              .arg(typeText(f.kind, f.size)));
        EXPECT_EQ(actual, expected);
    }
}

TEST(LayoutTables, RecordSizeConstants)
{
    EXPECT_EQ(GeburtRecord::recordSize, 342);
    EXPECT_EQ(ZugangRecord::recordSize, 316);
    EXPECT_EQ(AbgangRecord::recordSize, 318);
    EXPECT_EQ(TodRecord::recordSize, 316);
    EXPECT_EQ(SchlachtungRecord::recordSize, 378);
    EXPECT_EQ(BestandRecord::recordSize, 224);
    EXPECT_EQ(VorbesitzerRecord::recordSize, 401);
    EXPECT_EQ(NachbesitzerRecord::recordSize, 380);
    EXPECT_EQ(VerbleibRecord::recordSize, 242);
    EXPECT_EQ(LomSerieRecord::recordSize, 154);
    EXPECT_EQ(GruppeRecord::recordSize, 42);
    EXPECT_EQ(BetriebRecord::recordSize, 400);
    EXPECT_EQ(SetupRecord::recordSize, 384);
    EXPECT_EQ(NamenRecord::recordSize, 24);
}

// Each record type written with a different value in every field (texts at full width, numbers
// negative or above 127 where the type allows): every value lies at the table's offset, reserved
// bytes are zero, and reading the bytes back gives the same record.
template <class R> struct RecordName;
#define BOVALO_RECORD_NAME(R)                                                                                \
    template <> struct RecordName<R> {                                                                       \
        static constexpr const char *value = #R;                                                             \
    }
BOVALO_RECORD_NAME(GeburtRecord);
BOVALO_RECORD_NAME(ZugangRecord);
BOVALO_RECORD_NAME(AbgangRecord);
BOVALO_RECORD_NAME(TodRecord);
BOVALO_RECORD_NAME(SchlachtungRecord);
BOVALO_RECORD_NAME(BestandRecord);
BOVALO_RECORD_NAME(VorbesitzerRecord);
BOVALO_RECORD_NAME(NachbesitzerRecord);
BOVALO_RECORD_NAME(VerbleibRecord);
BOVALO_RECORD_NAME(LomSerieRecord);
BOVALO_RECORD_NAME(GruppeRecord);
BOVALO_RECORD_NAME(BetriebRecord);
BOVALO_RECORD_NAME(SetupRecord);
BOVALO_RECORD_NAME(NamenRecord);

template <class R> class RecordBytes : public ::testing::Test
{
};
using AllRecords = ::testing::Types<GeburtRecord, ZugangRecord, AbgangRecord, TodRecord, SchlachtungRecord,
                                    BestandRecord, VorbesitzerRecord, NachbesitzerRecord, VerbleibRecord,
                                    LomSerieRecord, GruppeRecord, BetriebRecord, SetupRecord, NamenRecord>;
TYPED_TEST_SUITE(RecordBytes, AllRecords);

TYPED_TEST(RecordBytes, EmptyRecordIsAllZero)
{
    EXPECT_EQ(encodeRecord(TypeParam()), QByteArray(TypeParam::recordSize, '\0'));
}

TYPED_TEST(RecordBytes, EveryFieldAtItsTableOffset)
{
    using R = TypeParam;
    R record;
    QMap<QString, QByteArray> texts; // expected stored bytes of each text field
    QMap<QString, qint64> numbers;
    int i = 0;
    for (const Field<R> &f : R::fields()) {
        const QString name = QString::fromLatin1(f.name);
        const int capacity = f.size - 1;
        switch (f.kind) {
        case FieldKind::Text: {
            const QString value =
                (QStringLiteral("%1ä").arg(i) + QStringLiteral("Zx9").repeated(40)).left(capacity);
            record.*(f.text) = value;
            texts[name] = cp1252::encode(value);
            break;
        }
        case FieldKind::RawText: {
            QByteArray value;
            for (int j = 0; j < capacity; ++j)
                value.append(static_cast<char>(0x80 + i + j));
            record.*(f.raw) = value;
            texts[name] = value;
            break;
        }
        case FieldKind::Byte:
            numbers[name] = 200 + i;
            break;
        case FieldKind::Int8:
            numbers[name] = -100 + i;
            break;
        case FieldKind::Int16:
            numbers[name] = -300 - i;
            break;
        case FieldKind::Int32:
            numbers[name] = 0x01020304 + i;
            break;
        }
        if (numbers.contains(name))
            record.*(f.number) = static_cast<int>(numbers[name]);
        ++i;
    }

    const QByteArray bytes = encodeRecord(record);
    ASSERT_EQ(bytes.size(), R::recordSize);
    const QList<LayoutRow> rows = rowsOf(QString::fromLatin1(RecordName<R>::value));
    ASSERT_FALSE(rows.isEmpty());
    for (const LayoutRow &row : rows) {
        const QString type = QString::fromLatin1(row.type);
        const QString field = QString::fromLatin1(row.field);
        SCOPED_TRACE(QStringLiteral("%1 at %2")
                         .arg(field.isEmpty() ? QStringLiteral("reserved") : field)
                         .arg(row.offset)
                         .toStdString());
        const QByteArray area = bytes.mid(row.offset, row.size);
        if (type == QLatin1String("-")) {
            EXPECT_EQ(area, QByteArray(row.size, '\0'));
        } else if (type.startsWith(QLatin1String("string"))) {
            ASSERT_TRUE(texts.contains(field));
            const QByteArray expected = texts[field];
            EXPECT_EQ(static_cast<unsigned char>(area.at(0)), expected.size());
            EXPECT_EQ(area.mid(1, expected.size()), expected);
            EXPECT_EQ(area.mid(1 + expected.size()), QByteArray(row.size - 1 - expected.size(), '\0'));
        } else {
            ASSERT_TRUE(numbers.contains(field));
            EXPECT_EQ(readNumber(bytes, row.offset, type), numbers[field]);
        }
    }

    EXPECT_EQ(fieldTexts(decodeRecord<R>(bytes)), fieldTexts(record));
}

TEST(MovementBytes, DepartureHasTwoMoreBytesThanArrival)
{
    AbgangRecord abgang;
    abgang.ABGA_DAT = QStringLiteral("01.02.2026");
    abgang.sendDate = QStringLiteral("03.02.2026");
    abgang.errorText = QStringLiteral("Fehler");
    const QByteArray a = encodeRecord(abgang);
    EXPECT_EQ(a.mid(33, 11), QByteArray("\x0A"
                                        "01.02.2026"));
    EXPECT_EQ(a.mid(44, 2), QByteArray(2, '\0'));
    EXPECT_EQ(a.mid(46, 11), QByteArray("\x0A"
                                        "03.02.2026"));
    EXPECT_EQ(a.mid(67, 7), QByteArray("\x06"
                                       "Fehler"));

    ZugangRecord zugang;
    zugang.sendDate = abgang.sendDate;
    zugang.errorText = abgang.errorText;
    const QByteArray z = encodeRecord(zugang);
    EXPECT_EQ(z.mid(44, 11), QByteArray("\x0A"
                                        "03.02.2026"));
    EXPECT_EQ(z.mid(65, 7), QByteArray("\x06"
                                       "Fehler"));
}

TEST(MovementBytes, OverlongTextsAreCutToTheFieldWidth)
{
    GeburtRecord geburt;
    geburt.TIERNAME = QStringLiteral("Abcdefghij").repeated(4) + QStringLiteral("Überz"); // 45 characters
    geburt.errorText = QString(100, QLatin1Char('e'));
    geburt.RASSE = QStringLiteral("123");
    const QByteArray bytes = encodeRecord(geburt);
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(172)), 40);
    EXPECT_EQ(bytes.mid(173, 40), QByteArray("Abcdefghij").repeated(4));
    EXPECT_EQ(bytes.at(213), '\0'); // the next field is untouched
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(91)), 80);
    EXPECT_EQ(bytes.mid(65, 3), QByteArray("\x02"
                                           "12"));
    const GeburtRecord back = decodeRecord<GeburtRecord>(bytes);
    EXPECT_EQ(back.TIERNAME, QStringLiteral("Abcdefghij").repeated(4));
    EXPECT_EQ(back.errorText.size(), 80);
    EXPECT_EQ(back.RASSE, QStringLiteral("12"));
}

TEST(MovementBytes, ShortTextLeavesUnusedBytesZeroAndUmlautsInWindows1252)
{
    GeburtRecord geburt;
    geburt.TIERNAME = QStringLiteral("Bärbel");
    geburt.LOM = QStringLiteral("276");
    const QByteArray bytes = encodeRecord(geburt);
    EXPECT_EQ(bytes.mid(172, 7), QByteArray("\x06"
                                            "B\xE4rbel"));
    EXPECT_EQ(bytes.mid(179, 34), QByteArray(34, '\0'));
    EXPECT_EQ(bytes.mid(12, 4), QByteArray("\x03"
                                           "276"));
    EXPECT_EQ(bytes.mid(16, 17), QByteArray(17, '\0'));
}

TEST(FarmBytes, SignedNumbersLittleEndian)
{
    BetriebRecord betrieb;
    betrieb.isDefault = -1;
    betrieb.folderId = 127;
    betrieb.nameMode = -1;
    const QByteArray bytes = encodeRecord(betrieb);
    EXPECT_EQ(bytes.mid(56, 2), QByteArray("\xFF\xFF", 2));
    EXPECT_EQ(bytes.at(54), '\x7F');
    EXPECT_EQ(bytes.mid(394, 2), QByteArray("\xFF\xFF", 2));

    SchlachtungRecord schlachtung;
    schlachtung.SCHL_KAT = 0x0107;
    EXPECT_EQ(encodeRecord(schlachtung).mid(92, 2), QByteArray("\x07\x01", 2));
}

// Files written byte by byte, as another program would leave them, read through the record files.
TEST(ReadBytes, BirthFileWrittenByteByByte)
{
    test::TestEnv env;
    QByteArray rec(342, '\0');
    rec[0] = 3;
    put(rec, 1,
        QByteArray("\x0A"
                   "15.12.2026"));
    put(rec, 12,
        QByteArray("\x0F"
                   "276000912345678"));
    put(rec, 65,
        QByteArray("\x02"
                   "01"));
    rec[68] = 1;
    rec[69] = 2;
    put(rec, 91,
        QByteArray("\x0C"
                   "Tier unbek.!"));
    put(rec, 172,
        QByteArray("\x05"
                   "K\xE4the"));
    put(rec, 213,
        QByteArray("\x02"
                   "20"));
    put(rec, 336, QByteArray("\x03\x00\x09\x00\x01\x00", 6));
    // garbage in the reserved block and behind a short text is ignored
    put(rec, 254, QByteArray("\xDE\xAD\xBE\xEF"));
    rec[60] = 'X';
    const QString path = env.writeFile(QStringLiteral("GEBURT14.DAT"), QByteArray(342, '\0') + rec);

    const QList<GeburtRecord> records = RecordFile<GeburtRecord>(path).readAll();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).status, 0);
    EXPECT_EQ(records.at(0).LOM, QString());
    const GeburtRecord &g = records.at(1);
    EXPECT_EQ(g.status, 3);
    EXPECT_EQ(g.MELD_DAT, QStringLiteral("15.12.2026"));
    EXPECT_EQ(g.LOM, QStringLiteral("276000912345678"));
    EXPECT_EQ(g.GEB_DATR, QString());
    EXPECT_EQ(g.RASSE, QStringLiteral("01"));
    EXPECT_EQ(g.MEHRLING, 1);
    EXPECT_EQ(g.GESCHL_R, 2);
    EXPECT_EQ(g.errorText, QStringLiteral("Tier unbek.!"));
    EXPECT_EQ(g.TIERNAME, QStringLiteral("Käthe"));
    EXPECT_EQ(g.TIERNAMENR, QStringLiteral("20"));
    EXPECT_EQ(g.GEB_VERL, 3);
    EXPECT_EQ(g.VERBLEIB, 9);
    EXPECT_EQ(g.ET_KALB, 1);
}

TEST(ReadBytes, StockAndFarmRecordsWrittenByteByByte)
{
    test::TestEnv env;
    QByteArray stock(224, '\0');
    put(stock, 32,
        QByteArray("\x02"
                   "07"));
    put(stock, 80, QByteArray("\x14\x01\x00\x00", 4)); // 276
    stock[84] = 99;
    stock[112] = 62;
    put(stock, 113,
        QByteArray("\x0A"
                   "01.01.2026"));
    const BestandRecord b =
        RecordFile<BestandRecord>(env.writeFile(QStringLiteral("BESTAND14.DAT"), stock)).read(0);
    EXPECT_EQ(b.RASSE, QStringLiteral("07"));
    EXPECT_EQ(b.LAND_URS, 276);
    EXPECT_EQ(b.TIER_EIN, 99);
    EXPECT_EQ(b.TIER_AUS, 62);
    EXPECT_EQ(b.DAT_AUS, QStringLiteral("01.01.2026"));

    QByteArray farm(400, '\0');
    put(farm, 0,
        QByteArray("\x0F"
                   "01 234 567 8901"));
    put(farm, 47, QByteArray("\x03\x91\xF2\x05", 4));
    farm[54] = '\x80';
    farm[55] = 2;
    put(farm, 56, QByteArray("\x01\x00", 2));
    put(farm, 58,
        QByteArray("\x0A"
                   "Hof M\xFCller"));
    put(farm, 394, QByteArray("\xFF\xFF", 2));
    const BetriebRecord f =
        RecordFile<BetriebRecord>(env.writeFile(QStringLiteral("BETRIEBE.DAT"), farm)).read(0);
    EXPECT_EQ(f.BNR15, QStringLiteral("01 234 567 8901"));
    EXPECT_EQ(f.legacyPin, QByteArray("\x91\xF2\x05", 3));
    EXPECT_EQ(f.folderId, -128);
    EXPECT_EQ(f.farmKind, 2);
    EXPECT_EQ(f.isDefault, 1);
    EXPECT_EQ(f.NAME, QStringLiteral("Hof Müller"));
    EXPECT_EQ(f.nameMode, -1);
}

TEST(ReadBytes, LengthByteBeyondTheFieldIsLimitedToItsWidth)
{
    QByteArray bytes(42, '\0');
    put(bytes, 0,
        QByteArray("\xFF"
                   "ABCDEFGHIJKLMNOPQRSTUV"));
    const GruppeRecord g = decodeRecord<GruppeRecord>(bytes);
    EXPECT_EQ(g.groupName, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}
