#pragma once

#include "installer/tinstall.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "widgets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace bovalo::test
{

// A small installation medium in a temporary folder (program tree, a system file, a runtime
// setup and a group helper that leave marker files when they run), an empty target folder, and
// the machine-wide locations inside the same temporary folder.
class InstallerTest : public ::testing::Test
{
protected:
    TestEnv env;
    QString medium;      // with a trailing "/", as the installer takes its own folder
    QString target;      // an empty folder to install into
    QString startFolder; // the current folder when the installer starts
    QDateTime programDate{QDate(2026, 3, 2), QTime(9, 30, 0)};

    void SetUp() override
    {
        m_oldCurrent = QDir::currentPath();
        medium = env.path("medium") + QLatin1Char('/');
        target = env.path("target");
        startFolder = env.path("start");
        QDir().mkpath(target);
        QDir().mkpath(startFolder);
        QDir::setCurrent(startFolder);

        writeMedium("Bovalo/bovalo", "#!/bin/sh\necho bovalo\n", programDate, true);
        writeMedium("Bovalo/rassen.dat", "rassen");
        writeMedium("Bovalo/readonly.txt", "vom Medium schreibgeschützt");
        QFile::setPermissions(medium + "Bovalo/readonly.txt",
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        writeMedium("Bovalo/Client/HitBatch/HitBatch.jar", "jar");
        writeMedium("Bovalo/Hilfe/index.html", "<html></html>");
        writeMedium("WinSys/libextra.so", "system");
        writeMedium("Jre/a-liesmich.txt", "not a program");
        writeMedium("Jre/setup", "#!/bin/sh\necho \"$@\" > '" + marker("jre-ran").toUtf8() + "'\n", {}, true);
        writeMedium("Inst/winhset", "#!/bin/sh\ntouch '" + marker("helper-ran").toUtf8() + "'\n", {}, true);
    }

    void TearDown() override { QDir::setCurrent(m_oldCurrent); }

    QString marker(const QString &name) const { return env.path("markers/") + name; }

    void writeMedium(const QString &relative, const QByteArray &content, const QDateTime &date = {},
                     bool executable = false)
    {
        const QString path = env.writeFile("medium/" + relative, content);
        QDir().mkpath(env.path("markers"));
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
        if (date.isValid())
            setDate(path, date);
    }

    static void setDate(const QString &path, const QDateTime &date)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }

    // The log's lines as written.
    QStringList logLines() const
    {
        QFile file(env.path("system/BVINST.LOG"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Files below folder, relative, sorted.
    static QStringList filesBelow(const QString &folder)
    {
        QStringList files;
        const QDir base(folder);
        std::function<void(const QString &)> walk = [&](const QString &path) {
            for (const QFileInfo &entry : QDir(path).entryInfoList(
                     QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                if (entry.isDir())
                    walk(entry.absoluteFilePath());
                else
                    files.append(base.relativeFilePath(entry.absoluteFilePath()));
            }
        };
        walk(folder);
        return files;
    }

    static void click(QWidget &wizard, const char *button)
    {
        QPushButton *pushButton = child<QPushButton>(wizard, button);
        ASSERT_NE(pushButton, nullptr);
        ASSERT_TRUE(pushButton->isEnabled()) << button;
        ASSERT_TRUE(pushButton->isVisible()) << button;
        pushButton->click();
    }

    // A wizard started from the medium, with the group helper's start recorded.
    std::unique_ptr<TInstall> startWizard()
    {
        auto wizard = std::make_unique<TInstall>(medium, startFolder);
        wizard->setHelperLauncher([this](const QString &program, const QString &folder) {
            launched.append(program + QStringLiteral(" in ") + folder);
            return true;
        });
        wizard->show();
        return wizard;
    }

    // From "bereit" through the copy, until "Weiter" on "install" can be pressed.
    static void runCopy(TInstall &wizard)
    {
        click(wizard, "bereitWeiter");
        EXPECT_EQ(wizard.currentPage(), "install");
        EXPECT_FALSE(child<QPushButton>(wizard, "BitBtn1")->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.copyRunning(); }, 30000));
        EXPECT_TRUE(child<QPushButton>(wizard, "installWeiter")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(wizard, "BitBtn1")->isEnabled());
    }

    // The whole wizard on a fresh system into folder, with the group choice.
    void installWithWizard(const QString &folder, bool group)
    {
        ScriptedPrompter noMessages;
        auto wizard = startWizard();
        click(*wizard, "WillkommenWeiter");
        ASSERT_EQ(wizard->currentPage(), "Verzeichnis");
        wizard->selectFolder(folder);
        click(*wizard, "VerzeichnisWeiter");
        ASSERT_EQ(wizard->currentPage(), "Progicon");
        if (!group)
            child<QRadioButton>(*wizard, "RadioButton2")->setChecked(true);
        click(*wizard, "ProgiconWeiter");
        runCopy(*wizard);
        click(*wizard, "installWeiter");
        click(*wizard, "hinwjavaWeiter");
        click(*wizard, "hinwproggruppWeiter");
        click(*wizard, "FertigBeenden");
        EXPECT_FALSE(wizard->isVisible());
    }

    QStringList launched;

private:
    QString m_oldCurrent;
};

} // namespace bovalo::test
