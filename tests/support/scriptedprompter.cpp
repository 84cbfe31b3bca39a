#include "scriptedprompter.h"

#include <gtest/gtest.h>

namespace bovalo::test
{

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::install(nullptr);
    EXPECT_TRUE(m_answers.isEmpty()) << m_answers.size() << " queued answer(s) were not used";
}

ScriptedPrompter &ScriptedPrompter::answer(Button button, const QString &expectedText)
{
    m_answers.append({button, expectedText});
    return *this;
}

Prompter::Button ScriptedPrompter::ask(Kind kind, const QString &text, Buttons buttons, int)
{
    m_messages.append({kind, text, buttons});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind).toStdString() << " message: " << text.toStdString();
        return safeAnswer(buttons);
    }
    const Answer next = m_answers.takeFirst();
    if (!next.expected.isEmpty()) {
        EXPECT_EQ(text.toStdString(), next.expected.toStdString());
    }
    return next.button;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Message &m : m_messages)
        result.append(m.text);
    return result;
}

} // namespace bovalo::test
