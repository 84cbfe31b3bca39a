// "Senden und empfangen" from the main window: the test-mode warning first, the send window, the send
// report, and the lists reloaded afterwards, with the real substitute client.

#include "exchangefixture.h"

#include "app/tmainform.h"
#include "scriptedprompter.h"
#include "startedwindow.h"
#include "store/movementrecords.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class MainWindowSend : public ExchangeFixture
{
protected:
    QStringList seen;
    QStringList reportLines;
    bool acceptTestWarning = true;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        installClient();
        env.writeFile(QStringLiteral("inst/rassen.dat"), "Holstein-Schwarzbunt\r\nHolstein-Rotbunt\r\n");
        env.writeFile(QStringLiteral("inst/laender.dat"), "276  Deutschland\r\n");
    }

    StartOptions options() const { return startOptionsIn(app()); }

    // Answers the modal windows as a user would: the test-mode warning, OK of the send window once
    // the run is over, and the send report after reading it. The answers are queued, so the next
    // window's own event loop keeps this timer running.
    void drive(QTimer &driver)
    {
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (modal->objectName() == QLatin1String("Testmodeinfo")) {
                seen << modal->objectName();
                QMetaObject::invokeMethod(dialog, acceptTestWarning ? &QDialog::accept : &QDialog::reject,
                                          Qt::QueuedConnection);
            } else if (modal->objectName() == QLatin1String("TSenden")) {
                auto *ok = modal->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
                if (ok && ok->isEnabled() && !seen.contains(modal->objectName())) {
                    seen << modal->objectName();
                    QMetaObject::invokeMethod(ok, &QPushButton::click, Qt::QueuedConnection);
                }
            } else if (modal->objectName() == QLatin1String("TSendebericht")) {
                seen << modal->objectName();
                auto *accepted = modal->findChild<QListWidget *>(QStringLiteral("ListBox1"));
                for (int i = 0; accepted && i < accepted->count(); ++i)
                    reportLines << accepted->item(i)->text();
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            }
        });
        driver.start();
    }

    static QAction *action(TMainForm &form, const char *name)
    {
        QAction *found = form.findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

} // namespace

TEST_F(MainWindowSend, HitSendsAndTheListsAreReloaded)
{
    GeburtRecord calf;
    calf.LOM = QStringLiteral("276000576609001");
    calf.LOM_MUT = kCow;
    calf.GEB_DATR = QStringLiteral("01.12.2026");
    calf.RASSE = QStringLiteral("01");
    calf.GESCHL_R = 2;
    add(FarmFile::Geburt14, calf);

    TMainForm form(options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    QAction *send = action(form, "Sendenundempfangen1");
    ASSERT_TRUE(send->isEnabled());
    QTimer driver;
    drive(driver);
    send->trigger();
    driver.stop();

    EXPECT_EQ(seen, QStringList({QStringLiteral("TSenden"), QStringLiteral("TSendebericht")}));
    EXPECT_EQ(reportLines, QStringList{QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")});
    EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty());
    const QList<GeburtRecord> archive = records<GeburtRecord>(FarmFile::Geburt15);
    EXPECT_TRUE(std::any_of(archive.begin(), archive.end(),
                            [](const GeburtRecord &r) { return r.LOM == QLatin1String("276000576609001"); }));
    auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Ausgang"));
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("HitBatch.ini"))));
}

TEST_F(MainWindowSend, TestModeWarningCanStopTheSend)
{
    TMainForm form(options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    QTimer driver;
    drive(driver);
    action(form, "Testmodus1")->trigger();
    ASSERT_EQ(seen, QStringList{QStringLiteral("Testmodeinfo")});
    acceptTestWarning = false;
    action(form, "Sendenundempfangen1")->trigger();
    driver.stop();
    EXPECT_EQ(seen, QStringList({QStringLiteral("Testmodeinfo"), QStringLiteral("Testmodeinfo")}));
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("geburt.in")))) << "nothing was prepared";
}

// "Jetzt senden" on the question about late messages, at the start or at the close of the window,
// runs the same send as "HIT"; afterwards nothing is late and nothing more is asked.
class LateMessagesSend : public MainWindowSend
{
protected:
    void sendFromQuestion(Prompter::Button atStart)
    {
        GeburtRecord calf;
        calf.LOM = QStringLiteral("276000576609001");
        calf.LOM_MUT = kCow;
        calf.GEB_DATR = QStringLiteral("01.12.2026"); // 14 days before 15.12.2026
        calf.RASSE = QStringLiteral("01");
        calf.GESCHL_R = 2;
        add(FarmFile::Geburt14, calf);

        ScriptedPrompter prompter;
        const QString question = QStringLiteral(
            "Eine Meldung ist noch nicht an HIT gemeldet, obwohl ihr Ereignis mehr als 7 Tage zurückliegt "
            "(vom 01.12.2026).\nBewegungen sind innerhalb von 7 Tagen nach dem Ereignis zu melden. Sollen "
            "die "
            "Meldungen jetzt gesendet werden?");
        prompter.answer(atStart, question);
        StartOptions reminding = options();
        reminding.remindOfLateMessages = true;
        TMainForm form(reminding);
        ASSERT_FALSE(form.startupFailed());
        form.show();
        QTimer driver;
        drive(driver);
        form.firstActivation();
        auto *status = form.findChild<QLabel *>(QStringLiteral("lateMessagesLabel"));
        ASSERT_NE(status, nullptr);
        if (atStart == Prompter::Button::SendNow) {
            EXPECT_EQ(seen, QStringList({QStringLiteral("TSenden"), QStringLiteral("TSendebericht")}));
            EXPECT_TRUE(status->text().isEmpty());
        } else {
            EXPECT_TRUE(seen.isEmpty());
            EXPECT_EQ(status->text(), QStringLiteral("1 Meldung älter als 7 Tage, vom 01.12.2026"));
            prompter.answer(Prompter::Button::SendNow, question);
        }
        EXPECT_TRUE(form.close());
        driver.stop();
        EXPECT_EQ(prompter.pending(), 0);
        // Sent at the start, nothing is late at the close: one question in all.
        EXPECT_EQ(prompter.messages().size(), atStart == Prompter::Button::SendNow ? 1 : 2);
        EXPECT_EQ(seen, QStringList({QStringLiteral("TSenden"), QStringLiteral("TSendebericht")}));
        EXPECT_EQ(reportLines, QStringList{QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")});
        EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty());
        const QList<GeburtRecord> archive = records<GeburtRecord>(FarmFile::Geburt15);
        EXPECT_EQ(
            std::count_if(archive.begin(), archive.end(),
                          [](const GeburtRecord &r) { return r.LOM == QLatin1String("276000576609001"); }),
            1);
    }
};

TEST_F(LateMessagesSend, JetztSendenAtTheStart)
{
    sendFromQuestion(Prompter::Button::SendNow);
}

TEST_F(LateMessagesSend, SpaeterAtTheStartThenJetztSendenAtTheClose)
{
    sendFromQuestion(Prompter::Button::Later);
}
