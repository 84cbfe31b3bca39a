#pragma once

#include <QString>

// Where the Java runtime that runs the batch client lives.
namespace bovalo::platform
{

// JAVA_HOME, else the home of the "java" found on PATH (symbolic links followed); empty if none.
QString javaHome();
// The launcher inside a Java home.
QString javaLauncher(const QString &javaHome);
// The separator of the entries of a class path.
QString classPathSeparator();

} // namespace bovalo::platform
