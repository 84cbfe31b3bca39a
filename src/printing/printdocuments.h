#pragma once

#include "printing/cards.h"
#include "printing/premiums.h"
#include "printing/stocklist.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The printed documents, each drawn on the page layer. The caller shows nothing: the print
// commands hand these to the print seam.
namespace bovalo
{

class PageCanvas;

// Where a printed card puts its fields: the printed fields of cardItems, top to bottom in the left
// column, then in the right one.
struct CardField {
    const char *caption; // as the card prints it
    double x;
    double y;
    const char *paneCaption = nullptr; // the detail pane's caption when it differs
};
struct CardLayout {
    CardKind kind;
    const char *title; // nullptr: the movement kind shown in the pane's title
    const char *jobTitle;
    QList<CardField> fields;
};
const CardLayout &cardLayout(CardKind kind);

// What the detail pane shows: the page title (the movement kind for movement cards) and the value
// under each caption, keyed by the printed caption ("Geburtsdatum:"); a field whose pane caption
// differs may be keyed by that instead ("alte Ohrmarkennummer:").
struct CardValues {
    QString title;
    QMap<QString, QString> values;
};
// The printed texts of a card.
CardValues cardValues(const Card &card);

// The text printed as the page head's farm and date.
struct PageHeadTexts {
    QString farm;
    QString date;
};

QString cardJobTitle(CardKind kind, const CardValues &values);
void printCard(PageCanvas &canvas, CardKind kind, const CardValues &values, const PageHeadTexts &head,
               int copies);

// The stock register: entries as collected by stockRegisterEntries.
void printStockRegister(PageCanvas &canvas, const QStringList &entries, const PageHeadTexts &head,
                        int copies);

// The stock list, rows as shown, in their order, under the question it answers (stockListHeading);
// an empty list prints its pages with the line that no animal was found.
void printStockList(PageCanvas &canvas, const QList<StockListRow> &rows, const QString &heading,
                    const PageHeadTexts &head, int copies);

// The animal list of a premium application on its form.
struct PremiumApplication {
    QString farmName;
    QString farmNumber; // BNR15
    int applicationNumber = 1;
};
void printPremiumList(PageCanvas &canvas, const QList<PraemienRecord> &animals,
                      const PremiumApplication &application, int copies = 1);
// The form template alone (lines, frames and printed texts of one sheet).
void printPremiumForm(PageCanvas &canvas);

} // namespace bovalo
