#pragma once

#include "exchange/batchclient.h"

#include <QString>
#include <QStringList>

// Which client answers for the register: the register's own batch client, our substitute with its
// simulated register (the training register), or none. The substitute names itself in its
// archive's manifest and in the first line of its protocol; a real installation never holds it, so
// wherever it answers the windows and the tool say that nothing reaches HIT.
namespace bovalo
{

// The words the substitute names itself by, in its manifest's Implementation-Title and in the
// first line of its protocol.
inline constexpr char trainingRegisterName[] = "Simulation des HIT-Registers";
// What the windows and bovalo-tool sync say while the training register answers (UTF-8).
inline constexpr char trainingRegisterNotice[] = "Übungsregister – nichts wird an HIT gemeldet";
// What the main window's header says while the installation has no client at all (UTF-8).
inline constexpr char missingClientNotice[] = "Kein Batch-Client des HIT-Registers – Senden nicht möglich";
// Where the register offers its batch client for download.
inline constexpr char registerClientDownload[] = "https://www.hi-tier.de/Entwicklung/";

enum class RegisterClient { Missing, TrainingRegister, Register };

// A value of the main section of a jar's manifest (continuation lines joined); empty when the
// archive, its manifest or the name is missing.
QString jarManifestValue(const QString &archivePath, const QString &name);

// True when the archive names itself the training register in its manifest.
bool isTrainingArchive(const QString &archivePath);
// True when the client's archives are the substitute's.
bool isTrainingRegister(const BatchClient &client);
// True for the first line of a protocol the substitute wrote.
bool isTrainingProtocolLine(const QString &firstLine);
// True when proto.hit in the batch folder was written by the substitute: the last run's answers
// came from the training register.
bool trainingRegisterAnswered(const QString &batchDir);

// The client a run would start (findBatchClient) and what it is.
RegisterClient registerClient(const QString &programFolder, const QString &batchDir);

// The German explanation that the register's client is missing: what to download from the register
// and where to put it (the installation two folders above batchDir, Client/HitBatch).
QString missingClientText(const QString &batchDir);

// The one line the windows show above their content: the training register's notice, the missing
// client's, or empty for the register's own client.
QString registerClientNotice(const QString &programFolder, const QString &batchDir);

// The lines the connection help adds below the client's description: the missing client's
// explanation or the training register's notice; none for the register's own client.
QStringList registerClientHelpLines(const QString &programFolder, const QString &batchDir);

} // namespace bovalo
