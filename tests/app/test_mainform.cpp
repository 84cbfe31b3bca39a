/*
 * Starts the main window under varying conditions and checks what the start asks, creates and
 * shows. The start runs inside the TMainForm constructor, so options, files, scripted answers and
 * dialog actions must all be in place before the form is built; afterwards startupFailed() tells
 * how it went. firstActivation then fills the header and gives the later warnings, once only. The
 * tests share an installation helper and a farm that is saved either beforehand or in place of the
 * first farm dialog. Two further tests read the finished menus and the tool bar.
 */
#include "app/farmbridge.h"
#include "app/tmainform.h"
#include "scriptedprompter.h"
#include "startedwindow.h"
#include "store/recordfile.h"
#include "testenv.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::ScriptedPrompter;
using bovalo::test::TestEnv;
using bovalo::test::whenModal;

namespace
{

const QString noFarmText = QStringLiteral("Es ist kein Betrieb gespeichert ! Bitte nachfolgend eintragen.");
const QString smallScreenText =
    QStringLiteral("Bovalo benötigt eine Bildschirmauflösung von mindestens 800x600 Pixeln. "
                   "Ansonsten ist eine korrekte Darstellung nicht gewährleistet");

// An installation with a breed list and a recent batch client.
StartOptions installation(const TestEnv &env)
{
    // Both files are there so that a normal start has nothing to warn about. A test that wants the
    // warning removes the jar again.
    env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\n");
    env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
    return test::startOptionsIn(env.path("inst"));
}

// Stands in for the farm dialog: saves one farm and makes it current.
bool saveFarm(AppState &state, QWidget *)
{
    // Folder number 1 is what the tests later find as DATEN/1 and as state().folderId.
    BetriebRecord farm;
    farm.BNR15 = "09 123 456 7890";
    farm.NAME = "Hof Lindenau";
    farm.folderId = 1;
    // The temporary QFile closes at the end of this statement, so the file is created and no
    // longer open when RecordFile appends to it.
    QFile(state.farmListPath()).open(QIODevice::Append); // appends go to an existing file only
    RecordFile<BetriebRecord>(state.farmListPath()).append(farm);
    state.takeFarm(farm);
    return true;
}

// A farm list that already holds that farm.
void seedFarm(const TestEnv &env)
{
    // Opening a file does not create its folder, so DATEN has to exist before saveFarm makes the
    // farm list in it.
    QDir().mkpath(env.path("inst/DATEN"));
    // A throwaway state: it only serves to find the farm list below appFolder. The form under test
    // builds its own state and reads the farm from disk.
    AppState state;
    state.appFolder = env.path("inst");
    saveFarm(state, nullptr);
}

} // namespace

TEST(MainForm, CancellingTheFirstFarmEndsTheProgram)
{
    TestEnv env;
    ScriptedPrompter prompter;
    // The question comes up while the form is being constructed, so its answer must be queued
    // before that.
    prompter.answer(Prompter::Button::Ok, noFarmText);
    StartOptions options = installation(env);
    int dialogs = 0;
    // Returning false means that the user gave up. The counter shows that the dialog is offered
    // once and not again and again until a farm exists.
    options.createFirstFarm = [&dialogs](AppState &, QWidget *) {
        ++dialogs;
        return false;
    };
    TMainForm form(options);
    EXPECT_TRUE(form.startupFailed());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(prompter.messages().at(0).kind, Prompter::Kind::Information);
}

