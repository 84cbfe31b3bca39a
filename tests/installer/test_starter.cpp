// The package's starter /usr/bin/bovalo (src/installer/package/bovalo.sh): each user's installation
// folder with links to the shared files, no client of the register in a real installation (links
// of earlier versions to the training register removed), the training register only with
// --training.

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using bovalo::test::TestEnv;

namespace
{

class Starter : public ::testing::Test
{
protected:
    TestEnv env;

    void SetUp() override
    {
        // The package's folders: a program that notes where and how it was started, the shared
        // files and the training register.
        env.writeFile("lib/bovalo", "#!/bin/sh\necho \"$(pwd) $*\" > \"$HOME/started\"\n");
        QFile::setPermissions(env.path("lib/bovalo"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        for (const char *name : {"rassen.dat", "laender.dat", "namen.dat", "Hilfe/index.html"})
            env.writeFile(QStringLiteral("share/") + QLatin1String(name), "shared");
        env.writeFile("share/Übungsregister/Client/HitBatch/hitbatch-complete.jar", "training");
        env.writeFile("share/Übungsregister/Client/register/farms.txt",
                      "276057660123456;135790;Hof Sonnenwiese\n");
        env.writeFile("share/Übungsregister/Client/register/movements.txt", "");
        QDir().mkpath(env.path("home"));
    }

    // Runs the starter; returns the line the program noted (folder and arguments).
    QString start(const QStringList &arguments = {})
    {
        QFile::remove(env.path("home/started"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", env.path("home"));
        environment.insert("BOVALO_PROGRAM_DIR", env.path("lib"));
        environment.insert("BOVALO_SHARED_DIR", env.path("share"));
        environment.remove("BOVALO_HOME");
        environment.remove("BOVALO_TRAINING_HOME");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("sh", QStringList{BOVALO_STARTER} + arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        return QString::fromUtf8(env.readFile("home/started")).trimmed();
    }

    QString linkTarget(const QString &relative) const
    {
        return QFileInfo(env.path("home/" + relative)).symLinkTarget();
    }
};

} // namespace

TEST_F(Starter, ARealInstallationGetsTheSharedFilesAndNoClient)
{
    // What an earlier version left: links into its program folder, the training register's among them.
    QDir().mkpath(env.path("home/Bovalo/Client/HitBatch"));
    QDir().mkpath(env.path("home/Bovalo/Client/HitUpros"));
    for (const char *name : {"rassen.dat", "Hilfe", "Client/HitBatch/hitbatch-complete.jar",
                             "Client/HitBatch/HitBatch.jar", "Client/HitUpros/HitUpros.jar"})
        QFile::link(env.path("lib/") + QLatin1String(name), env.path("home/Bovalo/") + QLatin1String(name));
    // The user's own list stays.
    env.writeFile("home/Bovalo/namen.dat", "eigene Namen");

    EXPECT_EQ(start({"--extra"}), env.path("home/Bovalo") + " --extra");
    for (const char *name : {"rassen.dat", "laender.dat", "Hilfe"})
        EXPECT_EQ(linkTarget(QStringLiteral("Bovalo/") + QLatin1String(name)),
                  env.path("share/") + QLatin1String(name))
            << name;
    EXPECT_EQ(env.readFile("home/Bovalo/namen.dat"), "eigene Namen");
    EXPECT_TRUE(QFileInfo(env.path("home/Bovalo/Client/HitBatch")).isDir());
    for (const char *name : {"Client/HitBatch/hitbatch-complete.jar", "Client/HitBatch/HitBatch.jar",
                             "Client/HitUpros/HitUpros.jar"}) {
        const QFileInfo client(env.path("home/Bovalo/") + QLatin1String(name));
        EXPECT_FALSE(client.exists() || client.isSymLink()) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(env.path("home/Bovalo/Client/register")));

    // The register's own client, put in place by the user, is left alone.
    env.writeFile("home/Bovalo/Client/HitBatch/hitbatch-complete.jar", "register");
    start();
    EXPECT_EQ(env.readFile("home/Bovalo/Client/HitBatch/hitbatch-complete.jar"), "register");
}

TEST_F(Starter, TheTrainingRegisterOnlyInTheTrainingInstallation)
{
    EXPECT_EQ(start({"--training"}), env.path("home/Bovalo-Übungsregister"));
    EXPECT_EQ(QFileInfo(env.path("home/Bovalo-Übungsregister/Client/HitBatch/hitbatch-complete.jar"))
                  .symLinkTarget(),
              env.path("share/Übungsregister/Client/HitBatch/hitbatch-complete.jar"));
    EXPECT_EQ(QFileInfo(env.path("home/Bovalo-Übungsregister/rassen.dat")).symLinkTarget(),
              env.path("share/rassen.dat"));
    // The register's store is the user's own copy, and what was sent in training stays.
    const QString movements = env.path("home/Bovalo-Übungsregister/Client/register/movements.txt");
    EXPECT_FALSE(QFileInfo(movements).isSymLink());
    env.writeFile("home/Bovalo-Übungsregister/Client/register/movements.txt", "GEBURT;...\n");
    start({"--training"});
    EXPECT_EQ(env.readFile("home/Bovalo-Übungsregister/Client/register/movements.txt"), "GEBURT;...\n");

    // The real installation beside it has no client.
    EXPECT_EQ(start(), env.path("home/Bovalo"));
    EXPECT_FALSE(QFileInfo::exists(env.path("home/Bovalo/Client/HitBatch/hitbatch-complete.jar")));
}
