#pragma once

#include "common/prompter.h"

#include <QList>
#include <QString>

namespace bovalo::test
{

// Records every message and answers from a queue. A message without a queued answer fails the
// test (and is answered with the first button). Installs itself for its lifetime.
class ScriptedPrompter : public Prompter
{
public:
    struct Message {
        Kind kind;
        QString text;
        Buttons buttons;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queues the answer to the next message; "expected" (optional) is checked against its text.
    ScriptedPrompter &answer(Button button, const QString &expectedText = {});
    Button ask(Kind kind, const QString &text, Buttons buttons, int helpContext = 0) override;

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    int pending() const { return static_cast<int>(m_answers.size()); }
    void clear() { m_messages.clear(); }

private:
    struct Answer {
        Button button;
        QString expected;
    };
    QList<Answer> m_answers;
    QList<Message> m_messages;
};

} // namespace bovalo::test
