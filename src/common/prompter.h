#pragma once

#include <QString>

namespace bovalo
{

// Every message box of the program goes through the installed prompter, so tests can answer them.
class Prompter
{
public:
    enum class Kind { Error, Information, Warning, Confirmation };
    // YesNoDefaultNo: "Ja" and "Nein" with "Nein" as the default button, for questions whose
    // "Ja" cannot be taken back.
    enum class Buttons { Ok, OkHelp, OkIgnore, YesNo, OkCancel, SendNowLater, YesNoDefaultNo };
    enum class Button { Ok, Help, Ignore, Yes, No, Cancel, SendNow, Later };

    virtual ~Prompter() = default;
    // Shows one message and returns the button pressed. helpContext names the help page of OkHelp.
    virtual Button ask(Kind kind, const QString &text, Buttons buttons, int helpContext = 0) = 0;

    static Prompter &instance();
    // The caller keeps ownership; passing nullptr installs the prompter that answers nothing (OK/No).
    static void install(Prompter *prompter);
};

// A prompter for runs without a user (the command-line tool): writes the text to stderr and
// answers with the first, safe button.
class SilentPrompter : public Prompter
{
public:
    Button ask(Kind kind, const QString &text, Buttons buttons, int helpContext = 0) override;
};

QString kindName(Prompter::Kind kind);
// The caption of a message box of this kind: "Fehler", "Information", "Warnung", "Bestätigen".
QString messageTitle(Prompter::Kind kind);
// The answer of a box closed without a choice (Escape, close box): OK on OK/Ignore and OK/Help,
// No on Yes/No, Cancel on OK/Cancel, "Später" on "Jetzt senden"/"Später".
Prompter::Button safeAnswer(Prompter::Buttons buttons);
QString buttonsName(Prompter::Buttons buttons);
QString buttonName(Prompter::Button button);

void showError(const QString &text);
void showInfo(const QString &text);
void showWarning(const QString &text);
// True when the user pressed "Ja".
bool askYesNo(const QString &text, Prompter::Kind kind = Prompter::Kind::Confirmation);
// The same with "Nein" as the default button.
bool askYesDefaultNo(const QString &text);

} // namespace bovalo
