#pragma once

#include "printing/detailcards.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The four cards of the records, as one description each: the detail pane builds its pages from
// it, the printout places the same fields, and both take their texts from one Card.
namespace bovalo
{

enum class CardKind { Birth, Movement, Slaughter, Animal };
inline constexpr int cardKindCount = 4;

// One field of a card.
struct CardItem {
    const char *name;         // objectName of the detail pane's value label
    const char *paneCaption;  // the caption on the detail pane
    const char *printCaption; // the caption on the printed card; nullptr: not printed
    double x = 0;             // printed position, in cm from the page's left and top edge
    double y = 0;
    bool link = false;                 // an ear tag the pane links to the animal's data
    const char *captionName = nullptr; // objectName of the pane's caption, when it is hidden with the value
};
// The fields of a card in the order the detail pane lists them.
const QList<CardItem> &cardItems(CardKind kind);

// The texts of one record's card, one per field of cardItems(kind).
struct Card {
    CardKind kind = CardKind::Birth;
    QString title;        // movement cards: the kind of movement ("Zugang", ...); else empty
    QStringList texts;    // by field, as cardItems(kind)
    QList<bool> shown;    // by field: false for a field the record's kind does not have
    QString errorText;    // the register's error or hint, when the pane shows one
    QString earTag;       // the ear tag the card is about, in display form
    QString registerForm; // animal cards: the ear tag as the register writes it

    // The text of the field with this objectName; empty when the card has no such field.
    QString text(const char *name) const;
};

// What a card's texts need besides the record: the breed list, and the country list's path (a
// missing or unreadable list leaves the country empty).
struct CardSources {
    QStringList breeds;
    QString countryListPath;
};

// The card of a record. A refused message shows the register's error, a registered one the hint
// or warning the register gave when it took the message.
Card cardOf(const GeburtRecord &record, const CardSources &sources);
Card cardOf(const ZugangRecord &record, const CardSources &sources);
Card cardOf(const AbgangRecord &record, const CardSources &sources);
Card cardOf(const TodRecord &record, const CardSources &sources);
Card cardOf(const SchlachtungRecord &record, const CardSources &sources);
Card cardOf(const BestandRecord &record, const CardSources &sources);

} // namespace bovalo