TEST(MainForm, FirstFarmBecomesCurrentWithItsFilesAndHeader)
{
    TestEnv env;
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok, noFarmText);
    StartOptions options = installation(env);
    options.createFirstFarm = saveFarm;
    TMainForm form(options);
    ASSERT_FALSE(form.startupFailed());
    EXPECT_EQ(form.state().folderId, 1);
    // Taking the first farm must also create its folder and its record files. saveFarm only wrote
    // the farm list, so these come from the start itself.
    EXPECT_TRUE(QFile::exists(env.path("inst/DATEN/1/GEBURT14.DAT")));
    EXPECT_TRUE(QFile::exists(env.path("inst/SETUP.DAT")));
    EXPECT_TRUE(QDir(env.path("inst/Import")).exists());

    form.firstActivation();
    EXPECT_EQ(form.findChild<QLabel *>("Label2")->text(), "Hof Lindenau (09 123 456 7890)");
    EXPECT_EQ(form.findChild<QLabel *>("Label1")->text(), "1.83");
    EXPECT_EQ(form.windowTitle(), "Bovalo");
    // A second activation does nothing: no further messages, header unchanged.
    form.firstActivation();
    // The single message is the one about the missing farm, given during construction.
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST(MainForm, MissingBatchClientIsOnlyAWarning)
{
    TestEnv env;
    StartOptions options = installation(env);
    // installation has just written this jar, so the removal has to come after it and before the
    // form looks for it.
    QFile::remove(env.path("inst/Client/HitBatch/HitBatch.jar"));
    seedFarm(env);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok);
    TMainForm form(options);
    // A missing client must not stop the start. The warning itself comes with the activation
    // below.
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().at(0).kind, Prompter::Kind::Warning);
    EXPECT_TRUE(prompter.messages().at(0).text.startsWith("Der Batch-Client konnte nicht gefunden werden !"));
}

TEST(MainForm, ScreenSizeCheck)
{
    struct Case {
        QSize screen;
        // The limits count as large enough: 800x600 gives no message, while one pixel less in
        // either direction does. 1024x600 shows that width and height are checked separately.
        bool message;
    } cases[] = {{{1024, 600}, false}, {{800, 599}, true}, {{799, 600}, true}, {{800, 600}, false}};
    for (const Case &c : cases) {
        // A new folder for each case, so nothing that one start saved reaches the next.
        TestEnv env;
        StartOptions options = installation(env);
        options.screenSize = c.screen;
        seedFarm(env);
        ScriptedPrompter prompter;
        // An answer is queued only where a question is expected. The count of messages below
        // catches a question that came without need.
        if (c.message)
            prompter.answer(Prompter::Button::Ok, smallScreenText);
        TMainForm form(options);
        EXPECT_FALSE(form.startupFailed());
        EXPECT_EQ(prompter.messages().size(), c.message ? 1 : 0)
            << c.screen.width() << "x" << c.screen.height();
    }
}

TEST(MainForm, MenuTreeWithCaptionsShortcutsAndSeparators)
{
    TestEnv env;
    StartOptions options = installation(env);
    seedFarm(env);
    TMainForm form(options);

    // Each menu as its entries, "-" for a separator, ">" for a submenu, shortcut after a tab.
    std::function<QStringList(QMenu *)> describe = [&describe](QMenu *menu) {
        QStringList lines;
        // Works on the actions in menu order and calls itself for submenus. It is a std::function
        // captured by reference because a lambda cannot name itself.
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                lines.append("-");
            } else if (action->menu()) {
                lines.append(">" + action->text() + " [" + describe(action->menu()).join(", ") + "]");
            } else {
                QString line = action->text();
                // Only entries with a shortcut get the tab, so "&Geburt" with Ctrl+G becomes
                // "&Geburt", a tab and "Ctrl+G".
                if (!action->shortcut().isEmpty())
                    line += "\t" + action->shortcut().toString();
                lines.append(line);
            }
        }
        return lines;
    };
    QStringList menus;
    for (QAction *menu : form.menuBar()->actions())
        menus.append(menu->text() + ": " + describe(menu->menu()).join(", "));
    EXPECT_EQ(
        menus,
        (QStringList{
            "&Programm: E&xport, -, &Einstellungen, &Testmodus, Betriebs&verwaltung, &Datensicherung, -, "
            "&Beenden",
            "&Meldung: >&Neue Meldung [&Geburt\tCtrl+G, &Zugang\tCtrl+Z, &Abgang\tCtrl+A, "
            "&Verendung\tCtrl+V, "
            "&Schlachtung\tCtrl+S, -, Bar&code-Eingabe, &Bewegungen (Listeneingabe)\tCtrl+B, "
            "Zugangs-Abgangs-&Kombi\tCtrl+K, &Umbuchung\tCtrl+U], &Suchen",
            "&Auswertung: >&Bestand [&Stichtag/Zeitraum, &Gesamt (drucken)], &Ersterfassung, &Meldungen, "
            "&Schlacht-/Sonderprämie, &Ohrmarkenserien, Bestandsent&wicklung, -, Abgleich mit dem &Register",
            "&Online: &Senden und empfangen, -, &Protokoll anzeigen, &Logbücher anzeigen, -, "
            ">&Im Internet [&HI-Tier, &Vit Verden, -, &Weidlon, &Bovalo]",
            "&Hilfe: &Inhalt, &Verbindungsprobleme, &Java-Laufzeitumgebung, -, Info &über",
        }));

    // The tool bar: five new messages, a divider, send and receive.
    QStringList buttons;
    for (QAction *action : form.findChild<QToolBar *>("ToolBar1")->actions())
        buttons.append(action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(buttons, (QStringList{"Geburt", "Zugang", "Abgang", "Verendung", "Schlachtung", "-", "HIT"}));
}

