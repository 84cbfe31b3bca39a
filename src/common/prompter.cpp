/*
 * Routes the questions and messages of the show and ask helpers to the prompter installed at that
 * moment. Prompter::instance() returns a fixed front object, which passes each ask() on and, after
 * a Help answer, calls the help opener with the context number. Until install() sets another
 * prompter, a silent one writes the text to stderr and returns safeAnswer(). The current prompter
 * and the help opener are static, so one installation holds for the whole process.
 */
#include "common/prompter.h"

#include "common/helpopener.h"

#include <cstdio>

namespace bovalo
{
namespace
{

// Returns a reference to the pointer itself, so that install() can assign through it. Being local
// statics, both objects are set up on first use, whatever the order in which other statics start.
Prompter *&current()
{
    static SilentPrompter silent;
    static Prompter *prompter = &silent;
    return prompter;
}

HelpOpener &helpOpener()
{
    static HelpOpener opener;
    return opener;
}

// Every box goes through here, whichever prompter answers it, so a box with a help context
// opens its page the same way for the user and in tests.
class HelpingPrompter : public Prompter
{
public:
    Button ask(Kind kind, const QString &text, Buttons buttons, int helpContext) override
    {
        // Looked up on every call, so a reference kept from instance() follows a later install().
        const Button pressed = current()->ask(kind, text, buttons, helpContext);
        // With context 0 or no opener set, no page opens, yet the caller still gets Button::Help.
        // The box is not asked again here.
        if (pressed == Button::Help && helpContext > 0 && helpOpener())
            helpOpener()(helpContext);
        return pressed;
    }
};

} // namespace

void installHelpOpener(HelpOpener opener)
{
    helpOpener() = std::move(opener);
}

Prompter::Button SilentPrompter::ask(Kind kind, const QString &text, Buttons buttons, int)
{
    // The temporary byte arrays live until the end of this statement, so their pointers stay valid
    // for fprintf.
    std::fprintf(stderr, "%s: %s\n", qPrintable(kindName(kind)), text.toLocal8Bit().constData());
    return safeAnswer(buttons);
}

Prompter::Button safeAnswer(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::YesNo:
    case Prompter::Buttons::YesNoDefaultNo:
        return Prompter::Button::No;
    case Prompter::Buttons::OkCancel:
        return Prompter::Button::Cancel;
    case Prompter::Buttons::SendNowLater:
        return Prompter::Button::Later;
    // Ok, OkHelp and OkIgnore end here; a value added to Buttons would also answer Ok until it
    // gets its own case.
    default:
        return Prompter::Button::Ok;
    }
}

QString messageTitle(Prompter::Kind kind)
{
    switch (kind) {
    case Prompter::Kind::Error:
        return QStringLiteral("Fehler");
    case Prompter::Kind::Information:
        return QStringLiteral("Information");
    case Prompter::Kind::Warning:
        return QStringLiteral("Warnung");
    case Prompter::Kind::Confirmation:
        return QStringLiteral("Bestätigen");
    }
    return {};
}

Prompter &Prompter::instance()
{
    static HelpingPrompter front;
    return front;
}

void Prompter::install(Prompter *prompter)
{
    // Separate from the silent prompter in current(), but it answers alike, as the class keeps no
    // state. Only the pointer is stored, so an installed prompter must live until another replaces
    // it.
    static SilentPrompter silent;
    current() = prompter ? prompter : &silent;
}

QString kindName(Prompter::Kind kind)
{
    switch (kind) {
    case Prompter::Kind::Error:
        return QStringLiteral("error");
    case Prompter::Kind::Information:
        return QStringLiteral("information");
    case Prompter::Kind::Warning:
        return QStringLiteral("warning");
    case Prompter::Kind::Confirmation:
        return QStringLiteral("confirmation");
    }
    return {};
}

QString buttonsName(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::Ok:
        return QStringLiteral("ok");
    case Prompter::Buttons::OkHelp:
        return QStringLiteral("ok+help");
    case Prompter::Buttons::OkIgnore:
        return QStringLiteral("ok+ignore");
    case Prompter::Buttons::YesNo:
        return QStringLiteral("yes+no");
    case Prompter::Buttons::OkCancel:
        return QStringLiteral("ok+cancel");
    case Prompter::Buttons::SendNowLater:
        return QStringLiteral("send-now+later");
    case Prompter::Buttons::YesNoDefaultNo:
        return QStringLiteral("yes+no(default no)");
    }
    return {};
}

QString buttonName(Prompter::Button button)
{
    switch (button) {
    case Prompter::Button::Ok:
        return QStringLiteral("OK");
    case Prompter::Button::Help:
        return QStringLiteral("Hilfe");
    case Prompter::Button::Ignore:
        return QStringLiteral("Ignorieren");
    case Prompter::Button::Yes:
        return QStringLiteral("Ja");
    case Prompter::Button::No:
        return QStringLiteral("Nein");
    case Prompter::Button::Cancel:
        return QStringLiteral("Abbrechen");
    case Prompter::Button::SendNow:
        return QStringLiteral("Jetzt senden");
    case Prompter::Button::Later:
        return QStringLiteral("Später");
    }
    return {};
}

void showError(const QString &text)
{
    Prompter::instance().ask(Prompter::Kind::Error, text, Prompter::Buttons::Ok);
}

void showInfo(const QString &text)
{
    Prompter::instance().ask(Prompter::Kind::Information, text, Prompter::Buttons::Ok);
}

void showWarning(const QString &text)
{
    Prompter::instance().ask(Prompter::Kind::Warning, text, Prompter::Buttons::Ok);
}

bool askYesNo(const QString &text, Prompter::Kind kind)
{
    // Every answer but Yes counts as a refusal, including the No of a run without a user.
    return Prompter::instance().ask(kind, text, Prompter::Buttons::YesNo) == Prompter::Button::Yes;
}

bool askYesDefaultNo(const QString &text)
{
    // The default button is up to the installed prompter; this only passes on the wish.
    return Prompter::instance().ask(Prompter::Kind::Confirmation, text, Prompter::Buttons::YesNoDefaultNo) ==
           Prompter::Button::Yes;
}

} // namespace bovalo
