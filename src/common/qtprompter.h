#pragma once

#include "common/prompter.h"

#include <QString>

class QWidget;

namespace bovalo
{

// A message as the box shows it: a word of one character at the end of a line ("... vor !") is
// bound to the word before it, so that a wrapped text never leaves it alone on a line.
QString unbreakableLastWord(const QString &text);

// The least width of a message box whose title bar shows the whole title next to the window's
// buttons.
int messageBoxWidthForTitle(const QString &title);

// Message boxes with German button texts over the active window.
class QtPrompter : public Prompter
{
public:
    Button ask(Kind kind, const QString &text, Buttons buttons, int helpContext = 0) override;
};

} // namespace bovalo
