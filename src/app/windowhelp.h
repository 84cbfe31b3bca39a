#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDialog;

// "Hilfe" in every window: each dialog the handbook has a page for gets a "Hilfe" button at the left
// of its row of buttons when it is first shown, and F1 in any dialog opens the dialog's page. One
// filter on the application does it, so a window needs no code of its own; the pages are named in
// helppages.h.
namespace bovalo
{

class WindowHelp : public QObject
{
    Q_OBJECT

public:
    // open: shows the page of the window with this objectName (showWindowHelp in the program).
    explicit WindowHelp(std::function<void(const QString &windowName)> open, QObject *parent = nullptr);

    // Installs the filter on the application for the lifetime of the object.
    void install();

    // Adds the "Hilfe" button (objectName "HelpButton") to the dialog's row of buttons: the row that
    // holds its default button, else its "OK". False when the dialog has no such row or the button.
    bool addHelpButton(QDialog &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_open;
};

} // namespace bovalo
