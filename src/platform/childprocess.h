#pragma once

#include <QtGlobal>

class QProcess;

// Child processes that never outlive the program that started them. On Linux a child is started in
// a process group of its own (so it and whatever it starts end together) and is told by the kernel
// to end when the thread that started it ends, however the program ends, SIGKILL included. Other
// systems end the child only when the program ends it.
namespace bovalo::platform
{

// Sets up the process, before its start, to end with this program in a group of its own.
void endWithThisProgram(QProcess &process);

// When the process with this id started, in the system's own measure (on Linux clock ticks after
// boot); 0 when no process of this id runs (a process that has ended and waits to be reaped counts
// as ended). With the id, it tells a process apart from a later one that got the same id.
quint64 processStartTime(qint64 pid);

// Ends the process (which has not been reaped yet, so its id is still its own) and the process group
// it leads at once, and waits, up to the given time, until the process has ended. True when it has.
bool endProcessGroup(qint64 pid, int milliseconds);
// Ends what is left of a process group whose leader has ended and been reaped.
void endRestOfGroup(qint64 group);

} // namespace bovalo::platform
