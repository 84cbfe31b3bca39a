#pragma once

#include "common/prompter.h"

class QWidget;

namespace bovalo
{

// Message boxes with German button texts over the active window.
class QtPrompter : public Prompter
{
public:
    Button ask(Kind kind, const QString &text, Buttons buttons, int helpContext = 0) override;
};

} // namespace bovalo
