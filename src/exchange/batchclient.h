#pragma once

#include <QString>
#include <QStringList>

// Which form of the register's batch client an installation holds, and how to start it.
//
// Since its version 60 the client is one archive, hitbatch-complete.jar, started with
// "java -jar hitbatch-complete.jar <ini>". Up to version 58 it was two archives on a class path,
// HitUpros.jar and HitBatch.jar, with the main class HitBatch.HitBatchMain. A Bouncy Castle
// provider (bcprov-*.jar) beside the single archive lets the client use further ciphers; since
// "java -jar" ignores any class path, the client is then started by its main class with a class
// path holding both archives.
namespace bovalo
{

struct BatchClient {
    enum class Form { None, Complete, TwoArchives };
    Form form = Form::None;
    QString archive;      // hitbatch-complete.jar, or HitBatch.jar of the two-archive form
    QString uprosArchive; // HitUpros.jar of the two-archive form
    QString bouncyCastle; // the provider beside the single archive; empty when there is none
    QString mainClass;    // the single archive's main class (read only with a provider)

    // The program's arguments in front of the ini file's name.
    QStringList launchArguments() const;
    // One German line for the information windows: which form, where.
    QString description() const;
};

inline constexpr const char *completeClientName = "hitbatch-complete.jar";
inline constexpr const char *twoArchiveMainClass = "HitBatch.HitBatchMain";

// Looks for hitbatch-complete.jar in the batch folder, then in <program folder>/Client; else for
// the two archives Client/HitUpros/HitUpros.jar and Client/HitBatch/HitBatch.jar. Names are
// matched without regard to case.
BatchClient findBatchClient(const QString &programFolder, const QString &batchDir);

// The Main-Class of a Java archive's manifest; empty when the archive has none or cannot be read.
QString jarMainClass(const QString &archivePath);
// The manifest of a Java archive as stored in it; empty when it has none or cannot be read.
QByteArray jarManifest(const QString &archivePath);

} // namespace bovalo
