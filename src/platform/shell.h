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

} // namespace bovalo::platform
