// "Hilfe" in every window: the button the application's filter adds to a dialog's row of buttons and
// F1 open the dialog's page; the page opens from the installation's Hilfe folder, at its anchor.

#include "app/helppages.h"
#include "app/windowhelp.h"
#include "exchange/connectionaids.h"
#include "exchange/logviews.h"
#include "exchange/tsenden.h"
#include "platform/shell.h"
#include "scriptedprompter.h"
#include "store/appstate.h"
#include "testenv.h"
#include "widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bovalo;
using namespace bovalo::test;

TEST(WindowHelp, HilfeAndF1OpenTheDialogsPage)
{
    TestEnv env;
    AppState state;
    state.appFolder = env.path("inst");
    state.batchDir = env.path("inst/Client/HitBatch");
    QStringList opened;
    WindowHelp help([&opened](const QString &window) { opened.append(window); });
    help.install();

    const std::function<std::unique_ptr<QDialog>()> dialogs[] = {
        [] { return std::make_unique<TPinabfrage>(); },
        [&state] { return std::make_unique<TProtokoll>(state); },
        [&state] { return std::make_unique<TSendebericht>(SendReport{}, state); },
        [] { return std::make_unique<TJavaInfo>(); },
    };
    for (const auto &make : dialogs) {
        opened.clear();
        std::unique_ptr<QDialog> dialog = make();
        const QString name = dialog->objectName();
        ASSERT_FALSE(windowHelpPage(name).isEmpty()) << name.toStdString();
        dialog->show();
        // The row is laid out anew once the events of the show are through.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *button = dialog->findChild<QPushButton *>(QStringLiteral("HelpButton"));
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_EQ(button->text(), QStringLiteral("Hilfe"));
        // Left in the row of the dialog's OK.
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(button->parentWidget(), ok->parentWidget());
        EXPECT_LT(button->x(), ok->x()) << name.toStdString();
        EXPECT_LT(qAbs(button->geometry().center().y() - ok->geometry().center().y()), ok->height())
            << name.toStdString();
        button->click();
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        EXPECT_EQ(opened, QStringList({name, name}));
        // Shown again, the dialog keeps its one button.
        dialog->hide();
        dialog->show();
        EXPECT_EQ(dialog->findChildren<QPushButton *>(QStringLiteral("HelpButton")).size(), 1);
    }

    // A dialog the handbook has no page for gets no button; F1 still opens the help (its start page).
    opened.clear();
    QDialog other;
    other.setObjectName(QStringLiteral("Fremd"));
    auto *layout = new QVBoxLayout(&other);
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), &other);
    row->addWidget(ok);
    layout->addLayout(row);
    other.show();
    EXPECT_EQ(other.findChild<QPushButton *>(QStringLiteral("HelpButton")), nullptr);
    QTest::keyClick(&other, Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Fremd")});
}

TEST(WindowHelp, ThePageOpensFromTheInstallationAtItsAnchor)
{
    TestEnv env;
    const QString folder = env.path("inst");
    env.writeFile("inst/Hilfe/senden.html", "<h2 id=\"verbindung\">");
    env.writeFile("inst/Hilfe/index.html", "<h1>");
    QStringList opened;
    bool shown = true;
    platform::installDocumentOpener([&](const QString &target) {
        opened.append(target);
        return shown;
    });
    struct Case {
        const char *window;
        QString target;
    } cases[] = {
        {"TVPHilfe", "file://" + folder + "/Hilfe/senden.html#verbindung"},
        {"TSenden", "file://" + folder + "/Hilfe/senden.html"},
        {"Fremd", "file://" + folder + "/Hilfe/index.html"},
    };
    for (const Case &c : cases) {
        opened.clear();
        EXPECT_TRUE(showWindowHelp(folder, QLatin1String(c.window))) << c.window;
        EXPECT_EQ(opened, QStringList{c.target}) << c.window;
    }

    ScriptedPrompter prompter;
    const QString missing = folder + "/Hilfe/geburt.html";
    prompter.answer(Prompter::Button::Ok, platform::helpFileMissingText(missing));
    EXPECT_FALSE(showWindowHelp(folder, QStringLiteral("TGeburt")));
    shown = false;
    prompter.answer(Prompter::Button::Ok, platform::helpFileNotShownText(folder + "/Hilfe/senden.html"));
    EXPECT_FALSE(showWindowHelp(folder, QStringLiteral("TSenden")));
    EXPECT_EQ(prompter.pending(), 0);
    platform::installDocumentOpener({});
}
