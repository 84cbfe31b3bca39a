#pragma once

#include "common/progress.h"

#include <QList>
#include <QString>

namespace bovalo::test
{

// Records what the work reports and answers like a user who presses "Abbrechen" once the given
// step of a stage has been reported (0: never).
class FakeProgress : public Progress
{
public:
    struct Stage {
        QString text;
        int steps = 0;
        QList<int> done;
    };

    explicit FakeProgress(int cancelAtStep = 0) : m_cancelAt(cancelAtStep) {}

    void begin(const QString &text, int steps) override { m_stages.append(Stage{text, steps, {}}); }
    bool advance(int done) override
    {
        if (m_stages.isEmpty())
            m_stages.append(Stage{});
        m_stages.last().done.append(done);
        return m_cancelAt == 0 || done < m_cancelAt;
    }

    const QList<Stage> &stages() const { return m_stages; }

private:
    int m_cancelAt;
    QList<Stage> m_stages;
};

} // namespace bovalo::test
