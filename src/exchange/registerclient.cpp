#include "exchange/registerclient.h"

#include "exchange/batchfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovalo
{

QString jarManifestValue(const QString &archivePath, const QString &name)
{
    // Lines of at most 72 bytes: a long value goes on in lines that start with one blank, possibly
    // in the middle of a character, so the bytes are joined before they are read as UTF-8.
    const QList<QByteArray> lines = jarManifest(archivePath).split('\n');
    const QByteArray key = name.toUtf8().toLower() + ':';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        // The main section ends at the first empty line; the sections of the entries follow.
        if (line.isEmpty())
            break;
        if (!line.toLower().startsWith(key))
            continue;
        QByteArray value = line.mid(key.size());
        for (qsizetype j = i + 1; j < lines.size() && lines.at(j).startsWith(' '); ++j) {
            QByteArray more = lines.at(j).mid(1);
            if (more.endsWith('\r'))
                more.chop(1);
            value += more;
        }
        return QString::fromUtf8(value).trimmed();
    }
    return {};
}

bool isTrainingArchive(const QString &archivePath)
{
    return jarManifestValue(archivePath, QStringLiteral("Implementation-Title"))
        .contains(QString::fromUtf8(trainingRegisterName));
}

bool isTrainingRegister(const BatchClient &client)
{
    for (const QString &archive : {client.archive, client.uprosArchive}) {
        if (!archive.isEmpty() && isTrainingArchive(archive))
            return true;
    }
    return false;
}

bool isTrainingProtocolLine(const QString &firstLine)
{
    return firstLine.contains(QLatin1Char('(') + QString::fromUtf8(trainingRegisterName) + QLatin1Char(')'));
}

bool trainingRegisterAnswered(const QString &batchDir)
{
    const QString path = findFileIgnoringCase(batchDir, QStringLiteral("proto.hit"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The client writes its protocol in the Windows code page; the name is plain ASCII.
    return isTrainingProtocolLine(QString::fromLatin1(file.readLine(4096)));
}

RegisterClient registerClient(const QString &programFolder, const QString &batchDir)
{
    const BatchClient client = findBatchClient(programFolder, batchDir);
    if (client.form == BatchClient::Form::None)
        return RegisterClient::Missing;
    return isTrainingRegister(client) ? RegisterClient::TrainingRegister : RegisterClient::Register;
}

QString missingClientText(const QString &batchDir)
{
    // The batch folder is <installation>/Client/HitBatch, whether it exists yet or not.
    const QString installation = QFileInfo(QFileInfo(batchDir).absolutePath()).absolutePath();
    const QString target =
        QDir::toNativeSeparators(installation + QStringLiteral("/Client/HitBatch/hitbatch-complete.jar"));
    return QStringLiteral(
               "Ohne den Batch-Client des HIT-Registers kann Bovalo keine Meldungen an HIT senden "
               "und keine Daten vom Register holen. So richten Sie ihn ein:\n"
               "1. Laden Sie den HitBatch-Client, die Datei hitbatch-complete.jar, auf der Seite "
               "des HIT-Registers für Softwareentwickler herunter: %1 (unter \"Programme\", "
               "\"HitBatch-Client\").\n"
               "2. Legen Sie die Datei in den Ordner Client/HitBatch Ihrer Bovalo-Installation: %2\n"
               "3. Der Batch-Client braucht Java 8 oder neuer.")
        .arg(QString::fromLatin1(registerClientDownload), target);
}

QString registerClientNotice(const QString &programFolder, const QString &batchDir)
{
    switch (registerClient(programFolder, batchDir)) {
    case RegisterClient::Missing:
        return QString::fromUtf8(missingClientNotice);
    case RegisterClient::TrainingRegister:
        return QString::fromUtf8(trainingRegisterNotice);
    case RegisterClient::Register:
        break;
    }
    return {};
}

QStringList registerClientHelpLines(const QString &programFolder, const QString &batchDir)
{
    switch (registerClient(programFolder, batchDir)) {
    case RegisterClient::Missing:
        return missingClientText(batchDir).split(QLatin1Char('\n'));
    case RegisterClient::TrainingRegister:
        return {QString::fromUtf8(trainingRegisterNotice)};
    case RegisterClient::Register:
        break;
    }
    return {};
}

} // namespace bovalo
