#pragma once

#include <QString>

// Where the Java runtime that runs the batch client lives, and which version it is.
namespace bovalo::platform
{

// JAVA_HOME, else the home of the "java" found on PATH (symbolic links followed); empty if none.
QString javaHome();
// The launcher inside a Java home.
QString javaLauncher(const QString &javaHome);
// The separator of the entries of a class path.
QString classPathSeparator();

// The register's batch client runs on Java 8 or later.
inline constexpr int oldestJavaForClient = 8;

struct JavaRuntime {
    QString home;
    QString launcher;
    QString version; // as the runtime names itself: "17.0.9", "1.7.0_80"; empty when unknown
    int feature = 0; // 8 for "1.8.0_402", 17 for "17.0.9"; 0 when unknown
    bool launcherFound = false;
};

// The feature release of a version text: "1.x..." is x, otherwise the first number.
int javaFeatureVersion(const QString &version);
// The runtime in this home: its version from the file "release" of the home, else from what
// "java -version" prints (given a few seconds). A runtime that says nothing stays unknown.
JavaRuntime describeJava(const QString &home);

} // namespace bovalo::platform
