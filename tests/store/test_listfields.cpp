/*
 * Checks that the fast reading path for lists gives the same values as decoding whole records. One
 * shared table of cases is encoded into each record type, in some cases with overwritten length
 * bytes, and then read by ListFieldReader and by decodeRecord. The full decode supplies the
 * expected texts, so the table holds inputs only. The last test compares visitRecordFile with
 * RawRecordFile::readAll in the same way, for the records handed over and for the error on a
 * missing file.
 */
#include "testenv.h"

#include "common/ioerror.h"
#include "store/listfields.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/recordvisit.h"
#include "store/stockrecords.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace bovalo;

namespace
{

// One record's list fields: the texts as stored and changes to its bytes after encoding.
struct FieldCase {
    const char *name;
    // Goes into status of the message records; the stock test puts it into TIER_AUS instead.
    int status;
    QString date;
    QString lom;
    // Used by the stock test only; for message records the departure has to come back empty.
    QString departure;
    // Bytes written over the encoded record: offset of the field's length byte from the
    // field's start is 0; -1 leaves the record as encoded.
    int dateLengthByte = -1;
    int lomLengthByte = -1;
};

QList<FieldCase> fieldCases()
{
    // Rows that stop after the departure keep -1 for both length bytes; only the last two rows
    // overwrite them.
    return {
        {"german tag", 1, "05.11.2026", "276000512345678", "01.12.2026"},
        {"typed display form", 0, "31.12.1999", "DE 05 766 00901", ""},
        {"blank ear tag", 3, "01.01.2020", "", "   "},
        {"ear tag of blanks", 0, "01.01.2020", "     ", ""},
        {"invalid ear tag", 1, "01.01.2020", "DE 12-?/x", ""},
        {"code page characters", 1, "01.01.2020", QString::fromUtf8("Ä€ß™ÿ"), QString::fromUtf8("€")},
        {"zero date", 0, "", "276000512345678", ""},
        {"date of zeros", 1, "00.00.0000", "276000512345678", "00.00.0000"},
        {"date in sort order", 1, "2026.11.05", "276000512345678", ""},
        {"full-length texts", 1, "12345678901", "123456789012345678901234", "1234567890"},
        {"status 2", 2, "01.01.2020", "276000512345678", ""},
        {"status 4", 4, "01.01.2020", "276000512345678", ""},
        {"status byte 255", 255, "01.01.2020", "276000512345678", ""},
        {"length bytes beyond the capacity", 1, "05.11.2026", "276000512345678", "", 255, 200},
        {"length bytes of zero", 1, "05.11.2026", "276000512345678", "", 0, 0},
    };
}

// Patches the length byte of a text field of the encoded record.
template <class R> void patchLength(QByteArray &bytes, const char *field, int length)
{
    if (length < 0)
        return;
    for (const Field<R> &f : R::fields()) {
        // A name that matches no field changes nothing and raises no failure, so callers must
        // spell it exactly as in R::fields().
        if (qstrcmp(f.name, field) == 0)
            bytes[f.offset] = static_cast<char>(length);
    }
}

// The fast reader against the full decode of the same bytes, for every case.
template <class R> void expectMessageFieldsAsDecoded(const char *dateName, QString R::*dateField)
{
    // dateName and dateField must denote the same field: the name steers the reader and the
    // patching, the pointer what is filled in and compared.
    const ListFieldReader reader = ListFieldReader::forMessages<R>(dateName);
    EXPECT_EQ(reader.recordSize(), R::recordSize);
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        R record;
        record.status = c.status;
        record.*dateField = c.date;
        record.LOM = c.lom;
        record.MELD_DAT = QStringLiteral("24.12.2026"); // neighbouring fields that must not leak in
        record.errorText = QStringLiteral("Fehler");
        QByteArray bytes = encodeRecord(record);
        patchLength<R>(bytes, dateName, c.dateLengthByte);
        patchLength<R>(bytes, "LOM", c.lomLengthByte);
        // Decoded after the patching, so both readers see the same bytes. With a length byte of
        // 255 the expected text is whatever the decode makes of it, not c.date.
        const R full = decodeRecord<R>(bytes);

        ListFields fields;
        fields.departure.size = 3; // a stale value from an earlier read is cleared
        reader.read(bytes.constData(), fields);
        // The status can be had alone or as part of read(), and both ways have to agree with the
        // decode.
        EXPECT_EQ(reader.status(bytes.constData()), full.status);
        EXPECT_EQ(fields.status, full.status);
        EXPECT_EQ(fields.date.view().toString(), full.*dateField);
        EXPECT_EQ(fields.lom.view().toString(), full.LOM);
        EXPECT_EQ(fields.lom.borrowed(), full.LOM);
        EXPECT_TRUE(fields.departure.view().isEmpty());
    }
}

} // namespace

