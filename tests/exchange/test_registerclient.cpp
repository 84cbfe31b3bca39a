// Which client answers for the register: the register's own, the training register (our substitute,
// known by its manifest and its protocol's first line) or none, and what the installation is told.

#include "storedzip.h"
#include "testenv.h"

#include "common/cp1252.h"
#include "exchange/registerclient.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

QByteArray manifestArchive(const QByteArray &manifest)
{
    return storedZip("META-INF/MANIFEST.MF", manifest);
}

// The manifest the substitute's archives carry (as the jar tool writes it).
const QByteArray trainingManifest = manifestArchive("Manifest-Version: 1.0\r\n"
                                                    "Implementation-Title: Übungsregister (Simulation des "
                                                    "HIT-Registers)\r\n"
                                                    "Main-Class: HitBatch.HitBatchMain\r\n\r\n");
const QByteArray registerManifest = manifestArchive("Manifest-Version: 1.0\r\n"
                                                    "Implementation-Title: HitBatch\r\n"
                                                    "Implementation-Version: 62\r\n\r\n");

} // namespace

TEST(RegisterClient, TheClientARunWouldStartDecides)
{
    const QString training = QString::fromUtf8(trainingRegisterNotice);
    const QString missing = QString::fromUtf8(missingClientNotice);
    struct Case {
        const char *what;
        QMap<QString, QByteArray> files; // below the installation
        RegisterClient client;
        QString notice;
    } cases[] = {
        {"nothing installed", {}, RegisterClient::Missing, missing},
        {"the training register's single archive",
         {{"Client/HitBatch/hitbatch-complete.jar", trainingManifest}},
         RegisterClient::TrainingRegister,
         training},
        {"its title continued on further lines, one break inside the Ü, as the jar tool wraps at 72 bytes",
         {{"Client/hitbatch-complete.jar",
           manifestArchive(
               "Manifest-Version: 1.0\nImplementation-Title: \xc3\n \x9c"
               "bungsregister (Simulation des HIT-Reg\n isters)\nMain-Class: HitBatch.HitBatchMain\n\n")}},
         RegisterClient::TrainingRegister,
         training},
        {"the two archives, the register part marked",
         {{"Client/HitBatch/HitBatch.jar", registerManifest},
          {"Client/HitUpros/HitUpros.jar", trainingManifest}},
         RegisterClient::TrainingRegister,
         training},
        {"the register's own client",
         {{"Client/HitBatch/hitbatch-complete.jar", registerManifest}},
         RegisterClient::Register,
         QString()},
        {"an archive without a manifest",
         {{"Client/HitBatch/hitbatch-complete.jar", storedZip("A.class", "x")}},
         RegisterClient::Register,
         QString()},
        {"the name only in the section of one entry, not of the archive",
         {{"Client/HitBatch/hitbatch-complete.jar",
           manifestArchive("Manifest-Version: 1.0\r\n\r\nName: HitUpros/\r\n"
                           "Implementation-Title: Simulation des HIT-Registers\r\n\r\n")}},
         RegisterClient::Register,
         QString()},
        {"the register's client in the batch folder goes before a training archive in Client",
         {{"Client/HitBatch/hitbatch-complete.jar", registerManifest},
          {"Client/hitbatch-complete.jar", trainingManifest}},
         RegisterClient::Register,
         QString()},
    };
    for (const Case &c : cases) {
        TestEnv env;
        const QString program = env.path(QStringLiteral("inst/"));
        const QString batchDir = env.path(QStringLiteral("inst/Client/HitBatch"));
        QDir().mkpath(batchDir);
        for (auto it = c.files.cbegin(); it != c.files.cend(); ++it)
            env.writeFile(QStringLiteral("inst/") + it.key(), it.value());
        EXPECT_EQ(registerClient(program, batchDir), c.client) << c.what;
        EXPECT_EQ(registerClientNotice(program, batchDir), c.notice) << c.what;
        // The connection help explains a missing client and names the training register.
        const QStringList help = registerClientHelpLines(program, batchDir);
        switch (c.client) {
        case RegisterClient::Missing:
            EXPECT_EQ(help.join(QLatin1Char('\n')), missingClientText(batchDir)) << c.what;
            break;
        case RegisterClient::TrainingRegister:
            EXPECT_EQ(help, QStringList{training}) << c.what;
            break;
        case RegisterClient::Register:
            EXPECT_TRUE(help.isEmpty()) << c.what;
            break;
        }
    }
}

TEST(RegisterClient, TheProtocolsFirstLineTellsWhoAnswered)
{
    struct Case {
        const char *what;
        const char *file; // the protocol's name in the batch folder; nullptr: none
        QStringList lines;
        bool training;
    } cases[] = {
        {"the substitute's protocol",
         "proto.hit",
         {"10:15:02 HitBatch 1.1 (Simulation des HIT-Registers) als hitbatch-complete, Lauf vom 15.12.2026",
          "10:15:02 Anmeldung für Betrieb 276057660123456 erfolgreich"},
         true},
        {"its name in capitals",
         "PROTO.HIT",
         {"10:15:02 HitBatch 1.1 (Simulation des HIT-Registers) als HitBatch"},
         true},
        {"the register's own client",
         "proto.hit",
         {"10:15:02 HitBatch V62 vom 07.09.2022", "Anmeldung erfolgreich"},
         false},
        {"the name later in the protocol only",
         "proto.hit",
         {"10:15:02 HitBatch V62", "Hinweis: Set-3 (Simulation des HIT-Registers) übersprungen"},
         false},
        {"no protocol", nullptr, {}, false},
    };
    for (const Case &c : cases) {
        TestEnv env;
        const QString batchDir = env.path(QStringLiteral("Client/HitBatch"));
        QDir().mkpath(batchDir);
        if (c.file)
            env.writeFile(QStringLiteral("Client/HitBatch/") + QLatin1String(c.file),
                          cp1252::encode(c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        EXPECT_EQ(trainingRegisterAnswered(batchDir), c.training) << c.what;
    }
}

TEST(RegisterClient, AMissingClientIsExplainedWithWhatToFetchAndWhereItGoes)
{
    TestEnv env;
    const QString installation = env.path(QStringLiteral("inst"));
    const QString target =
        QDir::toNativeSeparators(installation + QStringLiteral("/Client/HitBatch/hitbatch-complete.jar"));
    QDir().mkpath(installation + QStringLiteral("/Client/HitBatch"));
    // The batch folder as the start finds it, and as it is named while it does not exist yet.
    for (const QString &batchDir : {installation + QStringLiteral("/Client/HitBatch"),
                                    installation + QStringLiteral("/CLIENT/HITBATCH")}) {
        const QString text = missingClientText(batchDir);
        EXPECT_TRUE(text.contains(target)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(registerClientDownload))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Java 8"))) << text.toStdString();
    }
}
