#pragma once

class QCoreApplication;

// The program speaks German whatever the system's language: Qt's own dialogs (print, page setup,
// files, message box buttons, context menus) and every locale-dependent text (month and day names,
// numbers).
namespace bovalo::platform
{

// Sets German (Germany) as the default locale and installs Qt's German translations into the
// application. False when the translations are not installed (the locale is set all the same).
bool useGerman(QCoreApplication &application);

} // namespace bovalo::platform
