#pragma once

#include <QString>

#include <functional>

// Opening documents, web pages and e-mail addresses with the system's default programs.
namespace bovalo::platform
{

using DocumentOpener = std::function<bool(const QString &target)>;

// The program installs the desktop's opener at start; tests install a recorder.
void installDocumentOpener(DocumentOpener opener);
bool openDocument(const QString &target);
bool openMail(const QString &address);

// The page of a help context in the installation's "Hilfe" folder: "index.html" for 0 and
// "kontext<N>.html" for context N, found without regard to case. A context without a page of its
// own gets the start page; empty when the installation has no help at all.
QString helpPage(const QString &appFolder, int helpContext);
// Opens that page with the system's default program, as "Hilfe › Inhalt" opens the start page;
// false when there is no page.
bool openHelpPage(const QString &appFolder, int helpContext);

// The German messages for help that cannot be shown, naming the file: the installation has no
// such file, or no program on this machine shows it.
QString helpFileMissingText(const QString &file);
QString helpFileNotShownText(const QString &file);
// Opens a help file with the system's default program; when the file is missing or no program
// shows it, tells the user so (an error through the prompter) and returns false.
bool showHelpFile(const QString &file);
// The same for the page of a help context; without any page the start page is named.
bool showHelpPage(const QString &appFolder, int helpContext);

} // namespace bovalo::platform
