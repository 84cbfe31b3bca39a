#pragma once

// Runs the built bovalo-tool as a separate program; the including test target defines
// BOVALO_TOOL_PATH.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace bovalo::test
{

struct ToolRun {
    int exitCode = -1; // -1 when the tool did not end by itself (killed, or it hung)
    QString out;
    QString err;
};

// The same with standard output and error as the bytes the tool wrote, for checks of its encoding.
struct ToolBytes {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct ToolOptions {
    QByteArray input;  // written to its standard input, which is then closed
    QByteArray killAt; // a test build ends the tool at this write point, as kill -9 would
};

inline ToolBytes runToolBytes(const QString &folder, const QStringList &args, const ToolOptions &options = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!options.killAt.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BOVALO_FAULT_KILL_AT"), QString::fromLatin1(options.killAt));
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(BOVALO_TOOL_PATH), args);
    if (!process.waitForStarted())
        return {};
    process.write(options.input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(180000)) << "bovalo-tool did not end";
    ToolBytes run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline ToolRun runTool(const QString &folder, const QStringList &args, const ToolOptions &options = {})
{
    const ToolBytes run = runToolBytes(folder, args, options);
    return {run.exitCode, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
}

} // namespace bovalo::test
