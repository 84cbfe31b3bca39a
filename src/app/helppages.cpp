#include "app/helppages.h"

#include "common/prompter.h"
#include "platform/paths.h"
#include "platform/shell.h"

#include <QFileInfo>

namespace bovalo
{
namespace
{

struct WindowPage {
    const char *window; // objectName
    const char *page;   // in Hilfe/, with an anchor where the window is one part of a page
};

// Every window of the program and its page; scripts/handbook checks that none is missing and that
// every page and anchor exists.
constexpr WindowPage windowPages[] = {
    {"MainForm", "index.html"},
    {"about", "index.html"},
    {"TBetrieb", "erster-start.html#betrieb"},
    {"TLBetriebe", "erster-start.html#betrieb"},
    {"Einstellungen", "erster-start.html#einstellungen"},
    {"TJavaInfo", "erster-start.html#java"},
    {"TGeburt", "geburt.html"},
    {"TNameWahl", "geburt.html"},
    {"TZugang", "zugang.html"},
    {"TAbgang", "abgang.html"},
    {"TVerendung", "verendung.html"},
    {"TSchlachtung", "schlachtung.html"},
    {"TUmbuchung", "umbuchung.html"},
    {"TGruppenUmbuchung", "umbuchung.html"},
    {"Tgruppenabgang", "umbuchung.html"},
    {"TTiergruppe", "umbuchung.html"},
    {"TBewegungsmeldungen", "listeneingabe.html"},
    {"Tzugaabga", "listeneingabe.html"},
    {"TBarcodescan", "listeneingabe.html"},
    {"TSenden", "senden.html"},
    {"TSendebericht", "senden.html"},
    {"TProtokoll", "senden.html"},
    {"TLogbuch", "senden.html"},
    {"TPinabfrage", "senden.html"},
    {"TVPHilfe", "senden.html#verbindung"},
    {"Testmodeinfo", "senden.html#testmodus"},
    {"TDatensicherung", "sicherung.html"},
    {"Exportieren", "import-export.html"},
    {"TBestandsbericht", "drucken.html"},
    {"TBestandsliste", "drucken.html"},
    {"TPraemienerstellung", "drucken.html"},
    {"TPraemien", "drucken.html"},
    {"THerdenentwicklung", "drucken.html"},
    {"TMeldungen", "drucken.html"},
    {"TMeldungsliste", "drucken.html"},
    {"TErsterfassung", "drucken.html"},
    {"THerkunft", "drucken.html"},
    {"TVerbleib", "drucken.html"},

    {"TSuchen", "drucken.html#suchen"},
    {"TSuchergebnis", "drucken.html#suchen"},
};

} // namespace

QString windowHelpPage(const QString &windowName)
{
    for (const WindowPage &entry : windowPages) {
        if (windowName == QLatin1String(entry.window))
            return QString::fromLatin1(entry.page);
    }
    return {};
}

QStringList windowsWithHelpPages()
{
    QStringList names;
    for (const WindowPage &entry : windowPages)
        names.append(QString::fromLatin1(entry.window));
    return names;
}

bool showWindowHelp(const QString &appFolder, const QString &windowName)
{
    QString page = windowHelpPage(windowName);
    if (page.isEmpty())
        page = QStringLiteral("index.html");
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString anchor = hash < 0 ? QString() : page.mid(hash);
    const QString file =
        platform::findPathIgnoringCase(appFolder, QStringLiteral("Hilfe/") + page.left(hash));
    if (!QFileInfo(file).isFile()) {
        showError(platform::helpFileMissingText(file));
        return false;
    }
    if (!platform::openDocument(QStringLiteral("file://") + file + anchor)) {
        showError(platform::helpFileNotShownText(file));
        return false;
    }
    return true;
}

} // namespace bovalo
