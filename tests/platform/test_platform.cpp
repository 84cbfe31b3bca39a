/*
 * Exercises path lookup, settings, Java discovery, document opening and German texts by calling
 * free functions of the platform namespace and comparing their answers with files written
 * beforehand. Most tests build those files in a local TestEnv, whose system root is also where the
 * settings functions read and write. The document opener is state shared by the whole process: a
 * Shell test installs a lambda that records targets, calls the function under test, and puts an
 * empty opener back before its recording list goes away. The default QLocale is shared in the same
 * way and is restored at the end of the language test.
 */
#include "platform/javaruntime.h"
#include "platform/language.h"
#include "platform/locations.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

using namespace bovalo;
using bovalo::test::TestEnv;

TEST(Paths, FindsEveryComponentWithoutRegardToCase)
{
    TestEnv env;
    env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
    const QString base = env.path("inst");
    // Components that exist take the spelling on disk, and those that do not keep the spelling
    // asked for. A backslash separates like a slash, so CLIENT\HITBATCH\hitbatch.jar becomes
    // inst/Client/HitBatch/HitBatch.jar, while Missing/Deeper comes back as it went in.
    struct Case {
        const char *relative;
        const char *expected;
    } cases[] = {
        {"CLIENT/HITBATCH", "/Client/HitBatch"},
        {"CLIENT\\HITBATCH\\hitbatch.jar", "/Client/HitBatch/HitBatch.jar"},
        {"client/hitbatch/HitBatch.ini", "/Client/HitBatch/HitBatch.ini"}, // a file still to be written
        {"Missing/Deeper", "/Missing/Deeper"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::findPathIgnoringCase(base, QString::fromLatin1(c.relative)),
                  base + QString::fromLatin1(c.expected))
            << c.relative;
    EXPECT_TRUE(platform::existsIgnoringCase(base, "CLIENT/HITBATCH/HITBATCH.JAR"));
    // A matching parent is not enough: Client is found, but nothing in it matches the last
    // component.
    EXPECT_FALSE(platform::existsIgnoringCase(base, "CLIENT/HITUPROS"));
}

TEST(Settings, InstallationKeyAndSharedIniLieUnderTheSystemRoot)
{
    TestEnv env;
    // The writes below must land in the test's own tree and not in the settings of the machine.
    EXPECT_TRUE(platform::configFolder().startsWith(env.systemRoot()));
    ASSERT_TRUE(platform::writeInstallationValue("Ort", "/opt/bovalo"));
    ASSERT_TRUE(platform::writeSharedIniValue("Bovalo", "Version", "1.83"));
    EXPECT_EQ(platform::readInstallationValue("Ort"), "/opt/bovalo");
    EXPECT_EQ(platform::readSharedIniValue("Bovalo", "Version"), "1.83");
    // Reading a value back would succeed wherever it was stored, so the two files are checked by
    // name: installation values and shared ini sections live apart.
    EXPECT_TRUE(QFile::exists(env.systemRoot() + "/etc/Varnholt/Bovalo.conf"));
    EXPECT_TRUE(QFile::exists(env.systemRoot() + "/etc/tenvora.ini"));
}

TEST(Settings, PinKeyHasADefaultThatTheInstallationCanOverride)
{
    TestEnv env;
    // Read before any override is written, because it is the expected value again at the end.
    const QByteArray builtIn = platform::pinKey();
    EXPECT_EQ(builtIn.size(), 6);
    platform::writeInstallationValue("PinKey", "abcdef");
    EXPECT_EQ(platform::pinKey(), QByteArray("abcdef"));
    platform::writeInstallationValue("PinKey", "short"); // not six characters: ignored
    // The rejected value has replaced "abcdef" in the settings, so the fallback is the built-in
    // key and not the last good override.
    EXPECT_EQ(platform::pinKey(), builtIn);
}

TEST(JavaRuntime, JavaHomeFromTheEnvironment)
{
    TestEnv env;
    const QString home = env.path("jre");
    env.writeFile("jre/bin/java", "#!/bin/sh\n");
    // Gives the stub the execute bit of a launcher; the assertions below compare paths and do not
    // start it.
    QFile::setPermissions(home + "/bin/java", QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray old = qgetenv("JAVA_HOME");
    // The environment takes bytes, so the path is converted with the file system's encoding.
    qputenv("JAVA_HOME", QFile::encodeName(home));
    EXPECT_EQ(platform::javaHome(), home);
    EXPECT_EQ(platform::javaLauncher(home), home + "/bin/java");
    qputenv("JAVA_HOME", old);
}

TEST(Shell, MailGoesThroughTheInstalledOpener)
{
    QStringList opened;
    // The lambda holds a reference to a local list but is stored beyond this scope, so it has to
    // be replaced before the test returns.
    platform::installDocumentOpener([&opened](const QString &target) {
        opened.append(target);
        return true;
    });
    EXPECT_TRUE(platform::openMail("info@example.org"));
    EXPECT_EQ(opened, QStringList{"mailto:info@example.org"});
    platform::installDocumentOpener({});
    // With an empty opener there is nobody to take the target, and the call reports false.
    EXPECT_FALSE(platform::openDocument("x.html"));
}

// A help context opens its own page in the installation's help folder, found without regard to
// case; a context without a page falls back to the start page, and no help folder opens nothing.
TEST(Shell, HelpContextOpensItsPageOrTheStartPage)
{
    TestEnv env;
    // The three names differ in case on purpose. The expected pages are compared as strings, so
    // the result must carry the spelling found on disk.
    env.writeFile("inst/hilfe/Index.html", "<html></html>");
    env.writeFile("inst/hilfe/KONTEXT2.html", "<html></html>");
    env.writeFile("inst/hilfe/kontext3.html", "<html></html>");
    const QString help = env.path("inst/hilfe/");
    struct Case {
        const char *folder;
        int context;
        QString page;
    };
    // Context 0 names the start page directly, while 7 reaches it because no page for 7 was
    // written. The folder "empty" has no help at all, which gives an empty path.
    const QList<Case> cases = {
        {"inst", 0, help + "Index.html"},
        {"inst", 2, help + "KONTEXT2.html"},
        {"inst", 3, help + "kontext3.html"},
        {"inst", 7, help + "Index.html"},
        {"empty", 2, {}},
    };
    // The folder itself must exist, so that the last case is about missing help and not about a
    // missing installation.
    QDir().mkpath(env.path("empty"));
    for (const Case &c : cases) {
        QStringList opened;
        // Installed anew on each pass, because the list it refers to belongs to that pass.
        platform::installDocumentOpener([&opened](const QString &target) {
            opened.append(target);
            return true;
        });
        const QString folder = env.path(c.folder);
        EXPECT_EQ(platform::helpPage(folder, c.context), c.page) << c.folder << " " << c.context;
        // This opener answers true to everything, so false can come only from there being no page
        // to open.
        EXPECT_EQ(platform::openHelpPage(folder, c.context), !c.page.isEmpty()) << c.context;
        EXPECT_EQ(opened, c.page.isEmpty() ? QStringList() : QStringList{"file://" + c.page}) << c.context;
    }
    platform::installDocumentOpener({});
}

// Help that cannot be shown is told in German, naming the file: the page the installation lacks
// (the start page when it has no help at all), or the page no program shows. Shown help says
// nothing.
TEST(Shell, HelpThatCannotBeShownIsNamed)
{
    TestEnv env;
    env.writeFile("inst/HILFE/kontext2.html", "<html></html>");
    QDir().mkpath(env.path("empty"));
    const QString page = env.path("inst/HILFE/kontext2.html");
    // Nothing on disk supplies a spelling here, so the message uses the default one,
    // Hilfe/index.html.
    const QString start = env.path("empty/Hilfe/index.html");
    struct Case {
        const char *folder;
        bool shows; // what the system's opener answers
        QString message;
        QStringList tried;
    };
    // The three outcomes in turn: page found and shown, page found but refused by the opener, and
    // no page, where the opener is not even asked and tried stays empty.
    const QList<Case> cases = {
        {"inst", true, {}, {"file://" + page}},
        {"inst",
         false,
         "Die Hilfe kann nicht angezeigt werden: Für die Datei " + page +
             " ist kein Programm zum Anzeigen eingerichtet.",
         {"file://" + page}},
        {"empty",
         true,
         "Die Hilfe kann nicht angezeigt werden: Die Datei " + start + " ist nicht vorhanden.",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        test::ScriptedPrompter prompter;
        // An answer is scripted only where a message is due; the quiet case must end with no texts
        // recorded.
        if (!c.message.isEmpty())
            prompter.answer(Prompter::Button::Ok, c.message);
        QStringList tried;
        platform::installDocumentOpener([&](const QString &target) {
            tried.append(target);
            return c.shows;
        });
        EXPECT_EQ(platform::showHelpPage(env.path(c.folder), 2), c.message.isEmpty());
        EXPECT_EQ(prompter.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The list of messages may be read with first() only when it is not empty.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Error);
        }
        EXPECT_EQ(tried, c.tried);
    }
    platform::installDocumentOpener({});
}

// Qt's own dialogs and every locale text speak German, whatever the system's language says.
TEST(Language, QtSpeaksGermanWhateverTheSystemSays)
{
    // A default-constructed QLocale is a copy of the current default, kept for restoring it below.
    const QLocale before;
    qputenv("LANG", "C");
    // Everything after this depends on the translation being loaded, so failure ends the test
    // here.
    ASSERT_TRUE(platform::useGerman(*qApp)) << "qtbase_de.qm is installed with qt6-translations-l10n";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Weiter?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Button texts can hold an ampersand marking the shortcut letter, which is removed before
    // comparing.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text().remove(QLatin1Char('&')),
              QStringLiteral("Schließen"));
    // The text fields' context menu.
    QLineEdit edit;
    // The caller owns this menu. Declared after the line edit, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    // An action's text can carry its shortcut after a tab; only the part in front of the tab is
    // the label.
    for (const QAction *action : menu->actions())
        actions << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(actions.contains(QStringLiteral("Rückgängig"))) << actions.join(' ').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("Einfügen"))) << actions.join(' ').toStdString();
    // Month and day names of the calendar pop-up.
    EXPECT_EQ(QLocale().monthName(10), QStringLiteral("Oktober"));
    // Day 1 is Monday in Qt, and the German short form ends in a full stop.
    EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("Mo."));
    QLocale::setDefault(before);
}
