// The training register on the installation medium: only a training installation asked for on
// purpose (Install --training) gets it; a real installation has none where the register's client
// belongs, and the register's own client is never replaced by it.

#include "installerfixture.h"
#include "storedzip.h"

#include "exchange/registerclient.h"
#include "installer/silentinstall.h"

#include <QTextStream>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

QByteArray archive(const QByteArray &title)
{
    return storedZip("META-INF/MANIFEST.MF",
                     "Manifest-Version: 1.0\r\nImplementation-Title: " + title + "\r\n\r\n");
}

const QByteArray trainingArchive = archive("Übungsregister (Simulation des HIT-Registers)");
const QByteArray registerArchive = archive("HitBatch");

class TrainingSetup : public InstallerTest
{
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        // Today's medium: the program tree without a client, the training register beside it.
        QFile::remove(medium + "Bovalo/Client/HitBatch/HitBatch.jar");
        writeMedium("Übungsregister/Client/HitBatch/hitbatch-complete.jar", trainingArchive);
        writeMedium("Übungsregister/Client/register/farms.txt", "276057660123456;135790;Hof Sonnenwiese\n");
    }

    int install(const QStringList &arguments)
    {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return installer::installSilently(arguments, medium, startFolder, out, err);
    }

    static RegisterClient clientOf(const QString &folder)
    {
        return registerClient(folder + "/Bovalo/", folder + "/Bovalo/Client/HitBatch");
    }

    QString output;
    QString errors;
};

} // namespace

TEST_F(TrainingSetup, OnlyATrainingInstallationGetsTheTrainingRegister)
{
    ASSERT_EQ(install({"--silent", "--dir", target, "--no-group"}), 0) << errors.toStdString();
    EXPECT_EQ(clientOf(target), RegisterClient::Missing);
    EXPECT_TRUE(QFileInfo(target + "/Bovalo/Client/HitBatch").isDir()) << "the client's folder is ready";
    EXPECT_FALSE(QFileInfo::exists(target + "/Bovalo/Client/register"));
    EXPECT_FALSE(output.contains("Übungsregister"));

    const QString training = env.path("uebung");
    ASSERT_EQ(install({"--silent", "--dir", training, "--no-group", "--training"}), 0)
        << errors.toStdString();
    EXPECT_EQ(clientOf(training), RegisterClient::TrainingRegister);
    EXPECT_TRUE(output.contains("Übungsregister einrichten...\n")) << output.toStdString();
    EXPECT_TRUE(logLines().contains("41 Übungsregister: Datei Client/HitBatch/hitbatch-complete.jar nach " +
                                    training + "/Bovalo/Client/HitBatch/hitbatch-complete.jar kopiert"));
    EXPECT_EQ(env.readFile("uebung/Bovalo/Client/register/farms.txt"),
              "276057660123456;135790;Hof Sonnenwiese\n");

    // Installed again: what was sent in training stays in the register's store.
    env.writeFile("uebung/Bovalo/Client/register/farms.txt", "geübt\n");
    ASSERT_EQ(install({"--silent", "--dir", training, "--no-group", "--training"}), 0)
        << errors.toStdString();
    EXPECT_EQ(env.readFile("uebung/Bovalo/Client/register/farms.txt"), "geübt\n");

    // The wizard asked for a training installation says so and brings the training register too.
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::No); // the installed copy is not overwritten: a new folder
    const QString wizardTarget = env.path("wizard");
    QDir().mkpath(wizardTarget);
    TInstall wizard(medium, startFolder);
    wizard.setTraining(true);
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), "Bovalo Installation (Übungsregister)");
    click(wizard, "WillkommenWeiter");
    ASSERT_EQ(wizard.currentPage(), "Verzeichnis");
    wizard.selectFolder(wizardTarget);
    click(wizard, "VerzeichnisWeiter");
    ASSERT_EQ(wizard.currentPage(), "Progicon");
    child<QRadioButton>(wizard, "RadioButton2")->setChecked(true);
    click(wizard, "ProgiconWeiter");
    runCopy(wizard);
    EXPECT_EQ(clientOf(wizardTarget), RegisterClient::TrainingRegister);
}

TEST_F(TrainingSetup, ARealInstallationLosesAnEarlierTrainingRegisterButNeverTheRegistersClient)
{
    // An earlier medium left the training register in both forms; the farmer put the register's
    // own single archive in place.
    env.writeFile("target/Bovalo/Client/HitBatch/HitBatch.jar", trainingArchive);
    env.writeFile("target/Bovalo/Client/HitUpros/HitUpros.jar", trainingArchive);
    env.writeFile("target/Bovalo/Client/hitbatch-complete.jar", trainingArchive);
    env.writeFile("target/Bovalo/Client/HitBatch/hitbatch-complete.jar", registerArchive);
    ASSERT_EQ(install({"--silent", "--dir", target, "--no-group"}), 0) << errors.toStdString();
    for (const char *gone :
         {"Client/HitBatch/HitBatch.jar", "Client/HitUpros/HitUpros.jar", "Client/hitbatch-complete.jar"}) {
        EXPECT_FALSE(QFileInfo::exists(target + "/Bovalo/" + gone)) << gone;
        EXPECT_TRUE(logLines().contains("43 Übungsregister entfernt: " + target + "/Bovalo/" + gone)) << gone;
    }
    EXPECT_EQ(clientOf(target), RegisterClient::Register);

    // A training installation asked for in the same folder does not replace the register's client.
    EXPECT_EQ(install({"--silent", "--dir", target, "--no-group", "--training"}), 1);
    EXPECT_EQ(env.readFile("target/Bovalo/Client/HitBatch/hitbatch-complete.jar"), registerArchive);
    EXPECT_TRUE(logLines().contains("46 Batch-Client des Registers vorhanden, nicht ersetzt: " + target +
                                    "/Bovalo/Client/HitBatch/hitbatch-complete.jar"));
    EXPECT_TRUE(errors.contains("Das Übungsregister konnte nicht eingerichtet werden."))
        << errors.toStdString();
}
