#pragma once

#include <QString>

namespace bovalo
{

// Long work tells how far it got and learns whether the user gave up. The logic drives it; the
// window puts a progress dialog behind it (common/progresswindow.h), tests a recording fake.
class Progress
{
public:
    virtual ~Progress() = default;
    // A new stage of the work: the German text shown for it and its number of steps.
    virtual void begin(const QString &text, int steps) = 0;
    // The steps of the stage done so far; false when the user cancelled.
    virtual bool advance(int done) = 0;
};

// Thrown by a cancellable job when the user cancelled; the job has changed nothing.
struct JobCancelled {
};

// Starts a stage on progress, when there is one.
void beginStage(Progress *progress, const QString &text, int steps);
// Reports the steps done; throws JobCancelled when the user cancelled. Only for jobs that have
// changed nothing yet.
void checkpoint(Progress *progress, int done);
// Whether a stage of many small steps (records) reports after this one: every 500th and the last,
// so the dialog keeps moving without costing the work its speed.
bool reportDue(int done, int steps);
// Reports the steps done of work that cannot stop halfway (a cancel is not offered).
void reportDone(Progress *progress, int done);

} // namespace bovalo
