/*
 * Turns a stored record into the texts of its card. Each kind of card has one field table that
 * pairs a field's captions and printed position with a function giving its text; cardItems hands
 * out the descriptions and cardOf runs the functions over a record. Descriptions and texts are
 * matched by index alone, so both must come from the same table in the same order. The tables are
 * built on first use and then shared unchanged, while each Card is a separate value owned by the
 * caller.
 */
#include "printing/cards.h"

#include "common/ioerror.h"
#include "eartag/lomcoder.h"
#include "store/referencelists.h"

#include <QFileInfo>

#include <cstring>
#include <type_traits>

namespace bovalo
{

namespace
{

// A card's fields, each with the text it shows for a record. Adding a field to a card means one
// line here.
template <class R> struct Field {
    // The description is the same for every record; the function supplies what differs. It is a
    // plain function pointer, so the lambdas in the tables cannot capture anything and must get
    // what they need from the record or the sources.
    CardItem item;
    QString (*text)(const R &record, const CardSources &sources);
    bool shown = true; // false: the card has the field, records of this type leave it out
};

// The values of an item are the label's name, the pane caption, the print caption, x, y and the
// link flag. Equal y values share a printed row: GebGeschlecht at 1.5 and GebMehrling at 10.5 both
// stand at 14 cm. GebName has no print caption and therefore appears on the pane only. Both ear
// tags are links, the calf's and the mother's.
const QList<Field<GeburtRecord>> &birthFields()
{
    using R = GeburtRecord;
    using S = CardSources;
    static const QList<Field<R>> fields = {
        {{"lab_LOMKalb", "Ohrmarkennummer:", "Ohrmarkennummer des Kalbes:", 1.5, 10, true},
         [](const R &r, const S &) { return earTagText(r.LOM); }},
        {{"lab_LOMMutter", "Ohrmarkennummer der Mutter:", "Ohrmarkennummer der Mutter:", 1.5, 11, true},
         [](const R &r, const S &) { return earTagText(r.LOM_MUT); }},
        {{"GebDatum", "Geburtsdatum:", "Geburtsdatum:", 1.5, 12},
         [](const R &r, const S &) { return r.GEB_DATR; }},
        {{"GebName", "Name:", nullptr}, [](const R &r, const S &) { return r.TIERNAME; }},
        {{"GebRasse", "Rasse:", "Rasse des Kalbes:", 1.5, 13},
         [](const R &r, const S &s) { return breedText(s.breeds, r.RASSE); }},
        {{"GebGeschlecht", "Geschlecht:", "Geschlecht:", 1.5, 14},
         [](const R &r, const S &) { return sexText(r.GESCHL_R); }},
        {{"GebMehrling", "Einling/Mehrling:", "Einling/Mehrling:", 10.5, 14},
         [](const R &r, const S &) { return multipleBirthText(r.MEHRLING); }},
        {{"GebVerlauf", "Geburtsverlauf:", "Geburtsverlauf:", 10.5, 10},
         [](const R &r, const S &) { return calvingText(r.GEB_VERL); }},
        {{"GebVerbleib", "Verbleib des Kalbes", "Verbleib des Kalbes:", 10.5, 11},
         [](const R &r, const S &) { return calfWhereaboutsText(r.VERBLEIB); }},
        {{"GebET", "Kalb aus Embryotransfer:", "Kalb aus Embryotransfer:", 10.5, 12},
         [](const R &r, const S &) { return embryoTransferText(r.ET_KALB); }},
        {{"GebStatus", "Status:", "Status:", 1.5, 15},
         [](const R &r, const S &) { return statusText(r.status); }},
        {{"GebEingabe", "Eingabedatum:", "Eingabedatum:", 10.5, 15},
         [](const R &r, const S &) { return r.MELD_DAT; }},
    };
    return fields;
}

// Arrivals, departures and deaths share one card; each takes its own date, and only deaths say how
// the animal died.
QString movementDate(const ZugangRecord &record)
{
    return record.ZUGA_DAT;
}
QString movementDate(const AbgangRecord &record)
{
    return record.ABGA_DAT;
}
QString movementDate(const TodRecord &record)
{
    return record.TOD_DAT;
}
template <class R> QString deathKindOf(const R &record)
{
    // The branch must be decided at compile time: the other record types are not required to have
    // a TOD_ART member, and an ordinary if would still have to compile for them.
    if constexpr (std::is_same_v<R, TodRecord>)
        return deathKindText(record.TOD_ART);
    else
        return {};
}

// Each record type gets its own table, but the items must stay identical between them, because
// cardItems describes movement cards by the ZugangRecord table alone. A field that applies to one
// type is therefore kept in all three and switched off by its shown value, as BewTodesart is for
// arrivals and departures. That field also names its caption, so the pane can hide both, and it is
// not printed.
template <class R> const QList<Field<R>> &movementFields()
{
    using S = CardSources;
    static const QList<Field<R>> fields = {
        {{"BewOhr", "Ohrmarkennummer:", "Ohrmarkennummer:", 1.5, 10, true},
         [](const R &r, const S &) { return earTagText(r.LOM); }},
        {{"BewDatum", "Datum:", "Datum:", 1.5, 11}, [](const R &r, const S &) { return movementDate(r); }},
        {{"BewStatus", "Status:", "Status:", 1.5, 12},
         [](const R &r, const S &) { return statusText(r.status); }},
        {{"BewTodesart", "Todesart:", nullptr, 0, 0, false, "TodesartCaption"},
         [](const R &r, const S &) { return deathKindOf(r); },
         std::is_same_v<R, TodRecord>},
        {{"BewEingabe", "Eingabedatum:", "Eingabedatum:", 10.5, 12},
         [](const R &r, const S &) { return r.MELD_DAT; }},
    };
    return fields;
}

// The two weights share the row at 14 cm, slaughter weight on the left and live weight on the
// right; weightText gives both their unit or the text for a missing value.
const QList<Field<SchlachtungRecord>> &slaughterFields()
{
    using R = SchlachtungRecord;
    using S = CardSources;
    static const QList<Field<R>> fields = {
        {{"Label28", "Ohrmarkennummer:", "Ohrmarkennummer:", 1.5, 10, true},
         [](const R &r, const S &) { return earTagText(r.LOM); }},
        {{"SchlNummer", "Schlachtnummer:", "Schlachtnummer:", 1.5, 11},
         [](const R &r, const S &) { return r.SCHL_NR; }},
        {{"SchlDatum", "Schlachtdatum:", "Schlachtdatum:", 1.5, 12},
         [](const R &r, const S &) { return r.SCHL_DAT; }},
        {{"SchlKategorie", "Kategorie:", "Kategorie:", 1.5, 13},
         [](const R &r, const S &) { return slaughterCategoryText(r.SCHL_KAT); }},
        {{"SchlGewicht", "Schlachtgewicht:", "Schlachtgewicht:", 1.5, 14},
         [](const R &r, const S &) { return weightText(r.SCHL_GEW); }},
        {{"SchlLebend", "Lebendgewicht:", "Lebendgewicht:", 10.5, 14},
         [](const R &r, const S &) { return weightText(r.SCHL_LEB); }},
        {{"SchlStatus", "Status:", "Status:", 1.5, 15},
         [](const R &r, const S &) { return statusText(r.status); }},
        {{"SchlEingabe", "Eingabedatum:", "Eingabedatum:", 10.5, 15},
         [](const R &r, const S &) { return r.MELD_DAT; }},
    };
    return fields;
}

// The country of origin by its code; a missing or unreadable country list leaves it empty.
QString countryText(const QString &countryListPath, int code)
{
    // An absent list is an ordinary case here and is settled without an exception.
    if (!QFileInfo::exists(countryListPath))
        return {};
    // The list can still fail while being read. The card then merely lacks its country instead of
    // failing as a whole; exceptions other than IoError pass through to the caller.
    try {
        return countryName(countryListPath, code);
    } catch (const IoError &) {
        return {};
    }
}

// The list order is the order on the pane and is independent of the print: TierLand stands before
// TierZugangsart here but is printed below it, at 16 cm against 13. Only the mother's ear tag is a
// link, unlike on the other cards, where the animal's own tag is one too. The old ear tag is shown
// as stored, without passing through earTagText.
const QList<Field<BestandRecord>> &animalFields()
{
    using R = BestandRecord;
    using S = CardSources;
    static const QList<Field<R>> fields = {
        {{"TierOhrmarke", "Ohrmarkennummer:", "Ohrmarkennummer:", 1.5, 10},
         [](const R &r, const S &) { return earTagText(r.LOM); }},
        {{"Label50", "Ohrmarkennummer der Mutter:", "Ohrmarkennummer der Mutter:", 1.5, 11, true},
         [](const R &r, const S &) { return earTagText(r.LOM_MUTX); }},
        {{"TierAlteOhrmarke", "alte Ohrmarkennummer:", "alte Ohrmarke:", 10.5, 10},
         [](const R &r, const S &) { return r.LOM_A; }},
        {{"TierGeburt", "Geburtsdatum:", "Geburtsdatum:", 10.5, 11},
         [](const R &r, const S &) { return r.GEB_DATR; }},
        {{"TierRasse", "Rasse:", "Rasse:", 1.5, 12},
         [](const R &r, const S &s) { return breedText(s.breeds, r.RASSE); }},
        {{"TierGeschlecht", "Geschlecht:", "Geschlecht:", 10.5, 12},
         [](const R &r, const S &) { return sexText(r.GESCHL_R); }},
        {{"TierLand", "Ursprungsland:", "Ursprungsland:", 1.5, 16},
         [](const R &r, const S &s) { return countryText(s.countryListPath, r.LAND_URS); }},
        {{"TierZugangsart", "Zugangsart:", "Zugangsart:", 1.5, 13},
         [](const R &r, const S &) { return arrivalKindText(r.TIER_EIN); }},
        {{"TierZugang", "Zugangsdatum:", "Zugangsdatum:", 1.5, 14},
         [](const R &r, const S &) { return r.DAT_EIN; }},
        {{"TierAbgangsart", "Abgangsart:", "Abgangsart:", 10.5, 13},
         [](const R &r, const S &) { return departureKindText(r.TIER_AUS); }},
        {{"TierAbgang", "Abgangsdatum:", "Abgangsdatum:", 10.5, 14},
         [](const R &r, const S &) { return r.DAT_AUS; }},
    };
    return fields;
}

// Drops the text functions and keeps the order, so that index i of the result describes index i of
// a card's texts.
template <class R> QList<CardItem> itemsOf(const QList<Field<R>> &fields)
{
    QList<CardItem> items;
    for (const Field<R> &field : fields)
        items.append(field.item);
    return items;
}

template <class R>
Card build(CardKind kind, const QList<Field<R>> &fields, const R &record, const CardSources &sources)
{
    Card card;
    card.kind = kind;
    // Both lists grow once per field, hidden fields included. Skipping a hidden one would shift
    // the later texts against cardItems.
    for (const Field<R> &field : fields) {
        card.texts.append(field.text(record, sources));
        card.shown.append(field.shown);
    }
    return card;
}

// A refused message shows the register's error; a registered one the hint or warning the register
// gave when it took the message.
template <class R> QString registerText(const R &record)
{
    // With any other status the stored text is held back, even when the record carries one.
    return record.status == StatusRejected || record.status == StatusKnown ? record.errorText : QString();
}

template <class R> Card movementCardOf(const R &record, const CardSources &sources, const QString &title)
{
    // The record type picks the table and, through it, the right date and the visibility of the
    // kind of death.
    Card card = build(CardKind::Movement, movementFields<R>(), record, sources);
    card.title = title;
    card.errorText = registerText(record);
    card.earTag = earTagText(record.LOM);
    return card;
}

} // namespace

const QList<CardItem> &cardItems(CardKind kind)
{
    // The entries must stand in the order of the CardKind enumerators, because the kind's number
    // is the index: Slaughter is 2 and takes the third entry. A new kind needs an entry here and a
    // higher cardKindCount. Later calls return references to these same lists, so callers may keep
    // them.
    static const QList<CardItem> items[cardKindCount] = {itemsOf(birthFields()),
                                                         itemsOf(movementFields<ZugangRecord>()),
                                                         itemsOf(slaughterFields()), itemsOf(animalFields())};
    return items[static_cast<int>(kind)];
}

QString Card::text(const char *name) const
{
    const QList<CardItem> &items = cardItems(kind);
    // The second bound covers a Card that was never filled: it has a kind but no texts, and gives
    // an empty result for each name.
    for (qsizetype i = 0; i < items.size() && i < texts.size(); ++i) {
        // Compares the characters, since equal names from different places need not have the same
        // address.
        if (std::strcmp(items.at(i).name, name) == 0)
            return texts.at(i);
    }
    return {};
}

Card cardOf(const GeburtRecord &record, const CardSources &sources)
{
    Card card = build(CardKind::Birth, birthFields(), record, sources);
    card.errorText = registerText(record);
    card.earTag = earTagText(record.LOM);
    return card;
}

Card cardOf(const ZugangRecord &record, const CardSources &sources)
{
    return movementCardOf(record, sources, QStringLiteral("Zugang"));
}

Card cardOf(const AbgangRecord &record, const CardSources &sources)
{
    return movementCardOf(record, sources, QStringLiteral("Abgang"));
}

Card cardOf(const TodRecord &record, const CardSources &sources)
{
    return movementCardOf(record, sources, QStringLiteral("Verendung/Hausschlachtung"));
}

Card cardOf(const SchlachtungRecord &record, const CardSources &sources)
{
    Card card = build(CardKind::Slaughter, slaughterFields(), record, sources);
    card.errorText = registerText(record);
    card.earTag = earTagText(record.LOM);
    return card;
}

Card cardOf(const BestandRecord &record, const CardSources &sources)
{
    // Title and error text stay empty on this card; the register's form of the ear tag is filled
    // in here alone.
    Card card = build(CardKind::Animal, animalFields(), record, sources);
    card.earTag = earTagText(record.LOM);
    card.registerForm = lomnumeric(record.LOM, "DE", true);
    return card;
}

} // namespace bovalo
