#include "app/startup.h"

#include "admin/farms.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "exchange/batchclient.h"
#include "exchange/takeover.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "store/recordfile.h"
#include "store/referencelists.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovalo
{
namespace
{

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

QDate oldestBatchClient()
{
    return QDate(2005, 2, 3);
}

int chooseStartFarm(const QList<BetriebRecord> &farms)
{
    int chosen = -1;
    for (int i = 0; i < farms.size(); ++i) {
        // A record without a farm folder (a damaged list) is never made current.
        if (farms.at(i).folderId < 1)
            continue;
        if (chosen < 0 || farms.at(i).isDefault != 0)
            chosen = i;
    }
    return chosen;
}

StartOutcome prepareStart(AppState &state, const QString &currentDir, const QString &programFolder)
{
    const QString version = QString::fromLatin1(programVersion);
    state.appFolder = withoutTrailingSeparator(QDir::cleanPath(currentDir));
    state.batchDir = platform::findPathIgnoringCase(state.appFolder, QStringLiteral("CLIENT/HITBATCH"));
    state.programFolder = programFolder;

    // Left for the installer, which finds an existing installation by them. Nothing here reads
    // them again, so a machine where they cannot be written still starts.
    platform::writeInstallationValue(QStringLiteral("Version"), version);
    platform::writeInstallationValue(QStringLiteral("Ort"), state.appFolder);
    platform::writeSharedIniValue(QStringLiteral("Bovalo"), QStringLiteral("Ort"),
                                  platform::shortPath(state.appFolder));
    platform::writeSharedIniValue(QStringLiteral("Bovalo"), QStringLiteral("Version"), version);

    const QString dataFolder = state.dataFolder();
    if (!QFileInfo(dataFolder).isDir() && !QDir().mkpath(dataFolder)) {
        showError(QStringLiteral("%1: Das Verzeichnis kann nicht angelegt werden.").arg(dataFolder));
        return StartOutcome::Ended;
    }

    const QString breedPath = platform::findPathIgnoringCase(state.appFolder, QStringLiteral("rassen.dat"));
    if (!QFileInfo::exists(breedPath)) {
        showError(QStringLiteral("Die Datei RASSEN.DAT wurde nicht gefunden ! Das Programm wird beendet  !"));
        return StartOutcome::Ended;
    }
    try {
        // A step that a crash interrupted is completed before anything reads the farms: a commit
        // half applied, or the answers of a batch run whose takeover did not finish.
        recoverWhenIdle(state.appFolder, state.batchDir, QStringLiteral("Bovalo"));
        state.breeds = BreedList::load(breedPath).entries();

        const QString farmList = state.farmListPath();
        prepareFarmList(dataFolder);

        state.farmNumber.clear();
        state.folderId = -1;
        state.nameMode = 0;
        const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(farmList).readAll();
        const int chosen = chooseStartFarm(farms);
        if (chosen < 0)
            return StartOutcome::NoFarm;
        state.takeFarm(farms.at(chosen));
        return StartOutcome::FarmChosen;
    } catch (const IoError &error) {
        showError(error.message());
        return StartOutcome::Ended;
    }
}

QStringList batchClientWarnings(const QString &programFolder, const QString &batchDir)
{
    const QString web = QString::fromLatin1(makerWebAddress);
    // Today's single archive, else the archive of the older two-archive form.
    const BatchClient client = findBatchClient(programFolder, batchDir);
    const QString archive = client.form == BatchClient::Form::Complete
                                ? client.archive
                                : platform::findPathIgnoringCase(batchDir, QStringLiteral("HitBatch.jar"));
    const QFileInfo info(archive);
    if (!info.exists()) {
        return {QStringLiteral(
                    "Der Batch-Client konnte nicht gefunden werden !\r"
                    "Bitte überprüfen Sie, ob dieser sich korrekt im Unterverzeichnis \"Client\" befindet\r"
                    "oder laden Sie ihn von ") +
                web + QStringLiteral(" herunter !")};
    }
    if (info.lastModified().date() < oldestBatchClient()) {
        return {QStringLiteral("Die vorhandene Version des Batch-Clients entspricht nicht dem von Bovalo "
                               "benötigten Stand !\r"
                               "Es kann somit zu Fehlfunktionen kommen !\r"
                               "Bitte laden Sie die aktuelle Version von ") +
                web + QStringLiteral(" !")};
    }
    return {};
}

QString farmHeaderText(const AppState &state)
{
    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == state.folderId)
            return farm.NAME + QStringLiteral(" (") + farm.BNR15 + QStringLiteral(")");
    }
    return {};
}

HelpContents helpContents(const QString &appFolder)
{
    const QString web = QString::fromLatin1(makerWebAddress);
    const QString index = platform::findPathIgnoringCase(appFolder, QStringLiteral("Hilfe/Index.html"));
    const QFileInfo info(index);
    if (!info.exists()) {
        return {{},
                QStringLiteral("Es konnten keine Hilfe-Dateien gefunden werden !\r"
                               "Diese finden sich auf der CD-Rom oder unter ") +
                    web + QStringLiteral(" !")};
    }
    HelpContents help{index, {}};
    if (info.lastModified().date() < QDate(2001, 6, 3)) {
        help.notice =
            QStringLiteral("Die vorhandene Version der Bovalo-Hilfe entspricht nicht dem aktuellen Stand !\r"
                           "Bitte laden Sie die aktuelle Version von ") +
            web + QStringLiteral(" !");
    }
    return help;
}

} // namespace bovalo
