#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The texts of the coded fields of the farm's records, each list in one place. Where two windows
// name the same code differently, both names stand here side by side, so the difference is seen.
namespace bovalo::valuetext
{

// GESCHL_R: 1 "männlich", 2 "weiblich", every other value "unbekannt" (reports, lists, premiums).
QString sex(int GESCHL_R);
// The animal's card names the codes of its list only (0 "unbekannt", 1, 2) and leaves others empty.
QString sexListed(int GESCHL_R);
// The search key knows two sexes: 2 "weiblich", every other value "männlich".
QStringView searchSex(int GESCHL_R);

// status of a message: 0 "wird gesendet", 1 "erfolgreich gesendet", 2 "wird storniert", 3 "Fehler",
// 4 "erfolgreich storniert"; empty for other values.
QString status(int status);
// An open message is either refused (3, "Fehler") or waiting to be sent ("wird gesendet").
QString openStatus(int status);

// The coded fields of a birth as its card names them; empty for other values.
// MEHRLING: 0 "Einling", 1 "Mehrling".
QString multipleBirth(int MEHRLING);
// GEB_VERL: 0 "keine Angabe", 1 "ohne Hilfe/ein Helfer", 2 "zwei od. mehr Helfer/mech. Hilfe",
// 3 "tierärztliche Geburtshilfe", 4 "Operation".
QString calving(int GEB_VERL);
// VERBLEIB: 0 "keine Angabe/unbekannt", 1 "Zucht im eigenen Betrieb", ..., 9 "Missgeburt".
QString calfWhereabouts(int VERBLEIB);
// ET_KALB: 0 "Nein", 1 "Ja".
QString embryoTransfer(int ET_KALB);
// SCHL_KAT of a slaughter: 1 "Kalbfleisch" to 7 "Färsenfleisch"; "unbekannt" for other values.
QString slaughterCategory(int SCHL_KAT);
// The same, empty for other values (the reports leave an unknown category blank).
QString slaughterCategoryListed(int SCHL_KAT);
// The seven categories in code order, as the slaughter dialog offers them.
QStringList slaughterCategories();

// The birth dialog's choices of the coded fields, in code order. The dialog words the calving
// course and the calf's whereabouts more fully than the card does ("ohne Hilfe oder ein Helfer"
// beside "ohne Hilfe/ein Helfer", "Verbleib im Verkäuferbetrieb" beside "Verbleib beim
// Verkäufer"); the sex list starts at code 1.
QStringList sexChoices();
QStringList multipleBirthChoices();
QStringList calvingChoices();
QStringList calfWhereaboutsChoices();
QStringList embryoTransferChoices();

// The digits each coded field of a birth may hold: the digit test of the register's answers, the
// import and the farm check.
inline constexpr const char *sexDigits = "012";
inline constexpr const char *calvingDigits = "01234";
inline constexpr const char *calfWhereaboutsDigits = "0123456789";
inline constexpr const char *multipleBirthDigits = "01";
inline constexpr const char *embryoTransferDigits = "01";

// TOD_ART: 0 "keine Angabe" (as the death dialog words it), 1 "Verendung", 2 "Hausschlachtung",
// 3 "Tötung" (a killing, which the register knows since 2003); empty for other values.
QString deathKind(int TOD_ART);
// The digits a TOD_ART may hold, for the digit test of the register's answers, the import and the
// farm check.
inline constexpr const char *deathKindDigits = "0123";

// TIER_EIN of the stock register: 1 "Geburt", 2 "Import", 3 "Ersterfassung", 4 "EU-Einfuhr",
// 5 "Zugang", 99 "FEHLER"; empty for other values.
QString arrivalKind(int TIER_EIN);
// TIER_AUS of the stock register as the animal's card names it: 6 "Abgang", 7 "Export",
// 8 "Schlachtung", 60 "Tod", 61 "Verendung", 62 "Hausschlachtung", 99 "FEHLER"; empty for others.
QString departureKind(int TIER_AUS);
// The same codes as the premium list names an animal's end: only the ends that count for a premium
// (6, 7, 8, 62) have their name, every other code is "unbekannt".
QString premiumEndKind(int endKind);
// TIER_END of the register's whereabouts, as the whereabouts report words it: 0 "Unbekannter
// Verbleib", 7 "Ausfuhr", 8 "Schlachtung", 60 to 62 "Tod (...)", 99 "widersprüchliche Angaben";
// empty for other values.
QString whereaboutsEnd(int TIER_END);

// The farm kind (0 farmer, 1 cattle dealer, 2 slaughterhouse) as the refusals name the holder:
// "Landwirt", "Viehhändler", "Schlachtbetrieb"; empty for other values.
QString farmHolder(int farmKind);

} // namespace bovalo::valuetext
