#include "printing/cards.h"

#include <cstring>

namespace bovalo
{

namespace
{

// A card's fields with the member of the typed card that holds each one's text. Adding a field to
// a card means one line here (and the member it reads).
template <class C> struct Field {
    CardItem item;
    QString C::*text;
};

const Field<BirthCard> birthFields[] = {
    {{"lab_LOMKalb", "Ohrmarkennummer:", "Ohrmarkennummer des Kalbes:", 1.5, 10, true}, &BirthCard::calf},
    {{"lab_LOMMutter", "Ohrmarkennummer der Mutter:", "Ohrmarkennummer der Mutter:", 1.5, 11, true},
     &BirthCard::mother},
    {{"GebDatum", "Geburtsdatum:", "Geburtsdatum:", 1.5, 12}, &BirthCard::birthDate},
    {{"GebName", "Name:", nullptr}, &BirthCard::name},
    {{"GebRasse", "Rasse:", "Rasse des Kalbes:", 1.5, 13}, &BirthCard::breed},
    {{"GebGeschlecht", "Geschlecht:", "Geschlecht:", 1.5, 14}, &BirthCard::sex},
    {{"GebMehrling", "Einling/Mehrling:", "Einling/Mehrling:", 10.5, 14}, &BirthCard::multiple},
    {{"GebVerlauf", "Geburtsverlauf:", "Geburtsverlauf:", 10.5, 10}, &BirthCard::calving},
    {{"GebVerbleib", "Verbleib des Kalbes", "Verbleib des Kalbes:", 10.5, 11}, &BirthCard::whereabouts},
    {{"GebET", "Kalb aus Embryotransfer:", "Kalb aus Embryotransfer:", 10.5, 12}, &BirthCard::embryoTransfer},
    {{"GebStatus", "Status:", "Status:", 1.5, 15}, &BirthCard::status},
    {{"GebEingabe", "Eingabedatum:", "Eingabedatum:", 10.5, 15}, &BirthCard::entryDate},
};

const Field<MovementCard> movementFields[] = {
    {{"BewOhr", "Ohrmarkennummer:", "Ohrmarkennummer:", 1.5, 10, true}, &MovementCard::earTag},
    {{"BewDatum", "Datum:", "Datum:", 1.5, 11}, &MovementCard::date},
    {{"BewStatus", "Status:", "Status:", 1.5, 12}, &MovementCard::status},
    {{"BewTodesart", "Todesart:", nullptr, 0, 0, false, "TodesartCaption"}, &MovementCard::deathKind},
    {{"BewEingabe", "Eingabedatum:", "Eingabedatum:", 10.5, 12}, &MovementCard::entryDate},
};
const char deathKindField[] = "BewTodesart";

const Field<SlaughterCard> slaughterFields[] = {
    {{"Label28", "Ohrmarkennummer:", "Ohrmarkennummer:", 1.5, 10, true}, &SlaughterCard::earTag},
    {{"SchlNummer", "Schlachtnummer:", "Schlachtnummer:", 1.5, 11}, &SlaughterCard::number},
    {{"SchlDatum", "Schlachtdatum:", "Schlachtdatum:", 1.5, 12}, &SlaughterCard::date},
    {{"SchlKategorie", "Kategorie:", "Kategorie:", 1.5, 13}, &SlaughterCard::category},
    {{"SchlGewicht", "Schlachtgewicht:", "Schlachtgewicht:", 1.5, 14}, &SlaughterCard::carcassWeight},
    {{"SchlLebend", "Lebendgewicht:", "Lebendgewicht:", 10.5, 14}, &SlaughterCard::liveWeight},
    {{"SchlStatus", "Status:", "Status:", 1.5, 15}, &SlaughterCard::status},
    {{"SchlEingabe", "Eingabedatum:", "Eingabedatum:", 10.5, 15}, &SlaughterCard::entryDate},
};

const Field<AnimalCard> animalFields[] = {
    {{"TierOhrmarke", "Ohrmarkennummer:", "Ohrmarkennummer:", 1.5, 10}, &AnimalCard::earTag},
    {{"Label50", "Ohrmarkennummer der Mutter:", "Ohrmarkennummer der Mutter:", 1.5, 11, true},
     &AnimalCard::mother},
    {{"TierAlteOhrmarke", "alte Ohrmarkennummer:", "alte Ohrmarke:", 10.5, 10}, &AnimalCard::oldEarTag},
    {{"TierGeburt", "Geburtsdatum:", "Geburtsdatum:", 10.5, 11}, &AnimalCard::birthDate},
    {{"TierRasse", "Rasse:", "Rasse:", 1.5, 12}, &AnimalCard::breed},
    {{"TierGeschlecht", "Geschlecht:", "Geschlecht:", 10.5, 12}, &AnimalCard::sex},
    {{"TierLand", "Ursprungsland:", "Ursprungsland:", 1.5, 16}, &AnimalCard::country},
    {{"TierZugangsart", "Zugangsart:", "Zugangsart:", 1.5, 13}, &AnimalCard::arrivalKind},
    {{"TierZugang", "Zugangsdatum:", "Zugangsdatum:", 1.5, 14}, &AnimalCard::arrivalDate},
    {{"TierAbgangsart", "Abgangsart:", "Abgangsart:", 10.5, 13}, &AnimalCard::departureKind},
    {{"TierAbgang", "Abgangsdatum:", "Abgangsdatum:", 10.5, 14}, &AnimalCard::departureDate},
};

template <class C, std::size_t N> QList<CardItem> itemsOf(const Field<C> (&fields)[N])
{
    QList<CardItem> items;
    for (const Field<C> &field : fields)
        items.append(field.item);
    return items;
}

template <class C, std::size_t N> Card cardOf(CardKind kind, const C &typed, const Field<C> (&fields)[N])
{
    Card card;
    card.kind = kind;
    for (const Field<C> &field : fields) {
        card.texts.append(typed.*field.text);
        card.shown.append(true);
    }
    return card;
}

} // namespace

const QList<CardItem> &cardItems(CardKind kind)
{
    static const QList<CardItem> items[cardKindCount] = {itemsOf(birthFields), itemsOf(movementFields),
                                                         itemsOf(slaughterFields), itemsOf(animalFields)};
    return items[static_cast<int>(kind)];
}

QString Card::text(const char *name) const
{
    const QList<CardItem> &items = cardItems(kind);
    for (qsizetype i = 0; i < items.size() && i < texts.size(); ++i) {
        if (std::strcmp(items.at(i).name, name) == 0)
            return texts.at(i);
    }
    return {};
}

Card toCard(const BirthCard &typed)
{
    Card card = cardOf(CardKind::Birth, typed, birthFields);
    card.errorText = typed.errorText;
    card.earTag = typed.calf;
    return card;
}

Card toCard(const MovementCard &typed, bool death)
{
    Card card = cardOf(CardKind::Movement, typed, movementFields);
    card.title = typed.title;
    card.errorText = typed.errorText;
    card.earTag = typed.earTag;
    // Only deaths say how the animal died.
    const QList<CardItem> &items = cardItems(CardKind::Movement);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (std::strcmp(items.at(i).name, deathKindField) == 0)
            card.shown[i] = death;
    }
    return card;
}

Card toCard(const SlaughterCard &typed)
{
    Card card = cardOf(CardKind::Slaughter, typed, slaughterFields);
    card.errorText = typed.errorText;
    card.earTag = typed.earTag;
    return card;
}

Card toCard(const AnimalCard &typed)
{
    Card card = cardOf(CardKind::Animal, typed, animalFields);
    card.earTag = typed.earTag;
    card.registerForm = typed.registerForm;
    return card;
}

} // namespace bovalo
