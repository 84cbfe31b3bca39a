/*
 * Drives the installation wizard page by page through its buttons and compares what it leaves
 * behind: log lines, copied files, recorded settings, the group description and the helper
 * launched. Answers to questions are scripted in a ScriptedPrompter before the wizard starts, a
 * folder is selected before the folder page is left, and runCopy comes before the click on
 * installWeiter, which is disabled at first. The log is the main witness, since its numbered lines
 * show which branch was taken and in which order. The fixture therefore builds the expected lines
 * once, and the tests compare the whole log, its front or single lines.
 */
#include "installerfixture.h"
#include "platform/settings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// Adds the expected log lines and a recorded older copy to InstallerTest. The line builders hold
// the exact German texts, so a changed message or a changed order of steps in the installer has to
// be followed here.
class Wizard : public InstallerTest
{
protected:
    // Lines of a fresh installation of the medium into target, from the copy to its end.
    QStringList freshCopyLines() const
    {
        // The program folder is always Bovalo below the chosen target, so the paths in the log are
        // built from here and not from target itself.
        const QString t = target + "/Bovalo";
        // The listing goes level by level: the entries of Bovalo come first, then those of its
        // subfolders, which is why HitBatch.jar is last. Folders are created in that same order, a
        // parent before its child.
        QStringList lines{
            "15 Wechsel in Verzeichnis " + medium,
            "16 Das aktuelle Verzeichnis ist (aktdir) " + medium,
            "17 Verzeichnisse listen...",
            "18 V: Bovalo",
            "20 D: Bovalo/bovalo",
            "19 V: Bovalo/Client",
            "19 V: Bovalo/Hilfe",
            "20 D: Bovalo/rassen.dat",
            "20 D: Bovalo/readonly.txt",
            "19 V: Bovalo/Client/HitBatch",
            "20 D: Bovalo/Hilfe/index.html",
            "20 D: Bovalo/Client/HitBatch/HitBatch.jar",
            "22 Verzeichnisse erstellen...",
            "24 Verzeichnis " + t + " erstellt",
            "24 Verzeichnis " + t + "/Client erstellt",
            "24 Verzeichnis " + t + "/Hilfe erstellt",
            "24 Verzeichnis " + t + "/Client/HitBatch erstellt",
            "25 Programmdateien kopieren...",
        };
        // The files are copied in the order in which they were listed, with two log lines for
        // each. The first text uses %1 twice: "bovalo" gives "26 Datei Bovalo/bovalo nach
        // <t>/bovalo kopiert". The second text takes the folder as %1 and the file as %2, so the
        // arguments are swapped.
        for (const char *file :
             {"bovalo", "rassen.dat", "readonly.txt", "Hilfe/index.html", "Client/HitBatch/HitBatch.jar"}) {
            lines << QStringLiteral("26 Datei Bovalo/%1 nach %2/%1 kopiert").arg(QLatin1String(file), t)
                  << QStringLiteral("28 Kopierschutz entfernt von %1/%2").arg(t, QLatin1String(file));
        }
        // The library from WinSys lands directly in the program folder beside bovalo, and the
        // program is registered after it, as the last step of the copy.
        lines << "30 Systemdateien kopieren..."
              << "31 Datei WinSys/libextra.so nach " + t + "/libextra.so kopiert"
              << "33 Kopierschutz entfernt von " + t + "/libextra.so"
              << "35 Programm registriert";
        return lines;
    }

    QStringList startLines() const
    {
        // Other tests take these two lines by index or skip them with mid(2), so a further line
        // here would shift their comparisons.
        return {"02 Aufruf erfolgte aus (progverz2) " + startFolder,
                "03 Pfad von Install.exe ist (progverz) " + medium};
    }

    // An installed copy recorded in the installation key, with its program file dated date.
    QString recordInstalledCopy(const QDateTime &date)
    {
        // The recorded place is the program folder itself, old/Bovalo, not the folder above it
        // that the wizard later shows as its target.
        const QString location = env.path("old/Bovalo");
        const QString program = env.writeFile("old/Bovalo/bovalo", "old program");
        // The date is set after the file is written, because writing would give it the current
        // time again.
        setDate(program, date);
        platform::writeInstallationValue("Version", "1.80");
        platform::writeInstallationValue("Ort", location);
        return location;
    }
};

