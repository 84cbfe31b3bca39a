#include "store/valuetexts.h"

#include <initializer_list>

namespace bovalo::valuetext
{
namespace
{

// The text at position value, empty outside the list.
QString listed(int value, std::initializer_list<const char16_t *> texts)
{
    if (value < 0 || value >= static_cast<int>(texts.size()))
        return {};
    return QString::fromUtf16(*(texts.begin() + value));
}

QStringList all(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *text : texts)
        list << QString::fromUtf16(text);
    return list;
}

constexpr std::initializer_list<const char16_t *> slaughterCategoryTexts = {
    u"Kalbfleisch",   u"Jungrindfleisch", u"Jungbullenfleisch", u"Bullenfleisch",
    u"Ochsenfleisch", u"Kuhfleisch",      u"Färsenfleisch"};

struct CodeText {
    int code;
    const char16_t *text;
};

// The text of a code, empty when the list has no such code.
QString coded(int code, std::initializer_list<CodeText> texts)
{
    for (const CodeText &entry : texts) {
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    }
    return {};
}

constexpr const char16_t *sexTexts[] = {u"unbekannt", u"männlich", u"weiblich"};

struct DepartureCode {
    int code;
    const char16_t *text;
    bool premiumEnd; // an end the premium list names
};

constexpr DepartureCode departureCodes[] = {
    {6, u"Abgang", true},      {7, u"Export", true},           {8, u"Schlachtung", true}, {60, u"Tod", false},
    {61, u"Verendung", false}, {62, u"Hausschlachtung", true}, {99, u"FEHLER", false},
};

} // namespace

QString sex(int GESCHL_R)
{
    return GESCHL_R == 1 || GESCHL_R == 2 ? QString::fromUtf16(sexTexts[GESCHL_R])
                                          : QString::fromUtf16(sexTexts[0]);
}

QString sexListed(int GESCHL_R)
{
    return listed(GESCHL_R, {sexTexts[0], sexTexts[1], sexTexts[2]});
}

QStringView searchSex(int GESCHL_R)
{
    return GESCHL_R == 2 ? QStringView(sexTexts[2]) : QStringView(sexTexts[1]);
}

QString status(int status)
{
    return listed(status, {u"wird gesendet", u"erfolgreich gesendet", u"wird storniert", u"Fehler",
                           u"erfolgreich storniert"});
}

QString openStatus(int status)
{
    return valuetext::status(status == 3 ? 3 : 0);
}

QString multipleBirth(int MEHRLING)
{
    return listed(MEHRLING, {u"Einling", u"Mehrling"});
}

QString calving(int GEB_VERL)
{
    return listed(GEB_VERL, {u"keine Angabe", u"ohne Hilfe/ein Helfer", u"zwei od. mehr Helfer/mech. Hilfe",
                             u"tierärztliche Geburtshilfe", u"Operation"});
}

QString calfWhereabouts(int VERBLEIB)
{
    return listed(VERBLEIB,
                  {u"keine Angabe/unbekannt", u"Zucht im eigenen Betrieb", u"Mast im eigenen Betrieb",
                   u"zur Zucht verkauft", u"zur Mast verkauft", u"Verbleib beim Verkäufer", u"tot geboren",
                   u"verendet innerhalb 48 Std.", u"verendet ab 3. Tag", u"Missgeburt"});
}

QString embryoTransfer(int ET_KALB)
{
    return listed(ET_KALB, {u"Nein", u"Ja"});
}

QString slaughterCategory(int SCHL_KAT)
{
    const QString text = slaughterCategoryListed(SCHL_KAT);
    return text.isEmpty() ? QStringLiteral("unbekannt") : text;
}

QString slaughterCategoryListed(int SCHL_KAT)
{
    return listed(SCHL_KAT - 1, slaughterCategoryTexts);
}

QStringList slaughterCategories()
{
    return all(slaughterCategoryTexts);
}

QStringList sexChoices()
{
    return all({u"männlich", u"weiblich"});
}

QStringList multipleBirthChoices()
{
    return all({u"Einling", u"Mehrling"});
}

QStringList calvingChoices()
{
    return all({u"keine Angabe", u"ohne Hilfe oder ein Helfer",
                u"zwei und mehr Helfer / mechanische Hilfsmittel", u"tierärztliche Geburtshilfe",
                u"Operation"});
}

QStringList calfWhereaboutsChoices()
{
    return all({u"keine Angabe oder unbekannt", u"Zucht im eigenen Betrieb", u"Mast im eigenen Betrieb",
                u"zur Zucht verkauft", u"zur Mast verkauft", u"Verbleib im Verkäuferbetrieb", u"tot geboren",
                u"verendet innerhalb 48 Std.", u"verendet ab 3. Tag", u"Missgeburt"});
}

QStringList embryoTransferChoices()
{
    return all({u"Nein", u"Ja"});
}

QString deathKind(int TOD_ART)
{
    return listed(TOD_ART, {u"keine Angabe", u"Verendung", u"Hausschlachtung", u"Tötung"});
}

QString arrivalKind(int TIER_EIN)
{
    return coded(TIER_EIN, {{1, u"Geburt"},
                            {2, u"Import"},
                            {3, u"Ersterfassung"},
                            {4, u"EU-Einfuhr"},
                            {5, u"Zugang"},
                            {99, u"FEHLER"}});
}

QString departureKind(int TIER_AUS)
{
    for (const DepartureCode &entry : departureCodes) {
        if (entry.code == TIER_AUS)
            return QString::fromUtf16(entry.text);
    }
    return {};
}

QString premiumEndKind(int endKind)
{
    for (const DepartureCode &entry : departureCodes) {
        if (entry.code == endKind && entry.premiumEnd)
            return QString::fromUtf16(entry.text);
    }
    return QStringLiteral("unbekannt");
}

QString whereaboutsEnd(int TIER_END)
{
    return coded(TIER_END, {{0, u"Unbekannter Verbleib"},
                            {7, u"Ausfuhr"},
                            {8, u"Schlachtung"},
                            {60, u"Tod (keine Angabe)"},
                            {61, u"Tod (Verendung)"},
                            {62, u"Tod (Hausschlachtung)"},
                            {99, u"widersprüchliche Angaben"}});
}

QString farmHolder(int farmKind)
{
    return listed(farmKind, {u"Landwirt", u"Viehhändler", u"Schlachtbetrieb"});
}

} // namespace bovalo::valuetext
