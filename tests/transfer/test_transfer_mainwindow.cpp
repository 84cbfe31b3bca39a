#include "transfer/export.h"
#include "transfer/texportieren.h"
#include "transferfixture.h"

#include <QAction>
#include <QListWidget>

using namespace bovalo;
using namespace bovalo::test;

TEST_F(TransferTest, EveryReloadWritesTheStockExportIntoTheFarmFolder)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfA, "03.04.2025")});
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2020")}, 2);
    TMainForm form(options());
    ASSERT_FALSE(form.startupFailed());
    form.FormActivate();
    const QByteArray first = readAll(farmFolder(1) + "/HITbestd.csv");
    EXPECT_TRUE(first.contains("\r\nDE 01 234 56789;03.04.2025;")) << first.toStdString();

    put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfB, "03.04.2025")});
    form.reloadFarm();
    EXPECT_TRUE(readAll(farmFolder(1) + "/HITbestd.csv").contains("DE 05 612 34567"));
    // The other farm's folder gets its export when that farm is loaded.
    EXPECT_FALSE(QFileInfo::exists(farmFolder(2) + "/HITbestd.csv"));
    form.ComboBox1Change(1);
    EXPECT_TRUE(readAll(farmFolder(2) + "/HITbestd.csv").contains("DE 09 134 56789"));
}

TEST_F(TransferTest, TheExportMenuEntryOpensTheExportWindow)
{
    TMainForm form(options());
    form.FormActivate();
    QAction *action = form.findChild<QAction *>("Export1");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    QDir().mkpath(env.path("out"));
    bool opened = false;
    onNextDialog([&](QDialog &dialog) {
        opened = true;
        auto *export_ = qobject_cast<TExportieren *>(&dialog);
        ASSERT_NE(export_, nullptr);
        export_->setFolder(env.path("out"));
        dialog.findChild<QListWidget *>("CheckListBox1")->item(1)->setCheckState(Qt::Checked);
        prompter.answer(Prompter::Button::Ok, exportCountMessage(1));
        export_->BitBtn1Click();
    });
    action->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(readAll(env.path("out/HITgeb.csv")),
              "LOM;DATUM;LOMMUTT;RASSE;MEHRLING;GESCHL;DATUMSEND;DATUMEIN\r\n");
}
