#include "platform/javaruntime.h"
#include "platform/locations.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::TestEnv;

TEST(Paths, FindsEveryComponentWithoutRegardToCase)
{
    TestEnv env;
    env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
    const QString base = env.path("inst");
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
    EXPECT_FALSE(platform::existsIgnoringCase(base, "CLIENT/HITUPROS"));
}

TEST(Settings, InstallationKeyAndSharedIniLieUnderTheSystemRoot)
{
    TestEnv env;
    EXPECT_TRUE(platform::configFolder().startsWith(env.systemRoot()));
    ASSERT_TRUE(platform::writeInstallationValue("Ort", "/opt/bovalo"));
    ASSERT_TRUE(platform::writeSharedIniValue("Bovalo", "Version", "1.83"));
    EXPECT_EQ(platform::readInstallationValue("Ort"), "/opt/bovalo");
    EXPECT_EQ(platform::readSharedIniValue("Bovalo", "Version"), "1.83");
    EXPECT_TRUE(QFile::exists(env.systemRoot() + "/etc/Varnholt/Bovalo.conf"));
    EXPECT_TRUE(QFile::exists(env.systemRoot() + "/etc/tenvora.ini"));
}

TEST(Settings, PinKeyHasADefaultThatTheInstallationCanOverride)
{
    TestEnv env;
    const QByteArray builtIn = platform::pinKey();
    EXPECT_EQ(builtIn.size(), 6);
    platform::writeInstallationValue("PinKey", "abcdef");
    EXPECT_EQ(platform::pinKey(), QByteArray("abcdef"));
    platform::writeInstallationValue("PinKey", "short"); // not six characters: ignored
    EXPECT_EQ(platform::pinKey(), builtIn);
}

TEST(JavaRuntime, JavaHomeFromTheEnvironment)
{
    TestEnv env;
    const QString home = env.path("jre");
    env.writeFile("jre/bin/java", "#!/bin/sh\n");
    QFile::setPermissions(home + "/bin/java", QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray old = qgetenv("JAVA_HOME");
    qputenv("JAVA_HOME", QFile::encodeName(home));
    EXPECT_EQ(platform::javaHome(), home);
    EXPECT_EQ(platform::javaLauncher(home), home + "/bin/java");
    qputenv("JAVA_HOME", old);
}

TEST(Shell, MailGoesThroughTheInstalledOpener)
{
    QStringList opened;
    platform::installDocumentOpener([&opened](const QString &target) {
        opened.append(target);
        return true;
    });
    EXPECT_TRUE(platform::openMail("info@example.org"));
    EXPECT_EQ(opened, QStringList{"mailto:info@example.org"});
    platform::installDocumentOpener({});
    EXPECT_FALSE(platform::openDocument("x.html"));
}
