#include "app/tabout.h"
#include "app/tmainform.h"
#include "entry/trebooking.h"
#include "exchange/connectionaids.h"
#include "exchange/tsenden.h"
#include "farmfixture.h"
#include "platform/settings.h"
#include "platform/windowmemory.h"
#include "scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A main window on the installation, shown as the program shows it, and closed as the user does.
std::unique_ptr<TMainForm> openMainWindow(const Installation &inst)
{
    auto form = std::make_unique<TMainForm>(inst.options());
    EXPECT_FALSE(form->startupFailed());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    return form;
}

// Whether the window's middle lies within a few pixels of the middle of the screen's area.
bool centred(const QWidget &window)
{
    const QPoint offset = window.frameGeometry().center() - screenArea().center();
    return offset.manhattanLength() <= 4;
}

// A dialog of that name and size whose place is remembered, shown.
std::unique_ptr<QDialog> openDialog(const char *name, QSize size)
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(name);
    dialog->resize(size);
    platform::rememberWindow(dialog.get());
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
}

} // namespace

TEST(WindowMemory, ARememberedWindowMustBeReachableOnAScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1366, 728), QRect(1366, 0, 1920, 1080)};
    struct Case {
        QRect window;
        bool reachable;
    } cases[] = {
        {{100, 100, 800, 600}, true},
        {{1000, 50, 800, 600}, true},    // across both screens
        {{3000, 100, 800, 600}, true},   // on the second screen
        {{5000, 100, 800, 600}, false},  // right of both
        {{-790, 100, 800, 600}, false},  // only 10 pixels left of the first
        {{-700, 100, 800, 600}, true},   // 100 pixels of it show
        {{100, 700, 800, 600}, false},   // 28 pixels high at the bottom
        {{100, -1000, 800, 600}, false}, // above
        {{10, 10, 60, 30}, true},        // a small window wholly on the screen
        {{}, false},                     // nothing remembered
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::reachable(c.window, screens), c.reachable)
            << c.window.x() << "," << c.window.y() << " " << c.window.width() << "x" << c.window.height();
    }
}

TEST(WindowMemory, FirstSizeFitsTheScreensArea)
{
    struct Case {
        QSize wanted;
        QRect available;
        QSize expected;
    } cases[] = {
        {{1100, 700}, {0, 0, 1366, 728}, {1100, 680}}, // the frame must fit below the task bar
        {{1100, 700}, {0, 0, 1920, 1040}, {1100, 700}},
        {{1100, 700}, {0, 0, 800, 600}, {784, 552}},
        {{560, 380}, {0, 0, 800, 600}, {560, 380}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::fittedSize(c.wanted, c.available), c.expected) << c.available.width();
}

TEST(WindowMemory, ADialogOpensAgainWithItsSizeAndPlace)
{
    TestEnv env;
    const QRect area = screenArea();
    const QRect place(area.x() + 30, area.y() + 40, 420, 300);
    {
        auto dialog = openDialog("TProbe", QSize(300, 200));
        EXPECT_EQ(dialog->size(), QSize(300, 200));
        EXPECT_TRUE(centred(*dialog)); // nothing remembered yet, no parent: centred on the screen
        dialog->setGeometry(place);
        dialog->accept(); // hides it
    }
    EXPECT_EQ(openDialog("TProbe", QSize(300, 200))->geometry(), place);
    // Another window keeps its own.
    EXPECT_EQ(openDialog("TOther", QSize(250, 150))->size(), QSize(250, 150));
}

TEST(WindowMemory, MainWindowOpensInItsFirstSizeCentredAndRemembersWhatTheUserChanged)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);

    const QRect area = screenArea();
    QSize changed;
    QList<int> splitter;
    QList<int> listSplitter;
    int firstColumn = 0;
    {
        auto form = openMainWindow(inst);
        // The first size: 1100 x 700 where the screen has room for it, centred.
        EXPECT_EQ(form->size(), platform::fittedSize(QSize(1100, 700), area));
        EXPECT_GT(form->width(), 752);
        EXPECT_TRUE(centred(*form));

        form->resize(680, 500);
        form->move(area.topLeft() + QPoint(20, 20));
        QCoreApplication::processEvents();
        changed = form->size();
        ASSERT_NE(changed, platform::fittedSize(QSize(1100, 700), area));
        auto *mainSplitter = form->findChild<QSplitter *>("MainSplitter");
        auto *leftSplitter = form->findChild<QSplitter *>("ListSplitter");
        const QList<int> fitted = mainSplitter->sizes();
        const QList<int> fittedList = leftSplitter->sizes();
        mainSplitter->setSizes({fitted.at(0) + 40, fitted.at(1) - 40});
        leftSplitter->setSizes({fittedList.at(0) - 30, fittedList.at(1) + 30});
        splitter = mainSplitter->sizes();
        listSplitter = leftSplitter->sizes();
        ASSERT_NE(splitter, fitted);
        ASSERT_NE(listSplitter, fittedList);
        form->selectNode(TreeNode::AusgangGeburt);
        auto *list = form->findChild<QTreeView *>("ListView1");
        list->header()->resizeSection(0, 137);
        firstColumn = list->columnWidth(0);
        ASSERT_EQ(firstColumn, 137);
        form->close();
    }
    // A new start: the size, the splitters and the list's column as they were left.
    auto form = openMainWindow(inst);
    EXPECT_EQ(form->size(), changed);
    EXPECT_FALSE(centred(*form));
    EXPECT_EQ(form->findChild<QSplitter *>("MainSplitter")->sizes(), splitter);
    EXPECT_EQ(form->findChild<QSplitter *>("ListSplitter")->sizes(), listSplitter);
    form->selectNode(TreeNode::GesendetZugang); // a list of as many columns
    EXPECT_EQ(form->findChild<QTreeView *>("ListView1")->columnWidth(0), firstColumn);
}