TEST(ListFields, MessageFieldsAreTheFullDecodesFields)
{
    expectMessageFieldsAsDecoded<GeburtRecord>("GEB_DATR", &GeburtRecord::GEB_DATR);
    expectMessageFieldsAsDecoded<ZugangRecord>("ZUGA_DAT", &ZugangRecord::ZUGA_DAT);
    expectMessageFieldsAsDecoded<AbgangRecord>("ABGA_DAT", &AbgangRecord::ABGA_DAT);
    expectMessageFieldsAsDecoded<TodRecord>("TOD_DAT", &TodRecord::TOD_DAT);
    expectMessageFieldsAsDecoded<SchlachtungRecord>("SCHL_DAT", &SchlachtungRecord::SCHL_DAT);
}

TEST(ListFields, StockFieldsAreTheFullDecodesFields)
{
    const ListFieldReader reader = ListFieldReader::forStock();
    EXPECT_EQ(reader.recordSize(), BestandRecord::recordSize);
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        BestandRecord animal;
        animal.GEB_DATR = c.date;
        animal.LOM = c.lom;
        animal.DAT_AUS = c.departure;
        animal.DAT_EIN = QStringLiteral("24.12.2026");
        animal.LOM_MUTX = QStringLiteral("276000999999999");
        // Filled with the case's status to show that it does not turn up as the status of the list
        // fields, which is 0 for stock even in the row with 255.
        animal.TIER_AUS = c.status;
        QByteArray bytes = encodeRecord(animal);
        patchLength<BestandRecord>(bytes, "GEB_DATR", c.dateLengthByte);
        patchLength<BestandRecord>(bytes, "LOM", c.lomLengthByte);
        const BestandRecord full = decodeRecord<BestandRecord>(bytes);

        ListFields fields;
        reader.read(bytes.constData(), fields);
        EXPECT_EQ(fields.status, 0);
        EXPECT_EQ(fields.date.view().toString(), full.GEB_DATR);
        EXPECT_EQ(fields.lom.view().toString(), full.LOM);
        EXPECT_EQ(fields.departure.view().toString(), full.DAT_AUS);
    }
}

TEST(ListFields, VisitingAFileHandsOverTheRecordsReadAllReads)
{
    test::TestEnv env;
    // More records than one block holds, then a partial record.
    QList<TodRecord> deaths;
    for (int i = 0; i < 500; ++i) {
        TodRecord death;
        death.status = i % 4;
        // Number 42 becomes 276000500000042: every record has its own ear tag, so a skipped,
        // repeated or misplaced record shows in the comparison.
        death.LOM = QStringLiteral("2760005%1").arg(i, 8, 10, QLatin1Char('0'));
        death.TOD_DAT = QStringLiteral("01.02.2003");
        deaths.append(death);
    }
    const QString path = env.path(QStringLiteral("TOD15.DAT"));
    RecordFile<TodRecord>(path).rebuild(deaths);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::Append));
    // One byte short of a whole record, the longest tail that must still be dropped.
    raw.write(encodeRecord(deaths.first()).left(TodRecord::recordSize - 1));
    raw.close();

    const QList<QByteArray> expected = RawRecordFile(path, TodRecord::recordSize).readAll();
    // Fixed to 500 here, because the comparison below would also pass if both readers wrongly
    // returned the tail.
    ASSERT_EQ(expected.size(), 500);
    QList<QByteArray> visited;
    visitRecordFile(path, TodRecord::recordSize, [&](qsizetype number, const char *bytes) {
        // Numbers count from 0 without gaps: before the append, the size of the list is the index
        // of the current record.
        EXPECT_EQ(number, visited.size());
        // QByteArray copies the bytes, so the list does not depend on the pointer after the
        // callback returns.
        visited.append(QByteArray(bytes, TodRecord::recordSize));
    });
    EXPECT_EQ(visited, expected);

    // A missing file fails with readAll's message.
    const QString missing = env.path(QStringLiteral("GEBURT15.DAT"));
    QString readAllMessage;
    try {
        RawRecordFile(missing, GeburtRecord::recordSize).readAll();
    } catch (const IoError &error) {
        readAllMessage = error.message();
    }
    // Makes sure that readAll did throw, so that the comparison below has a real message to go by.
    ASSERT_FALSE(readAllMessage.isEmpty());
    try {
        visitRecordFile(missing, GeburtRecord::recordSize, [](qsizetype, const char *) { FAIL(); });
        FAIL() << "no error";
    } catch (const IoError &error) {
        EXPECT_EQ(error.message(), readAllMessage);
    }
}
