#include "common/qtprompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringList>

namespace bovalo
{

QString unbreakableLastWord(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // "x !" and "x !\r": the blank before a last word of one character no longer breaks.
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        if (end >= 3 && !line.at(end - 1).isSpace() && line.at(end - 2) == QLatin1Char(' ') &&
            !line.at(end - 3).isSpace())
            line[end - 2] = QChar(0x00a0);
    }
    return lines.join(QLatin1Char('\n'));
}

int messageBoxWidthForTitle(const QString &title)
{
    // Title bars set their caption bold in most window managers; the icon and the three window
    // buttons take about 140 pixels beside it.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 140;
}

Prompter::Button QtPrompter::ask(Kind kind, const QString &text, Buttons buttons, int)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(messageTitle(kind));
    box.setText(unbreakableLastWord(text));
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
    // The box takes the width of its layout: a spacer across it keeps the title from being cut.
    // Added after the icon, which lays the box out anew.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(messageBoxWidthForTitle(box.windowTitle()), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
