#pragma once

#include <QString>
#include <QStringList>

// The handbook's page of each window: "Hilfe" in a window and F1 open it from the installation's
// Hilfe folder.
namespace bovalo
{

// The page of the window with this objectName ("TGeburt": "geburt.html", possibly with an anchor);
// empty for a window the table does not know.
QString windowHelpPage(const QString &windowName);
// The objectNames of the windows the table knows.
QStringList windowsWithHelpPages();

// Opens the window's page (the start page for a window without one) through the document opener.
// A page the installation lacks, or that no program shows, is told in an error message.
bool showWindowHelp(const QString &appFolder, const QString &windowName);

} // namespace bovalo
