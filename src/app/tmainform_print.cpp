#include "app/tmainform.h"

#include "printing/printactions.h"
#include "printing/printdocuments.h"

namespace bovalo
{

void TMainForm::onPrintCard()
{
    const std::optional<Card> &card = m_view.shown().card;
    if (card)
        runCardPrint(m_state, card->kind, cardValues(*card), this);
}

void TMainForm::onPrintStockRegister()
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
