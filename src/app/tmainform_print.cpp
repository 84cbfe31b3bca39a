#include "app/tmainform.h"

#include "reports/printactions.h"

#include <QLabel>
#include <QStackedWidget>

namespace bovalo
{

namespace
{

// The printed captions of a card with the value labels of the detail pane under them.
struct CardSource {
    const char *caption;
    const char *label;
};

CardValues paneValues(const QWidget *pane, const char *titleLabel, std::initializer_list<CardSource> fields)
{
    auto text = [pane](const char *name) {
        const auto *label = pane->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    };
    CardValues values;
    if (titleLabel)
        values.title = text(titleLabel);
    for (const CardSource &field : fields)
        values.values.insert(QString::fromUtf8(field.caption), text(field.label));
    return values;
}

} // namespace

void TMainForm::Image2Click()
{
    runCardPrint(m_state, CardKind::Birth,
                 paneValues(Notebook1, nullptr,
                            {{"Ohrmarkennummer des Kalbes:", "lab_LOMKalb"},
                             {"Ohrmarkennummer der Mutter:", "lab_LOMMutter"},
                             {"Geburtsdatum:", "GebDatum"},
                             {"Rasse des Kalbes:", "GebRasse"},
                             {"Geschlecht:", "GebGeschlecht"},
                             {"Status:", "GebStatus"},
                             {"Geburtsverlauf:", "GebVerlauf"},
                             {"Verbleib des Kalbes:", "GebVerbleib"},
                             {"Kalb aus Embryotransfer:", "GebET"},
                             {"Einling/Mehrling:", "GebMehrling"},
                             {"Eingabedatum:", "GebEingabe"}}),
                 this);
}

void TMainForm::Image4Click()
{
    runCardPrint(m_state, CardKind::Movement,
                 paneValues(Notebook1, "Bewegungsart",
                            {{"Ohrmarkennummer:", "BewOhr"},
                             {"Datum:", "BewDatum"},
                             {"Status:", "BewStatus"},
                             {"Eingabedatum:", "BewEingabe"}}),
                 this);
}

void TMainForm::BitBtn6Click()
{
    runCardPrint(m_state, CardKind::Slaughter,
                 paneValues(Notebook1, nullptr,
                            {{"Ohrmarkennummer:", "Label28"},
                             {"Schlachtnummer:", "SchlNummer"},
                             {"Schlachtdatum:", "SchlDatum"},
                             {"Kategorie:", "SchlKategorie"},
                             {"Schlachtgewicht:", "SchlGewicht"},
                             {"Status:", "SchlStatus"},
                             {"Lebendgewicht:", "SchlLebend"},
                             {"Eingabedatum:", "SchlEingabe"}}),
                 this);
}

void TMainForm::BitBtn7Click()
{
    runCardPrint(m_state, CardKind::Animal,
                 paneValues(Notebook1, nullptr,
                            {{"Ohrmarkennummer:", "TierOhrmarke"},
                             {"Ohrmarkennummer der Mutter:", "Label50"},
                             {"Rasse:", "TierRasse"},
                             {"Zugangsart:", "TierZugangsart"},
                             {"Zugangsdatum:", "TierZugang"},
                             {"Ursprungsland:", "TierLand"},
                             {"alte Ohrmarke:", "TierAlteOhrmarke"},
                             {"Geburtsdatum:", "TierGeburt"},
                             {"Geschlecht:", "TierGeschlecht"},
                             {"Abgangsart:", "TierAbgangsart"},
                             {"Abgangsdatum:", "TierAbgang"}}),
                 this);
}

void TMainForm::BitBtn8Click()
{
    runStockRegisterPrint(m_state, this);
}

void TMainForm::openStockReport()
{
    bovalo::openStockReport(
        m_state, [this](const QString &earTag) { return showAnimal(earTag); }, this);
}

void TMainForm::openPremiumApplication()
{
    bovalo::openPremiumApplication(m_state, this);
}

} // namespace bovalo
