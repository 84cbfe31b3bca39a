#include "platform/settings.h"
#include "transfer/export.h"
#include "transfer/texportieren.h"
#include "transferfixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class ExportDialogTest : public TransferTest
{
protected:
    ExportDialogTest()
    {
        put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfA, "03.04.2025")});
        QDir().mkpath(env.path("out"));
    }
    ~ExportDialogTest() override { TExportieren::setFolderChooser(nullptr); }

    static void check(TExportieren &dialog, const QStringList &captions)
    {
        auto *list = dialog.findChild<QListWidget *>("CheckListBox1");
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row) {
            if (captions.contains(list->item(row)->text()))
                list->item(row)->setCheckState(Qt::Checked);
        }
    }
    static void clickOk(TExportieren &dialog)
    {
        auto *ok = dialog.findChild<QPushButton *>("BitBtn1");
        ASSERT_NE(ok, nullptr);
        ok->click();
    }
};

} // namespace

TEST_F(ExportDialogTest, ListsTheSixItemsUncheckedAndStartsAtHome)
{
    TExportieren dialog(state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportieren"));
    auto *list = dialog.findChild<QListWidget *>("CheckListBox1");
    ASSERT_NE(list, nullptr);
    QStringList captions;
    for (int row = 0; row < list->count(); ++row) {
        captions.append(list->item(row)->text());
        EXPECT_EQ(list->item(row)->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(captions, (QStringList{"Bestand", "Geburtsmeldungen", "Zugangsmeldungen", "Abgangsmeldungen",
                                     "Verendungen", "Schlachtungsmeldungen"}));
    EXPECT_EQ(dialog.folder(), QDir::homePath());
}

TEST_F(ExportDialogTest, OkWritesTheCheckedFilesReportsTheCountAndRemembersTheFolder)
{
    {
        TExportieren dialog(state);
        // The folder comes from the folder dialog, which starts at the folder shown.
        QString startedAt;
        TExportieren::setFolderChooser([&](QWidget *, const QString &start) {
            startedAt = start;
            return env.path("out");
        });
        dialog.findChild<QPushButton *>("chooseFolderButton")->click();
        EXPECT_EQ(startedAt, QDir::homePath());
        EXPECT_EQ(dialog.folder(), env.path("out"));

        check(dialog, {"Bestand", "Verendungen"});
        prompter.answer(Prompter::Button::Ok, QStringLiteral("Es wurden 2 Datei(en) exportiert"));
        clickOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Information);
        EXPECT_EQ(QDir(env.path("out")).entryList(QDir::Files),
                  (QStringList{QStringLiteral("HITbestd.csv"), QStringLiteral("HITtod.csv")}));
    }
    // A cancelled folder dialog keeps the folder; the next export starts where the last one went.
    TExportieren again(state);
    EXPECT_EQ(again.folder(), env.path("out"));
    TExportieren::setFolderChooser([](QWidget *, const QString &) { return QString(); });
    again.findChild<QPushButton *>("chooseFolderButton")->click();
    EXPECT_EQ(again.folder(), env.path("out"));
}

// Nothing ticked is no export: the window says so, stays open and writes nothing.
TEST_F(ExportDialogTest, NothingCheckedSaysSoAndKeepsTheWindowOpen)
{
    TExportieren dialog(state);
    dialog.show();
    dialog.setFolder(env.path("out"));
    prompter.answer(Prompter::Button::Ok, QStringLiteral("Keine Daten zum Exportieren ausgewählt.\n"
                                                         "Bitte haken Sie mindestens einen Eintrag an."));
    clickOk(dialog);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Information);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(env.path("out")).isEmpty());

    // Ticking an item afterwards exports it from the same window.
    check(dialog, {"Bestand"});
    prompter.answer(Prompter::Button::Ok, QStringLiteral("Es wurden 1 Datei(en) exportiert"));
    clickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(env.path("out/HITbestd.csv")));
}

TEST_F(ExportDialogTest, AFailedWriteShowsTheErrorAndKeepsTheDialogOpen)
{
    platform::writeInstallationValue(QStringLiteral("ExportFolder"), env.path("out"));
    TExportieren dialog(state);
    dialog.setFolder(env.path("no such folder"));
    check(dialog, {"Bestand"});
    prompter.answer(Prompter::Button::Ok);
    dialog.show();
    clickOk(dialog);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages().first().text.contains(QStringLiteral("no such folder")));
    EXPECT_TRUE(dialog.isVisible());
    // The folder of the last successful export is still the one remembered.
    EXPECT_EQ(TExportieren::rememberedFolder(), env.path("out"));
}
