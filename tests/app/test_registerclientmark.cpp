// The main window says which client answers for the register: at the start (a missing client is
// explained with what to fetch and where it goes) and in its header, looked at again whenever the
// window becomes active.

#include "app/tmainform.h"
#include "exchange/registerclient.h"
#include "scriptedprompter.h"
#include "startedwindow.h"
#include "store/recordfile.h"
#include "storedzip.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// An installation with a breed list and one farm, and no client of the register.
StartOptions installationWithoutClient(const TestEnv &env)
{
    env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\n");
    // The client's folder exists but stays empty, so a test can add an archive at a known path or
    // leave the installation without one.
    QDir().mkpath(env.path("inst/Client/HitBatch"));
    QDir().mkpath(env.path("inst/DATEN"));
    BetriebRecord farm;
    farm.BNR15 = "09 123 456 7890";
    farm.NAME = "Hof Lindenau";
    farm.folderId = 1;
    RecordFile<BetriebRecord>(env.path("inst/DATEN/BETRIEBE.DAT")).rebuild({farm});
    return startOptionsIn(env.path("inst"));
}

// Builds a zip whose single entry is a manifest. The tests vary nothing in it but
// Implementation-Title, so that title alone decides whether the header shows the training notice
// or no mark.
QByteArray clientArchive(const QByteArray &title)
{
    return storedZip("META-INF/MANIFEST.MF",
                     "Manifest-Version: 1.0\r\nImplementation-Title: " + title + "\r\n\r\n");
}

// The header's mark: its text while shown, else empty.
QString headerMark(TMainForm &form)
{
    // A missing label fails the test here; the null check in the return then lets the test run on
    // with an empty text instead of crashing.
    const auto *mark = form.findChild<QLabel *>(QStringLiteral("RegisterNotice"));
    EXPECT_NE(mark, nullptr);
    // isHidden() asks for the label's own state, while isVisible() would also be false whenever
    // the window around it is not shown.
    return mark && !mark->isHidden() ? mark->text() : QString();
}

} // namespace

TEST(RegisterClientMark, TheHeaderAndTheStartSayWhichClientAnswers)
{
    const QString missing = QString::fromUtf8(missingClientNotice);
    struct Case {
        const char *what;
        QByteArray archive; // Client/HitBatch/hitbatch-complete.jar; empty: none
        QString mark;
    } cases[] = {
        {"no client", {}, missing},
        {"the training register", clientArchive("Übungsregister (Simulation des HIT-Registers)"),
         QString::fromUtf8(trainingRegisterNotice)},
        {"the register's own client", clientArchive("HitBatch"), QString()},
    };
    for (const Case &c : cases) {
        // Every case gets its own installation, so the archive of one case cannot answer for the
        // next.
        TestEnv env;
        StartOptions options = installationWithoutClient(env);
        if (!c.archive.isEmpty())
            env.writeFile("inst/Client/HitBatch/hitbatch-complete.jar", c.archive);
        // The answer is queued before the window is made, because the message belongs to the
        // start. With an archive in place nothing is queued, as no message may come.
        ScriptedPrompter prompter;
        if (c.archive.isEmpty())
            prompter.answer(Prompter::Button::Ok);
        StartedWindow started(options);
        started.form.show();
        EXPECT_EQ(headerMark(started.form), c.mark) << c.what;
        if (c.archive.isEmpty()) {
            // This has to stop the test on failure, since at(0) below needs a message to be there.
            ASSERT_EQ(prompter.messages().size(), 1) << c.what;
            const QString warning = prompter.messages().at(0).text;
            EXPECT_EQ(prompter.messages().at(0).kind, Prompter::Kind::Warning);
            EXPECT_TRUE(warning.startsWith("Der Batch-Client konnte nicht gefunden werden !\r")) << c.what;
            EXPECT_TRUE(warning.contains(env.path("inst/Client/HitBatch/hitbatch-complete.jar")))
                << warning.toStdString();
            EXPECT_TRUE(warning.contains(QString::fromLatin1(registerClientDownload)))
                << warning.toStdString();
        } else {
            EXPECT_TRUE(prompter.messages().isEmpty()) << c.what;
        }
    }
}

TEST(RegisterClientMark, AClientPutInPlaceShowsWhenTheWindowIsActiveAgain)
{
    TestEnv env;
    StartOptions options = installationWithoutClient(env);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok);
    StartedWindow started(options);
    started.form.show();
    EXPECT_EQ(headerMark(started.form), QString::fromUtf8(missingClientNotice));

    // The archive arrives while the window is already open and showing the notice, so the empty
    // mark below cannot stem from the start.
    env.writeFile("inst/Client/HitBatch/hitbatch-complete.jar", clientArchive("HitBatch"));
    QEvent activated(QEvent::WindowActivate);
    // sendEvent() returns after the event has been handled, so the mark can be read at once
    // without running the event loop.
    QApplication::sendEvent(&started.form, &activated);
    EXPECT_EQ(headerMark(started.form), QString());
}
