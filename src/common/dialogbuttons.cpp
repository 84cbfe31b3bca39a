/*
 * Builds the buttons at the foot of a dialog. okCancelButtons makes both buttons as children of
 * the dialog and hands them to buttonRow; the row comes back without a parent, so the caller must
 * add it to a layout.
 */
#include "common/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace bovalo
{

QPushButton *namedButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes the buttons to the right.
    row->addStretch(1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

OkCancelButtons okCancelButtons(QDialog *dialog)
{
    OkCancelButtons buttons;
    buttons.ok = namedButton(QStringLiteral("OK"), QStringLiteral("BitBtn1"), dialog);
    buttons.ok->setDefault(true);
    buttons.cancel = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("BitBtn2"), dialog);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons.row = buttonRow({buttons.ok, buttons.cancel});
    return buttons;
}

} // namespace bovalo