TEST(WindowMemory, AMainWindowRememberedOffEveryScreenOpensInItsFirstSizeCentred)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    {
        auto form = openMainWindow(inst);
        form->resize(640, 480);
        form->close();
    }
    // A screen that has gone: the remembered place lies far right of every screen now.
    const QRect area = screenArea();
    ASSERT_TRUE(platform::writeUserValue("Fenster/MainForm/Platz",
                                         QRect(area.right() + 2000, area.top() + 10, 640, 480)));
    auto form = openMainWindow(inst);
    EXPECT_EQ(form->size(), platform::fittedSize(QSize(1100, 700), area));
    EXPECT_TRUE(centred(*form));
    EXPECT_TRUE(area.contains(form->geometry().topLeft()));
}

// The send window and the small dialogs with a list or a text open again as the user left them;
// the small dialogs of fields keep the size of their fields, cannot be resized and open centred
// on their parent however the user left them.
TEST(WindowMemory, SmallDialogsAreRememberedWhenResizableElseCentredOnTheirParent)
{
    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;
    state.appFolder = env.path("inst");
    const QRect area = screenArea();
    QWidget parent;
    parent.setGeometry(area.x() + 200, area.y() + 150, 700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    struct Case {
        const char *name;
        bool remembered;
        std::function<std::unique_ptr<QDialog>()> open;
    };
    const QList<Case> cases = {
        {"TSenden", true, [&] { return std::make_unique<TSenden>(state, &parent); }},
        {"TVPHilfe", true, [&] { return std::make_unique<TVPHilfe>(&parent); }},
        {"TGruppenUmbuchung", true,
         [&] {
             return std::make_unique<TGruppenUmbuchung>(state, QStringList{"276000123456789"}, true, &parent);
         }},
        {"TPinabfrage", false, [&] { return std::make_unique<TPinabfrage>(&parent); }},
        {"TUmbuchung", false, [&] { return std::make_unique<TUmbuchung>(state, QString(), &parent); }},
        {"about", false, [&] { return std::make_unique<Tabout>(&parent); }},
    };
    const QRect place(area.x() + 30, area.y() + 40, 620, 430);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSize first;
        {
            // Shown and hidden again without the events running: the send window does not start.
            const std::unique_ptr<QDialog> dialog = c.open();
            ASSERT_EQ(dialog->objectName(), QLatin1String(c.name));
            dialog->show();
            first = dialog->size();
            EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), !c.remembered);
            dialog->setGeometry(place);
            dialog->hide();
        }
        const std::unique_ptr<QDialog> again = c.open();
        again->show();
        if (c.remembered) {
            EXPECT_EQ(again->geometry(), place);
        } else {
            EXPECT_EQ(again->size(), first);
            const QPoint offset = again->frameGeometry().center() - parent.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        }
        again->hide();
    }
}
