#pragma once

#include <QStringList>

class QTextStream;

// Each sub-command gets its arguments (without the program and command names), its input and
// outputs, and returns the exit status.
namespace bovalo::tool
{

struct Streams {
    QTextStream &in;
    QTextStream &out;
    QTextStream &err;
};

int runLom(const QStringList &args, Streams streams);
int runDump(const QStringList &args, Streams streams);

} // namespace bovalo::tool
