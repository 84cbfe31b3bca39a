#pragma once

#include <functional>

namespace bovalo
{

// Opens the help page of a help context (0: the start page). The program installs one that opens
// the pages of its installation; without one, "Hilfe" in a message box only closes the box.
// Every box asked through Prompter::instance() with a help context opens its page this way when
// the user answers "Hilfe", whichever prompter answered it.
using HelpOpener = std::function<void(int helpContext)>;
void installHelpOpener(HelpOpener opener);

} // namespace bovalo