TEST_F(Wizard, ShowsItsPagesWithTheirTextsAndAWindowWithoutTitleBarButtons)
{
    auto wizard = startWizard();
    EXPECT_EQ(wizard->windowTitle(), "Bovalo Installation");
    EXPECT_FALSE(wizard->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(wizard->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(wizard->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(wizard->currentPage(), "Willkommen");
    // Before any choice the wizard proposes the system root.
    EXPECT_EQ(wizard->selectedFolder(), env.systemRoot());

    // Pairs a page's object name with the texts of its labels, from top to bottom.
    const struct {
        const char *page;
        QStringList texts;
    } pages[] = {
        {"Willkommen",
         {"Herzlich Willkommen zur Installation von Bovalo ! Dieses Programm wird Bovalo auf",
          "Ihrem System einrichten."}},
        {"Verzeichnis", {"Bitte wählen Sie den Installationspfad"}},
        {"Progicon", {"Möchten Sie die Programmgruppe \"Bovalo\" anlegen ?"}},
        {"bereit",
         {"Das Installationsprogramm kann nun damit beginnen, Bovalo", "auf Ihrem System einzurichten"}},
        {"install", {"Bovalo wird nun auf Ihrem System eingerichtet !"}},
        {"hinwjava",
         {"Bovalo benötigt die Java-Laufzeitumgebung (JRE) auf Ihrem System.",
          "Diese wird nun eingerichtet."}},
        {"hinwproggrupp", {"Bovalo wurde vollständig installiert !"}},
        {"Fertig", {"Herzlichen Glückwunsch !", "Ab sofort können Sie die Vorteile von Bovalo voll nutzen."}},
    };
    for (const auto &page : pages) {
        // Pages not yet reached can be examined too: the wizard still stands on Willkommen, yet
        // the widgets of the later pages can already be found.
        QWidget *widget = child<QWidget>(*wizard, page.page);
        ASSERT_NE(widget, nullptr);
        for (int i = 0; i < page.texts.size(); ++i) {
            // Label names count from 1 while the list counts from 0: index 1 of page "Fertig" is
            // looked up as "FertigText2".
            const QString name = QStringLiteral("%1Text%2").arg(QLatin1String(page.page)).arg(i + 1);
            QLabel *label = widget->findChild<QLabel *>(name);
            // Has to be an ASSERT, as the next line dereferences the pointer.
            ASSERT_NE(label, nullptr) << name.toStdString();
            EXPECT_EQ(label->text(), page.texts.at(i));
        }
    }
    EXPECT_TRUE(child<QRadioButton>(*wizard, "RadioButton1")->isChecked());
    EXPECT_EQ(child<QRadioButton>(*wizard, "RadioButton1")->text(), "Ja");
    EXPECT_EQ(child<QRadioButton>(*wizard, "RadioButton2")->text(), "Nein");
    EXPECT_EQ(child<QLabel>(*wizard, "StatusLabel")->text(), "Bitte warten...");
    EXPECT_FALSE(child<QPushButton>(*wizard, "installWeiter")->isEnabled());
    EXPECT_EQ(child<QPushButton>(*wizard, "FertigBeenden")->text(), "Beenden");
    EXPECT_EQ(child<QPushButton>(*wizard, "VerzeichnisZurueck")->text(), "Zurück");

    // A close request of the window manager does not end the wizard.
    QCloseEvent close;
    // sendEvent delivers at once, so the result can be read on the next line. A new event counts
    // as accepted, hence a false here shows that the wizard refused it.
    QApplication::sendEvent(wizard.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(wizard->isVisible());
    // Neither showing the window nor the refused close adds a line to the log.
    EXPECT_EQ(logLines(), startLines());
}

TEST_F(Wizard, FreshInstallCopiesTheTreeRegistersItAndLeavesTheGroupDescription)
{
    auto wizard = startWizard();
    click(*wizard, "WillkommenWeiter");
    ASSERT_EQ(wizard->currentPage(), "Verzeichnis");
    // "Zurück" shows the previous page.
    click(*wizard, "VerzeichnisZurueck");
    EXPECT_EQ(wizard->currentPage(), "Willkommen");
    click(*wizard, "WillkommenWeiter");
    wizard->selectFolder(target);
    click(*wizard, "VerzeichnisWeiter");
    ASSERT_EQ(wizard->currentPage(), "Progicon");
    click(*wizard, "ProgiconWeiter");
    ASSERT_EQ(wizard->currentPage(), "bereit");
    runCopy(*wizard);
    EXPECT_EQ(child<QProgressBar>(*wizard, "ProgressBar1")->value(), 100);
    EXPECT_EQ(child<QLabel>(*wizard, "StatusLabel")->text(), "Programm erfolgreich kopiert !");
    EXPECT_EQ(QDir::currentPath() + "/", medium);

    click(*wizard, "installWeiter");
    ASSERT_EQ(wizard->currentPage(), "hinwjava");
    // Reaching the page does not start the runtime setup; the click on its button does.
    EXPECT_FALSE(QFileInfo::exists(marker("jre-ran")));
    click(*wizard, "hinwjavaWeiter");
    // The runtime setup (the first program of Jre/, not the text before it) has run to its end.
    EXPECT_TRUE(QFileInfo::exists(marker("jre-ran")));
    ASSERT_EQ(wizard->currentPage(), "hinwproggrupp");
    // isVisible is true only while the page around the label is shown too, so this has to be
    // checked before moving on.
    EXPECT_TRUE(child<QLabel>(*wizard, "GroupHint1")->isVisible());
    EXPECT_TRUE(child<QLabel>(*wizard, "GroupHint2")->isVisible());
    click(*wizard, "hinwproggruppWeiter");
    ASSERT_EQ(wizard->currentPage(), "Fertig");
    // The cancel button is gone on the last page, where the installation is already complete.
    EXPECT_FALSE(child<QPushButton>(*wizard, "BitBtn1")->isVisible());
    // One launch in total, of the helper in the system root with that folder as its working
    // folder.
    EXPECT_EQ(launched, QStringList{env.systemRoot() + "/winhset in " + env.systemRoot()});
    click(*wizard, "FertigBeenden");
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(QDir::currentPath(), startFolder);

    QStringList expected = startLines();
    expected << "11 Installationsverzeichnis ist " + target << freshCopyLines()
             << "39 Programmgruppe soll angelegt werden"
             << "Installation Beendet";
    EXPECT_EQ(logLines(), expected);

    // An exact list: a stray file in the program folder fails as well. Names with capitals sort
    // before those in lower case.
    EXPECT_EQ(filesBelow(target + "/Bovalo"),
              QStringList({"Client/HitBatch/HitBatch.jar", "Hilfe/index.html", "bovalo", "libextra.so",
                           "rassen.dat", "readonly.txt"}));
    EXPECT_EQ(env.readFile("target/Bovalo/Client/HitBatch/HitBatch.jar"), "jar");
    const QFileInfo program(target + "/Bovalo/bovalo");
    EXPECT_TRUE(program.isExecutable());
    // The copy keeps the date of the medium's file. A later run compares these dates to tell an
    // older, equal or newer version, so a copy dated with the time of installation would look
    // newer than its own medium.
    EXPECT_EQ(program.lastModified(), programDate);
    EXPECT_TRUE(QFileInfo(target + "/Bovalo/readonly.txt").permissions() & QFile::WriteOwner);

    // The version and place are recorded twice, in the installation key and in the shared ini
    // file, and both must agree.
    EXPECT_EQ(platform::readInstallationValue("Version"), "1.83");
    EXPECT_EQ(platform::readInstallationValue("Ort"), target + "/Bovalo");
    EXPECT_EQ(platform::readSharedIniValue("Bovalo", "Ort"), target + "/Bovalo");
    EXPECT_EQ(platform::readSharedIniValue("Bovalo", "Version"), "1.83");

    // Compared byte for byte as UTF-8, with absolute paths into the chosen target.
    EXPECT_EQ(env.readFile("system/setup.inf"), "[App]\nAppName=\"Bovalo\"\n[Group]\nName=Bovalo\n"
                                                "Entry=Bovalo, " +
                                                    target.toUtf8() + "/Bovalo/bovalo\nEntry=Bovalo Hilfe, " +
                                                    target.toUtf8() + "/Bovalo/Hilfe/index.html\n" +
                                                    "Entry=InstantUpdate, " + target.toUtf8() +
                                                    "/Bovalo/instup\n");
    // The helper is copied from the medium to the system root and must be executable there to be
    // launched.
    EXPECT_EQ(env.readFile("system/winhset"), env.readFile("medium/Inst/winhset"));
    EXPECT_TRUE(QFileInfo(env.systemRoot() + "/winhset").isExecutable());
}

TEST_F(Wizard, WithoutTheGroupNeitherHelperNorDescriptionIsWritten)
{
    // The runtime setup's exit code is not the wizard's business: no message.
    writeMedium("Jre/setup", "#!/bin/sh\ntouch '" + marker("jre-ran").toUtf8() + "'\nexit 3\n", {}, true);
    // The second argument answers the question about the program group; false stands for "Nein".
    installWithWizard(target, false);
    EXPECT_TRUE(QFileInfo::exists(marker("jre-ran")));
    // Without the group nothing is launched, and neither file appears in the system root.
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(env.systemRoot() + "/setup.inf"));
    EXPECT_FALSE(QFileInfo::exists(env.systemRoot() + "/winhset"));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("40 Programmgruppe soll nicht angelegt werden"));
    EXPECT_FALSE(lines.contains("39 Programmgruppe soll angelegt werden"));
    EXPECT_EQ(lines.last(), "Installation Beendet");
}

TEST_F(Wizard, RerunOverAnExistingCopyOverwritesItsFilesAndKeepsItsFolders)
{
    // This first run leaves both the key and the copy, so the second run below meets two different
    // questions.
    installWithWizard(target, false);
    env.writeFile("target/Bovalo/rassen.dat", "changed by the user");
    // This file is not on the medium, unlike rassen.dat above, so it must survive the overwriting.
    env.writeFile("target/Bovalo/DATEN/BETRIEBE.DAT", "farms");

    ScriptedPrompter prompter;
    // The installed copy found through the key is not taken; the same folder is chosen again.
    prompter.answer(Button::No, "Diese Version des Programmes ist auf Ihrem System bereits installiert. "
                                "Möchten Sie diese überschreiben ?");
    prompter.answer(Button::Yes, "In diesem Verzeichnis befindet sich bereits eine Kopie von Bovalo. "
                                 "Möchten Sie diese überschreiben ?");
    auto wizard = startWizard();
    click(*wizard, "WillkommenWeiter");
    ASSERT_EQ(wizard->currentPage(), "Verzeichnis");
    wizard->selectFolder(target);
    click(*wizard, "VerzeichnisWeiter");
    ASSERT_EQ(wizard->currentPage(), "Progicon");
    click(*wizard, "ProgiconWeiter");
    runCopy(*wizard);

    const QString t = target + "/Bovalo";
    const QStringList lines = logLines();
    const QStringList expectedFront{
        startLines().at(0),
        startLines().at(1),
        "04 Registryeintrag gefunden",
        "05 Version : 1.83",
        "06 Verzeichnis : " + t,
        "07 Vorhandene Version gefunden",
        "08 Erstellungsdatum : 02.03.2026",
        "09 Vorhandene Version soll nicht überschrieben werden",
        "11 Installationsverzeichnis ist " + target,
        "12 In Zielverzeichnis bereits vorhanden",
        "13 Vorhandene Installation soll überschrieben werden",
    };
    EXPECT_EQ(lines.mid(0, expectedFront.size()), expectedFront);
    for (const QString &folder : {t, t + "/Client", t + "/Hilfe", t + "/Client/HitBatch"})
        EXPECT_TRUE(lines.contains("25 Verzeichnis " + folder + " ist schon vorhanden"))
            << folder.toStdString();
    // The leading space and the final t matter: the heading "22 Verzeichnisse erstellen..." does
    // not match, while "24 Verzeichnis ... erstellt" would.
    EXPECT_FALSE(lines.join('\n').contains(" erstellt"));
    EXPECT_TRUE(lines.contains("26 Datei Bovalo/rassen.dat nach " + t + "/rassen.dat kopiert"));
    EXPECT_EQ(env.readFile("target/Bovalo/rassen.dat"), "rassen");
    EXPECT_EQ(env.readFile("target/Bovalo/DATEN/BETRIEBE.DAT"), "farms");
    EXPECT_EQ(child<QLabel>(*wizard, "StatusLabel")->text(), "Programm erfolgreich kopiert !");
}

TEST_F(Wizard, InstalledCopyIsFoundThroughTheKeyAndAskedAboutByItsDate)
{
    // The file dates decide the question, not the version in the key, which is 1.80 in all three
    // cases. Thirty days before the medium's program is older, one hour after it is newer, and the
    // same time is the same version.
    const struct {
        QDateTime installed;
        QString question;
    } cases[] = {
        {programDate.addDays(-30),
         "Auf Ihrem System ist eine ältere Version installiert. Möchten Sie diese updaten ?"},
        {programDate.addSecs(3600),
         "Auf Ihrem System ist eine neuere Version installiert. Möchten Sie diese überschreiben ?"},
        {programDate, "Diese Version des Programmes ist auf Ihrem System bereits installiert. Möchten Sie "
                      "diese überschreiben ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        // Writes the old program and the key again for this round, with the date of the case.
        const QString location = recordInstalledCopy(c.installed);
        {
            // Yes: the folder page is skipped and the copy goes into the folder above the installed one.
            ScriptedPrompter prompter;
            // The inner blocks end one wizard before the next starts. The prompter is declared
            // first, so it outlives the wizard that asks it.
            prompter.answer(Button::Yes, c.question);
            auto wizard = startWizard();
            click(*wizard, "WillkommenWeiter");
            EXPECT_EQ(wizard->currentPage(), "Progicon");
            // Recorded is old/Bovalo, selected is old: the copy adds Bovalo itself, and without
            // this step it would go to old/Bovalo/Bovalo.
            EXPECT_EQ(wizard->selectedFolder(), env.path("old"));
            EXPECT_EQ(wizard->installation().target(), env.path("old"));
            const QStringList expected =
                startLines() + QStringList{
                                   "04 Registryeintrag gefunden",
                                   "05 Version : 1.80",
                                   "06 Verzeichnis : " + location,
                                   "07 Vorhandene Version gefunden",
                                   "08 Erstellungsdatum : 02.03.2026",
                                   "09 Vorhandene Version soll überschrieben werden",
                                   "10 Installationsverzeichnis ist " + env.path("old"),
                               };
            EXPECT_EQ(logLines(), expected);
        }
        {
            // No: on to the folder page.
            ScriptedPrompter prompter;
            prompter.answer(Button::No, c.question);
            auto wizard = startWizard();
            click(*wizard, "WillkommenWeiter");
            EXPECT_EQ(wizard->currentPage(), "Verzeichnis");
            EXPECT_EQ(logLines().last(), "09 Vorhandene Version soll nicht überschrieben werden");
        }
    }

    // A key whose folder no longer holds the program asks nothing.
    QFile::remove(env.path("old/Bovalo/bovalo"));
    auto wizard = startWizard();
    click(*wizard, "WillkommenWeiter");
    EXPECT_EQ(wizard->currentPage(), "Verzeichnis");
    EXPECT_EQ(logLines().last(), "06 Verzeichnis : " + env.path("old/Bovalo"));
}

TEST_F(Wizard, NoToTheOverwriteQuestionStaysOnTheFolderPage)
{
    // A program file without a key: the welcome page asks nothing, and the question comes when the
    // folder page is left.
    env.writeFile("target/Bovalo/bovalo", "a copy");
    ScriptedPrompter prompter;
    prompter.answer(Button::No, "In diesem Verzeichnis befindet sich bereits eine Kopie von Bovalo. "
                                "Möchten Sie diese überschreiben ?");
    auto wizard = startWizard();
    click(*wizard, "WillkommenWeiter");
    // The slash at the end is dropped, as the log below names the target without it.
    wizard->selectFolder(target + "/");
    click(*wizard, "VerzeichnisWeiter");
    EXPECT_EQ(wizard->currentPage(), "Verzeichnis");
    EXPECT_EQ(logLines().mid(2), QStringList({"11 Installationsverzeichnis ist " + target,
                                              "12 In Zielverzeichnis bereits vorhanden"}));
    EXPECT_EQ(env.readFile("target/Bovalo/bovalo"), "a copy");
}

TEST_F(Wizard, CancelAsksAndEndsOnlyWithYes)
{
    ScriptedPrompter prompter;
    const QString question = "Wollen Sie die Installation wirklich abbrechen ?";
    // Two answers for two clicks on the cancel button: the first keeps the wizard on its page, the
    // second ends it.
    prompter.answer(Button::No, question).answer(Button::Yes, question);
    auto wizard = startWizard();
    click(*wizard, "WillkommenWeiter");
    click(*wizard, "BitBtn1");
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentPage(), "Verzeichnis");
    click(*wizard, "BitBtn1");
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(logLines().last(), "01 Abbruch der Installation");
    // Cancelled before the copy, the wizard has created neither the program folder nor the
    // settings file.
    EXPECT_FALSE(QFileInfo::exists(target + "/Bovalo"));
    EXPECT_FALSE(QFileInfo::exists(platform::installationSettingsPath()));
}

TEST_F(Wizard, CopyErrorsAreLoggedAndNamedOnTheStatusLine)
{
    // A file where the batch client's folder belongs: the folder cannot be made, its file not copied.
    env.writeFile("target/Bovalo/Client", "in the way");
    // And no runtime setup on the medium.
    QFile::remove(medium + "Jre/setup");

    ScriptedPrompter prompter;
    prompter.answer(Button::Ok, "Fehler beim Start der JRE-Installation");
    auto wizard = startWizard();
    click(*wizard, "WillkommenWeiter");
    wizard->selectFolder(target);
    click(*wizard, "VerzeichnisWeiter");
    click(*wizard, "ProgiconWeiter");
    runCopy(*wizard);

    const QString t = target + "/Bovalo";
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("23 Fehler beim Erstellen von " + t + "/Client"));
    // The failure at Client is not the end: its subfolder is tried too and logged with a line of
    // its own.
    EXPECT_TRUE(lines.contains("23 Fehler beim Erstellen von " + t + "/Client/HitBatch"));
    EXPECT_TRUE(lines.contains("27 Fehler beim Kopieren von Bovalo/Client/HitBatch/HitBatch.jar nach " + t +
                               "/Client/HitBatch/HitBatch.jar"));
    // The write protection is tackled even after the copy of the file has failed, so one file
    // leaves both an error 27 and an error 29.
    EXPECT_TRUE(lines.contains("29 Kopierschutz von " + t +
                               "/Client/HitBatch/HitBatch.jar konnte nicht entfernt werden (Fehler=20)"));
    // The rest is copied and registered all the same.
    EXPECT_TRUE(lines.contains("26 Datei Bovalo/bovalo nach " + t + "/bovalo kopiert"));
    EXPECT_TRUE(lines.contains("35 Programm registriert"));
    EXPECT_EQ(child<QLabel>(*wizard, "StatusLabel")->text(),
              "Nicht alle Dateien konnten kopiert werden ! Näheres steht in " + env.systemRoot() +
                  "/BVINST.LOG");
    // The bar reaches its end despite the failed file; the status line alone tells the user of the
    // errors.
    EXPECT_EQ(child<QProgressBar>(*wizard, "ProgressBar1")->value(), 100);

    click(*wizard, "installWeiter");
    click(*wizard, "hinwjavaWeiter");
    // Exactly one message in the whole run: the copy errors raise none, and the missing runtime
    // setup does not stop the wizard from going on to the next page.
    EXPECT_EQ(prompter.texts(), QStringList{"Fehler beim Start der JRE-Installation"});
    EXPECT_EQ(wizard->currentPage(), "hinwproggrupp");
}

} // namespace
