// Every message kind the whole way: the open message, its batch line, the substitute register, the
// takeover into the archive, the card, the export and the import. A field the kind's description
// forgets anywhere fails its kind's row.

#include "csvtext.h"
#include "exchangefixture.h"
#include "runhelpers.h"

#include "common/cp1252.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "exchange/batchrun.h"
#include "printing/cards.h"
#include "store/csvtable.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "transfer/export.h"
#include "transfer/import.h"

#include <QBuffer>

#include <variant>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

struct Row {
    MessageKind kind;
    QString farm;
    int farmKind;
    QString pin;
    std::variant<GeburtRecord, AbgangRecord, ZugangRecord, TodRecord, SchlachtungRecord> record;
};

// Every field filled with a value other than its default, as the entry dialogs store them.
GeburtRecord birth()
{
    GeburtRecord r;
    r.LOM = QStringLiteral("276000576609001");
    r.LOM_MUT = kCow;
    r.GEB_DATR = QStringLiteral("10.12.2026");
    r.RASSE = QStringLiteral("02");
    r.GESCHL_R = 2;
    r.GEB_VERL = 3;
    r.VERBLEIB = 5;
    r.MEHRLING = 1;
    r.ET_KALB = 1;
    r.TIERNAME = QStringLiteral("Berta");
    return r;
}
template <class R> R movement(const QString &lom, const char *date)
{
    R r;
    r.LOM = lom;
    r.*(fieldNamed<R>(messageKindInfo(kindOfRecord<R>).dateField)->text) = QString::fromLatin1(date);
    return r;
}
TodRecord death()
{
    TodRecord r = movement<TodRecord>(kDutch, "12.12.2026");
    r.TOD_ART = 3;
    return r;
}
SchlachtungRecord slaughter()
{
    SchlachtungRecord r = movement<SchlachtungRecord>(kCow, "10.12.2026");
    r.SCHL_NR = QStringLiteral("4712");
    r.SCHL_GEW = QStringLiteral("301.5");
    r.SCHL_LEB = QStringLiteral("480.0");
    r.SCHL_KAT = 6;
    return r;
}

// A field's value as text, for comparing and for an import file's cell.
template <class R> QString valueOf(const R &record, const MessageField &field)
{
    const Field<R> *f = fieldNamed<R>(field.name);
    if (f->number)
        return QString::number(record.*(f->number));
    const QString text = record.*(f->text);
    return field.form == FieldForm::Spaceless ? delspaces(text) : text;
}

class RoundTrip : public ExchangeFixture, public ::testing::WithParamInterface<Row>
{
protected:
    ClientProcess process;
    NoDialUpMonitor monitor;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        const Row &row = GetParam();
        makeInstallation(row.farm, row.farmKind, 1, row.pin);
        installClient();
    }

    void send()
    {
        BatchRun run(state, process, monitor);
        run.setPollInterval(100);
        run.begin();
        ASSERT_TRUE(run.launch(run.knownPin().value_or(QString()))) << run.failureMessage().toStdString();
        ASSERT_TRUE(waitForEnd(run));
        ASSERT_EQ(run.state(), BatchRun::State::Succeeded) << run.failureMessage().toStdString();
        const BatchRun::Acceptance done = run.accept();
        ASSERT_EQ(done.report.accepted.size(), 1) << done.report.refused.join('\n').toStdString();
    }
};

const Row rows[] = {
    {MessageKind::Birth, kFarm, 0, kPin, birth()},
    {MessageKind::Departure, kFarm, 0, kPin, movement<AbgangRecord>(kCow, "12.12.2026")},
    {MessageKind::Arrival, kFarm, 0, kPin,
     movement<ZugangRecord>(QStringLiteral("276000576600300"), "11.12.2026")},
    {MessageKind::Death, kFarm, 0, kPin, death()},
    {MessageKind::Slaughter, kAbattoir, 2, QStringLiteral("475869"), slaughter()},
};

} // namespace

TEST_P(RoundTrip, EveryFieldComesBackFromTheRegisterTheCardTheExportAndTheImport)
{
    const Row &row = GetParam();
    const MessageKindInfo &info = messageKindInfo(row.kind);
    std::visit(
        [&](const auto &sent) {
            using R = std::decay_t<decltype(sent)>;
            ASSERT_EQ(kindOfRecord<R>, row.kind);
            add(info.openFile, sent);
            send();
            if (HasFatalFailure())
                return;

            // The register's copy holds the message with every field as it was sent.
            EXPECT_TRUE(records<R>(info.openFile).isEmpty());
            const QList<R> archive = records<R>(info.archiveFile);
            const auto held = std::find_if(archive.cbegin(), archive.cend(), [&](const R &r) {
                return r.LOM == sent.LOM && eventDate(r) == eventDate(sent);
            });
            ASSERT_NE(held, archive.cend());
            EXPECT_EQ(held->status, StatusKnown);
            for (const MessageField &field : info.fields) {
                if ((field.uses & Sent) && field.form != FieldForm::NameNumber) {
                    EXPECT_EQ(valueOf(*held, field), valueOf(sent, field)) << field.name;
                }
            }

            // The card and the export name the animal and the day.
            const Card card = cardOf(*held, CardSources{});
            EXPECT_EQ(card.earTag, lomdisplay(sent.LOM, "DE", true));
            EXPECT_TRUE(card.texts.contains(eventDate(sent))) << card.texts.join('|').toStdString();
            QList<QByteArray> raw;
            for (const R &r : archive)
                raw.append(encodeRecords(QList<R>{r}));
            const QString exported = cp1252::decode(exportContent(row.kind, raw));
            EXPECT_TRUE(
                exported.contains(lomdisplay(sent.LOM, "DE", true) + QLatin1Char(';') + eventDate(sent)))
                << exported.toStdString();

            // Another herd program's file with the imported fields gives back the same message.
            if constexpr (!std::is_same_v<R, SchlachtungRecord>) {
                ASSERT_TRUE(info.importFile);
                QStringList names;
                QStringList values;
                for (const MessageField &field : info.fields) {
                    if (!(field.uses & Imported))
                        continue;
                    names << QString::fromLatin1(field.name);
                    values << (field.form == FieldForm::EarTag ? lomdisplay(valueOf(sent, field), "DE", true)
                                                               : valueOf(sent, field));
                }
                const QByteArray file = cp1252::encode(names.join(';') + QStringLiteral("\r\n") +
                                                       values.join(';') + QStringLiteral("\r\n"));
                const ImportRecord imported = importRecord(row.kind, tableOf(file), 0);
                ASSERT_TRUE(std::holds_alternative<R>(imported));
                for (const MessageField &field : info.fields) {
                    if (field.uses & Imported) {
                        EXPECT_EQ(valueOf(std::get<R>(imported), field), valueOf(sent, field)) << field.name;
                    }
                }
            } else {
                EXPECT_EQ(info.importFile, nullptr) << "slaughters are not imported";
            }
        },
        row.record);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RoundTrip, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return std::string(messageKindInfo(info.param.kind).toolName);
                         });