// Within each menu (the bar, every menu and submenu, the context menu) no two entries share an
// access key, and every entry of a drop-down menu has one.
TEST(MainForm, EveryMenuGivesDistinctAccessKeys)
{
    TestEnv env;
    StartOptions options = installation(env);
    seedFarm(env);
    TMainForm form(options);

    // Finds the letter after a single "&", in lower case because access keys ignore case:
    // "E&xport" gives x. A caption without one gives a null QChar.
    const auto accessKey = [](const QString &caption) -> QChar {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption.at(i) == '&' && caption.at(i + 1) != '&')
                return caption.at(i + 1).toLower();
            // Qt shows "&&" as a plain ampersand. Skipping its second half keeps it from being
            // taken as the start of an access key.
            if (caption.at(i) == '&')
                ++i;
        }
        return {};
    };
    int checkedMenus = 0;
    const auto check = [&](const QString &name, const QList<QAction *> &actions, bool everyEntryHasOne) {
        ++checkedMenus;
        QMap<QChar, QString> owners;
        for (QAction *action : actions) {
            // Separators have no caption, and a hidden entry cannot be reached by a key, so
            // neither takes part in the comparison.
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QChar key = accessKey(action->text());
            // An entry without a key is an error only where the menu demands one. It is never
            // stored, or two such entries would count as sharing the null key.
            if (key.isNull()) {
                EXPECT_FALSE(everyEntryHasOne) << name.toStdString() << ": " << action->text().toStdString();
                continue;
            }
            EXPECT_FALSE(owners.contains(key))
                << name.toStdString() << ": \"" << action->text().toStdString() << "\" and \""
                << owners.value(key).toStdString() << "\" share the key " << QString(key).toStdString();
            owners.insert(key, action->text());
        }
    };
    check("MainMenu1", form.menuBar()->actions(), true);
    for (QMenu *menu : form.findChildren<QMenu *>()) {
        // The context menu names its entries as the tool bar does, without access keys.
        check(menu->objectName(), menu->actions(), menu->objectName() != "BestPopup");
    }
    // Guards against a check that silently found no menus: the bar, its five menus, three submenus
    // and the context menu make ten.
    EXPECT_GE(checkedMenus, 10);
}

namespace
{

// Acts on the farm dialog once it runs modally.
void whenFarmDialogOpens(std::function<void(QDialog &)> action)
{
    // Has to be called before the form is built, since the farm dialog runs inside the constructor
    // and blocks it until the action closes the dialog.
    whenModal([action = std::move(action)](QDialog &dialog) {
        action(dialog);
        // A dialog that stayed open (a check failed) must not hang the test.
        if (dialog.isVisible())
            ADD_FAILURE() << "the farm dialog is still open";
    });
}

} // namespace

