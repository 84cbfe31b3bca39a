#include "printing/detailcards.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycheck.h"
#include "store/referencelists.h"
#include "store/valuetexts.h"

#include <QFileInfo>

#include <initializer_list>

namespace bovalo
{
namespace
{

QString fromTable(int value, std::initializer_list<const char16_t *> texts)
{
    if (value < 0 || value >= static_cast<int>(texts.size()))
        return {};
    return QString::fromUtf16(*(texts.begin() + value));
}

} // namespace

QString statusText(int status)
{
    return valuetext::status(status);
}

QString sexText(int sex)
{
    return valuetext::sexListed(sex);
}

QString multipleBirthText(int value)
{
    return fromTable(value, {u"Einling", u"Mehrling"});
}

QString calvingText(int value)
{
    return fromTable(value, {u"keine Angabe", u"ohne Hilfe/ein Helfer", u"zwei od. mehr Helfer/mech. Hilfe",
                             u"tierärztliche Geburtshilfe", u"Operation"});
}

QString calfWhereaboutsText(int value)
{
    return fromTable(value,
                     {u"keine Angabe/unbekannt", u"Zucht im eigenen Betrieb", u"Mast im eigenen Betrieb",
                      u"zur Zucht verkauft", u"zur Mast verkauft", u"Verbleib beim Verkäufer", u"tot geboren",
                      u"verendet innerhalb 48 Std.", u"verendet ab 3. Tag", u"Missgeburt"});
}

QString embryoTransferText(int value)
{
    return fromTable(value, {u"Nein", u"Ja"});
}

QString deathKindText(int value)
{
    return valuetext::deathKind(value);
}

QString slaughterCategoryText(int value)
{
    const QString text =
        fromTable(value - 1, {u"Kalbfleisch", u"Jungrindfleisch", u"Jungbullenfleisch", u"Bullenfleisch",
                              u"Ochsenfleisch", u"Kuhfleisch", u"Färsenfleisch"});
    return text.isEmpty() ? QStringLiteral("unbekannt") : text;
}

QString weightText(const QString &weight)
{
    const QString trimmed = weight.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("%--"))
        return QStringLiteral("Keine Angabe");
    return weight + QStringLiteral(" KG");
}

QString breedText(const QStringList &breeds, const QString &code)
{
    const QString digits = code.trimmed();
    if (digits.isEmpty() || !isDigits(digits))
        return {};
    const int number = digits.toInt();
    if (number < 1 || number > 99 || number > breeds.size())
        return {};
    return breeds.at(number - 1);
}

QString earTagText(const QString &lom)
{
    return lomdisplay(lom, "DE", true);
}

namespace
{

// A refused message shows the register's error; a registered one the hint or warning the register
// gave when it took the message.
bool showsRegisterText(int status)
{
    return status == StatusRejected || status == StatusKnown;
}

} // namespace

BirthCard birthCard(const GeburtRecord &record, const QStringList &breeds)
{
    BirthCard card;
    card.calf = earTagText(record.LOM);
    card.mother = earTagText(record.LOM_MUT);
    card.birthDate = record.GEB_DATR;
    card.name = record.TIERNAME;
    card.breed = breedText(breeds, record.RASSE);
    card.sex = sexText(record.GESCHL_R);
    card.multiple = multipleBirthText(record.MEHRLING);
    card.calving = calvingText(record.GEB_VERL);
    card.whereabouts = calfWhereaboutsText(record.VERBLEIB);
    card.embryoTransfer = embryoTransferText(record.ET_KALB);
    card.status = statusText(record.status);
    card.entryDate = record.MELD_DAT;
    if (showsRegisterText(record.status))
        card.errorText = record.errorText;
    return card;
}

namespace
{

template <class R> MovementCard movement(const R &record, const QString &title, const QString &date)
{
    MovementCard card;
    card.title = title;
    card.earTag = earTagText(record.LOM);
    card.date = date;
    card.status = statusText(record.status);
    card.entryDate = record.MELD_DAT;
    if (showsRegisterText(record.status))
        card.errorText = record.errorText;
    return card;
}

} // namespace

MovementCard movementCard(const ZugangRecord &record)
{
    return movement(record, QStringLiteral("Zugang"), record.ZUGA_DAT);
}

MovementCard movementCard(const AbgangRecord &record)
{
    return movement(record, QStringLiteral("Abgang"), record.ABGA_DAT);
}

MovementCard movementCard(const TodRecord &record)
{
    MovementCard card = movement(record, QStringLiteral("Verendung/Hausschlachtung"), record.TOD_DAT);
    card.deathKind = deathKindText(record.TOD_ART);
    return card;
}

SlaughterCard slaughterCard(const SchlachtungRecord &record)
{
    SlaughterCard card;
    card.earTag = earTagText(record.LOM);
    card.number = record.SCHL_NR;
    card.date = record.SCHL_DAT;
    card.category = slaughterCategoryText(record.SCHL_KAT);
    card.carcassWeight = weightText(record.SCHL_GEW);
    card.liveWeight = weightText(record.SCHL_LEB);
    card.status = statusText(record.status);
    card.entryDate = record.MELD_DAT;
    if (showsRegisterText(record.status))
        card.errorText = record.errorText;
    return card;
}

AnimalCard animalCard(const BestandRecord &record, const QStringList &breeds, const QString &laenderPath)
{
    AnimalCard card;
    card.earTag = earTagText(record.LOM);
    card.registerForm = lomnumeric(record.LOM, "DE", true);
    card.mother = earTagText(record.LOM_MUTX);
    card.oldEarTag = record.LOM_A;
    card.birthDate = record.GEB_DATR;
    card.breed = breedText(breeds, record.RASSE);
    card.sex = sexText(record.GESCHL_R);
    card.arrivalKind = arrivalKindText(record.TIER_EIN);
    card.departureKind = departureKindText(record.TIER_AUS);
    card.arrivalDate = record.DAT_EIN;
    card.departureDate = record.DAT_AUS;
    if (QFileInfo::exists(laenderPath)) {
        try {
            card.country = countryName(laenderPath, record.LAND_URS);
        } catch (const IoError &) {
            // An unreadable country list leaves the field empty, as a missing one does.
        }
    }
    return card;
}

QString groupMemberLine(const QString &memberLom, const EntryData &stock, const QStringList &breeds)
{
    const QList<BestandRecord> records = stock.stockOf(memberLom);
    QString line = padRight(earTagText(memberLom), 17);
    if (records.isEmpty())
        return trimRight(line);
    const BestandRecord &found = records.last();
    line += padRight(found.GEB_DATR, 12);
    line += found.GESCHL_R == 1   ? QStringLiteral("m  ")
            : found.GESCHL_R == 2 ? QStringLiteral("w  ")
                                  : QStringLiteral("   ");
    line += padRight(shortenText(breedText(breeds, found.RASSE), 13), 13);
    line += QStringLiteral("  ");
    if (stock.inStock(memberLom, todayText()))
        line += QLatin1Char('x');
    return line;
}

} // namespace bovalo
