#include "common/helpopener.h"
#include "common/prompter.h"
#include "platform/shell.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

using namespace bovalo;
using Button = Prompter::Button;

// "Hilfe" in a box with a help context opens that context's page, whichever prompter answers;
// any other answer, or a box without a context, opens nothing. The answer is passed on unchanged.
TEST(HelpContext, HelpOpensThePageOfTheBoxsContext)
{
    std::vector<int> opened;
    installHelpOpener([&opened](int context) { opened.push_back(context); });
    struct Case {
        Button answer;
        int context;
        std::vector<int> opened;
    } cases[] = {
        {Button::Help, 2, {2}},
        {Button::Help, 3, {3}},
        {Button::Ok, 2, {}},
        {Button::Help, 0, {}},
    };
    for (const Case &c : cases) {
        opened.clear();
        test::ScriptedPrompter prompter;
        prompter.answer(c.answer, QStringLiteral("Ohrmarke ungültig"));
        EXPECT_EQ(Prompter::instance().ask(Prompter::Kind::Error, QStringLiteral("Ohrmarke ungültig"),
                                           Prompter::Buttons::OkHelp, c.context),
                  c.answer);
        EXPECT_EQ(opened, c.opened) << c.context;
    }
    installHelpOpener({});
    test::ScriptedPrompter prompter;
    prompter.answer(Button::Help);
    EXPECT_EQ(
        Prompter::instance().ask(Prompter::Kind::Error, QStringLiteral("x"), Prompter::Buttons::OkHelp, 2),
        Button::Help);
}

// "Hilfe" in a box whose page cannot be shown is answered with a second box that names the file.
TEST(HelpContext, HelpThatCannotBeShownIsToldAfterTheBox)
{
    test::TestEnv env;
    const QString folder = env.path("inst");
    QDir().mkpath(folder);
    installHelpOpener([folder](int context) { platform::showHelpPage(folder, context); });
    const QString missing = QStringLiteral("Die Hilfe kann nicht angezeigt werden: Die Datei ") + folder +
                            QStringLiteral("/Hilfe/index.html ist nicht vorhanden.");
    test::ScriptedPrompter prompter;
    prompter.answer(Button::Help, QStringLiteral("Ohrmarke ungültig")).answer(Button::Ok, missing);
    EXPECT_EQ(Prompter::instance().ask(Prompter::Kind::Error, QStringLiteral("Ohrmarke ungültig"),
                                       Prompter::Buttons::OkHelp, 2),
              Button::Help);
    EXPECT_EQ(prompter.texts(), (QStringList{QStringLiteral("Ohrmarke ungültig"), missing}));
    installHelpOpener({});
}
