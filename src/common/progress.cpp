/*
 * Passes progress reports to an optional receiver; with a null one, work runs on unreported.
 */
#include "common/progress.h"

namespace bovalo
{

void beginStage(Progress *progress, const QString &text, int steps)
{
    if (progress)
        progress->begin(text, steps);
}

void checkpoint(Progress *progress, int done)
{
    if (progress && !progress->advance(done))
        throw JobCancelled{};
}

bool reportDue(int done, int steps)
{
    // With 1200 steps: 0, 500, 1000 and 1200.
    return done == steps || done % 500 == 0;
}

void reportDone(Progress *progress, int done)
{
    if (progress)
        progress->advance(done);
}

} // namespace bovalo
