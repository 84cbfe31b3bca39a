#pragma once

#include <QString>

#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace bovalo
{

// A push button with the object name the dialog's tests find it by.
QPushButton *namedButton(const QString &text, const QString &objectName, QWidget *parent);

// A dialog's foot: the buttons right-aligned in one row, in the order given.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons);

// "OK" (BitBtn1, the default button) and "Abbrechen" (BitBtn2, which closes the dialog rejected)
// in a row of their own; the dialog connects OK itself.
struct OkCancelButtons {
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *row = nullptr;
};
OkCancelButtons okCancelButtons(QDialog *dialog);

} // namespace bovalo
