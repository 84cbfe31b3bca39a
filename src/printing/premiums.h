#pragma once

#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Premium applications: the animals that left the farm in a period, the premiums each may
// qualify for, the explanation of that choice and the sheets of the printed animal list.
namespace bovalo
{

struct AppState;

// One candidate animal of a premium application.
struct PraemienRecord {
    QString LOM;      // register form
    int category = 0; // 1 Bulle, 2 Ochse, 3 Milch- oder Mutterkuh, 4 Färse, 5 Kalb; 0 none
    int sex = 0;      // 1 male, 2 female, 0 other
    QString GEB_DATR;
    QString DAT_EIN;
    QString DAT_AUS;
    QString DAT_END;
    QString SCHL_GEW;
    QString SCHL_LEB;
    bool slaughterPremium = false;
    bool bullPremium = false;
    bool steerPremium1 = false;
    bool steerPremium2 = false;
    int endKind = 0; // 6 Abgang, 7 Export, 8 Schlachtung, 62 Hausschlachtung; also the marketing form
    bool anyPremium = false;
};

// One step of the period check: an error stops, a warning asks OK (stop, focus) or Ignore (go on).
struct PremiumPeriodIssue {
    bool error = false;
    QString text;
    QString focus; // "DateTimePicker1" or "DateTimePicker2"
};
// The issues of the period in the order they are raised.
QList<PremiumPeriodIssue> checkPremiumPeriod(QDate start, QDate end, QDate today);

// Candidates: stock records that left (6, 7, 8, 62) on a day from start to end, with their first
// category by age at leaving.
QList<PraemienRecord> premiumCandidates(const QList<BestandRecord> &stock, QDate start, QDate end);
// Takes over the register's end data; a TIER_END that is not a whole number throws ConversionError.
void applyEndData(QList<PraemienRecord> &candidates, const QList<VerbleibRecord> &ends);
// A female that is the mother of a birth in the register's copy is a cow.
void applyCows(QList<PraemienRecord> &candidates, const QList<GeburtRecord> &births);
// Sets the premium flags and anyPremium by the rules.
void applyPremiumRules(PraemienRecord &candidate);
// All of the above from the current farm's files. Throws IoError or ConversionError.
QList<PraemienRecord> preparePremiums(const AppState &state, QDate start, QDate end);

// A weight text as a number ("." as decimal point); any other text counts as 0.
double weightOf(const QString &text);
QString premiumExplanation(const PraemienRecord &candidate);

QString endKindText(int endKind);
QString premiumSexText(int sex);
QStringList categoryNames();  // ComboBox1, codes 1 to 5
QList<int> marketingCodes();  // ComboBox2's codes: 8, 62, 7, 9
QStringList marketingNames(); // ComboBox2's items
QString categoryLetter(int category);
QString marketingLetter(int endKind);
// The five list texts of a candidate: ear tag, birth, sex, end kind, departure.
QStringList premiumListRow(const PraemienRecord &candidate);

// The printed animal list.
inline constexpr int premiumAnimalsPerSheet = 17;

struct PremiumTotals {
    int calves = 0;
    int cattle = 0;
    int bulls = 0;
    int steers1 = 0;
    int steers2 = 0;
    bool operator==(const PremiumTotals &) const = default;
};

struct PremiumSheetRow {
    int number = 0; // from 1 over all sheets
    QString earTag; // display form
    QString categoryLetter;
    bool calfCross = false;
    bool cattleCross = false;
    bool bullCross = false;
    bool steer1Cross = false;
    bool steer2Cross = false;
    QString marketingLetter;
};

struct PremiumSheet {
    int number = 0;        // from 1
    PremiumTotals carried; // totals of the sheets before
    QList<PremiumSheetRow> rows;
    PremiumTotals totals; // running totals after this sheet
};

QList<PremiumSheet> premiumSheets(const QList<PraemienRecord> &animals);
// "276" followed by the farm number without blanks.
QString registrationNumber(const QString &farmNumber);

} // namespace bovalo
