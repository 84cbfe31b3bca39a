/*
 * Makes German the default locale and loads Qt's own translations to match.
 */
#include "platform/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace bovalo::platform
{

bool useGerman(QCoreApplication &application)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Set before the load, so dates and numbers are German even when the translations are missing.
    QLocale::setDefault(german);
    // Qt's texts: qtbase_de.qm from Debian's qt6-translations-l10n.
    auto *translator = new QTranslator(&application);
    if (!translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the unused translator would live as long as the application, its parent.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace bovalo::platform