// The main window is not shown while the first farm is entered: the dialog opens in the middle of
// the screen, not in its corner.
TEST(MainForm, TheFirstFarmDialogOpensCentredOnTheScreen)
{
    TestEnv env;
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok, noFarmText);
    StartOptions options = installation(env);
    options.createFirstFarm = createFirstFarmWithDialog;
    // Starts far off the centre, so the test fails if the dialog never opens: 1000 + 1000 is well
    // above the 4 pixels allowed below.
    QPoint offset(1000, 1000);
    whenFarmDialogOpens([&offset](QDialog &dialog) {
        // Measured with the window frame and against the screen area left by task bars. It must be
        // read before reject() closes the dialog.
        offset =
            dialog.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        dialog.reject();
    });
    TMainForm form(options);
    EXPECT_TRUE(form.startupFailed());
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST(MainForm, FirstFarmThroughTheFarmDialog)
{
    TestEnv env;
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok, noFarmText);
    StartOptions options = installation(env);
    options.createFirstFarm = createFirstFarmWithDialog;
    whenFarmDialogOpens([](QDialog &dialog) {
        auto *farmNumber = dialog.findChild<QLineEdit *>("MaskEdit1");
        // Puts the cursor at the start so that the digits fill the field from its first place.
        // Twelve digits are typed without blanks, and the state later holds them as "09 123 456
        // 7890".
        farmNumber->home(false);
        QTest::keyClicks(farmNumber, "091234567890");
        // The second radio button stands for farm kind 1, and index 1 of the combo box below
        // becomes nameMode 1. Both differ from 0, so a choice that was not saved would show.
        dialog.findChild<QRadioButton *>("RadioButton2")->setChecked(true);
        QTest::keyClicks(dialog.findChild<QLineEdit *>("Edit2"), "Viehhandel Brandt");
        dialog.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(1);
        // The click comes last because it makes the dialog check and take what the fields hold at
        // that moment.
        dialog.findChild<QPushButton *>("BitBtn1")->click();
    });
    TMainForm form(options);
    ASSERT_FALSE(form.startupFailed());
    EXPECT_EQ(form.state().folderId, 1);
    EXPECT_EQ(form.state().farmNumber, "09 123 456 7890");
    EXPECT_EQ(form.state().farmKind, 1);
    EXPECT_EQ(form.state().nameMode, 1);
    EXPECT_TRUE(QFile::exists(env.path("inst/DATEN/1/BESTAND14.DAT")));
    form.firstActivation();
    EXPECT_EQ(form.findChild<QLabel *>("Label2")->text(), "Viehhandel Brandt (09 123 456 7890)");
}

TEST(MainForm, CancellingTheFarmDialogEndsTheProgram)
{
    TestEnv env;
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok, noFarmText);
    StartOptions options = installation(env);
    options.createFirstFarm = createFirstFarmWithDialog;
    whenFarmDialogOpens([](QDialog &dialog) { dialog.findChild<QPushButton *>("BitBtn2")->click(); });
    TMainForm form(options);
    EXPECT_TRUE(form.startupFailed());
    // QFileInfo gives size 0 for an empty file as well as for a missing one, so either is accepted
    // as long as no farm was saved.
    EXPECT_EQ(QFileInfo(env.path("inst/DATEN/BETRIEBE.DAT")).size(), 0);
}

TEST(MainForm, ShowingTheWindowRunsTheFirstActivationOnce)
{
    TestEnv env;
    StartOptions options = installation(env);
    QFile::remove(env.path("inst/Client/HitBatch/HitBatch.jar"));
    seedFarm(env);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok); // the missing batch client, once
    TMainForm form(options);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *header = form.findChild<QLabel *>("Label2");
    // The first activation may follow the exposure of the window by some turns of the event loop,
    // so the test waits for the header, for two seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([header] { return !header->text().isEmpty(); }, 2000));
    EXPECT_EQ(header->text(), "Hof Lindenau (09 123 456 7890)");
    form.activateWindow();
    QTest::qWait(50);
    // Hiding and showing is another way to get an activation. Only one answer was queued, so a
    // second run of the first activation would show up in the message count.
    form.hide();
    form.show();
    QTest::qWait(50);
    EXPECT_EQ(prompter.messages().size(), 1);
}
