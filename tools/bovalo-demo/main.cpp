// Lays out the demo installation's farms and messages for scripts/run. The register's own copy of
// the demo farm (archive, stock register, holders) is not written here: scripts/run fetches it from
// the training register with "bovalo-tool sync", so it agrees with the register by construction.
//
//   bovalo-demo farms DIR     the two demo farms in DIR/DATEN/BETRIEBE.DAT (with the PIN of the
//                             demo farm stored) and a birth the register will refuse
//   bovalo-demo messages DIR  pending messages of each kind a farm reports, and two groups,
//                             of animals the stock register holds
#include "admin/farms.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "entry/stocklookup.h"
#include "platform/settings.h"
#include "store/appstate.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace bovalo;

namespace
{

AppState demoFarm(const QString &folder)
{
    AppState state;
    state.appFolder = QDir(folder).absolutePath();
    state.batchDir = state.appFolder + QStringLiteral("/Client/HitBatch");
    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    if (farms.isEmpty())
        throw IoError(QStringLiteral("%1: no demo farms").arg(state.farmListPath()));
    state.takeFarm(farms.first());
    state.openFarmFiles();
    return state;
}

void writeFarms(const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/DATEN"));
    const QString data = QDir(folder).absolutePath() + QStringLiteral("/DATEN");
    struct Demo {
        const char *number, *name, *street, *pin;
    } demos[] = {
        {"05 766 012 3456", "Hof Sonnenwiese", "Dorfstraße 12", "135790"},
        {"05 766 012 3457", "Jungviehhof Sonnenwiese", "Feldweg 3", ""},
    };
    for (const Demo &demo : demos) {
        FarmInput input;
        input.farmNumber = QString::fromUtf8(demo.number);
        input.name = QString::fromUtf8(demo.name);
        input.address1 = QStringLiteral("Familie Brinkmann");
        input.address2 = QString::fromUtf8(demo.street);
        input.postcode = QStringLiteral("48683");
        input.town = QStringLiteral("Ahaus-Wessum");
        input.pin = QString::fromUtf8(demo.pin);
        input.nameMode = 1;
        input.isDefault = input.pin.size() > 0;
        const FarmSaveResult saved = saveFarm(input, data, platform::pinKey());
        if (!saved.ok())
            throw IoError(saved.error);
    }
    // A calf whose mother the register does not know: the first send refuses it with its reason.
    const AppState state = demoFarm(folder);
    GeburtRecord refused;
    refused.MELD_DAT = todayText();
    refused.LOM = QStringLiteral("276000576600900");
    refused.LOM_MUT = QStringLiteral("276000576699999");
    refused.GEB_DATR = dateText(todayDate().addDays(-3));
    refused.RASSE = QStringLiteral("01");
    refused.GESCHL_R = 2;
    refused.TIERNAME = QStringLiteral("Lotte");
    refused.TIERNAMENR = QStringLiteral("0");
    RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt14)).append(refused);
}

void writeMessages(const QString &folder)
{
    const AppState state = demoFarm(folder);
    const FarmFiles &files = state.files;
    const QList<BestandRecord> stock = RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).readAll();
    const QString today = todayText();
    QStringList cows, present;
    for (const BestandRecord &animal : stock) {
        if (!imbestand(QList<BestandRecord>{animal}, animal.LOM, today))
            continue;
        present.append(animal.LOM);
        if (animal.GESCHL_R == 2)
            cows.append(animal.LOM);
    }

    if (!cows.isEmpty()) {
        GeburtRecord calf;
        calf.MELD_DAT = today;
        calf.LOM = QStringLiteral("276000576600901");
        calf.LOM_MUT = cows.first();
        calf.GEB_DATR = dateText(todayDate().addDays(-1));
        calf.RASSE = QStringLiteral("01");
        calf.GESCHL_R = 1;
        calf.GEB_VERL = 1;
        calf.VERBLEIB = 2;
        calf.TIERNAME = QStringLiteral("Max");
        calf.TIERNAMENR = QStringLiteral("0");
        RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14)).append(calf);
    }
    // The heifer that went to the family's second farm in spring comes back.
    ZugangRecord arrival;
    arrival.MELD_DAT = today;
    arrival.LOM = QStringLiteral("276000576600505");
    arrival.ZUGA_DAT = dateText(todayDate().addDays(-2));
    RecordFile<ZugangRecord>(files.path(FarmFile::Zugang14)).append(arrival);
    if (present.size() > 2) {
        AbgangRecord departure;
        departure.MELD_DAT = today;
        departure.LOM = present.at(present.size() - 1);
        departure.ABGA_DAT = today;
        RecordFile<AbgangRecord>(files.path(FarmFile::Abgang14)).append(departure);
        TodRecord death;
        death.MELD_DAT = today;
        death.LOM = present.at(present.size() - 2);
        death.TOD_DAT = dateText(todayDate().addDays(-1));
        death.TOD_ART = 1;
        RecordFile<TodRecord>(files.path(FarmFile::Tod14)).append(death);
    }

    QList<GruppeRecord> groups;
    for (qsizetype i = 0; i < present.size() && i < 8; ++i) {
        GruppeRecord member;
        member.groupName = i < 5 ? QStringLiteral("Milchkühe Stall 1") : QStringLiteral("Weide Nord");
        member.LOM = present.at(i);
        groups.append(member);
    }
    if (!present.isEmpty()) {
        GruppeRecord twice; // an animal in both groups
        twice.groupName = QStringLiteral("Weide Nord");
        twice.LOM = present.first();
        groups.append(twice);
    }
    RecordFile<GruppeRecord>(files.path(FarmFile::Gruppen14)).rebuild(groups);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 ||
        (args.at(0) != QLatin1String("farms") && args.at(0) != QLatin1String("messages"))) {
        err << "usage: bovalo-demo farms|messages DIR\n";
        return 2;
    }
    try {
        if (args.at(0) == QLatin1String("farms"))
            writeFarms(args.at(1));
        else
            writeMessages(args.at(1));
    } catch (const IoError &error) {
        err << error.message() << "\n";
        return 1;
    }
    return 0;
}
