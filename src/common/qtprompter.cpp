#include "common/qtprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace bovalo
{

Prompter::Button QtPrompter::ask(Kind kind, const QString &text, Buttons buttons, int)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(messageTitle(kind));
    box.setText(text);
    switch (kind) {
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }

    struct Choice {
        Button button;
        QMessageBox::ButtonRole role;
    };
    QList<Choice> choices;
    switch (buttons) {
    case Buttons::Ok:
        choices = {{Button::Ok, QMessageBox::AcceptRole}};
        break;
    case Buttons::OkHelp:
        choices = {{Button::Ok, QMessageBox::AcceptRole}, {Button::Help, QMessageBox::HelpRole}};
        break;
    case Buttons::OkIgnore:
        choices = {{Button::Ok, QMessageBox::AcceptRole}, {Button::Ignore, QMessageBox::RejectRole}};
        break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        choices = {{Button::Yes, QMessageBox::YesRole}, {Button::No, QMessageBox::NoRole}};
        break;
    case Buttons::OkCancel:
        choices = {{Button::Ok, QMessageBox::AcceptRole}, {Button::Cancel, QMessageBox::RejectRole}};
        break;
    case Buttons::SendNowLater:
        choices = {{Button::SendNow, QMessageBox::AcceptRole}, {Button::Later, QMessageBox::RejectRole}};
        break;
    }

    QList<QPair<QAbstractButton *, Button>> made;
    for (const Choice &choice : choices)
        made.append({box.addButton(buttonName(choice.button), choice.role), choice.button});
    box.setDefaultButton(qobject_cast<QPushButton *>(
        buttons == Buttons::YesNoDefaultNo ? made.last().first : made.first().first));
    // Escape and the close box give the safe answer: never "Ignorieren" for a warning unread.
    const Button safe = safeAnswer(buttons);
    for (const auto &pair : made) {
        if (pair.second == safe)
            box.setEscapeButton(pair.first);
    }
    box.exec();
    for (const auto &pair : made) {
        if (box.clickedButton() == pair.first)
            return pair.second;
    }
    return safe;
}

} // namespace bovalo
