#include "reports/search.h"

#include "common/progress.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "reports/htmlreport.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "store/valuetexts.h"

namespace bovalo
{
namespace
{

const QChar bar = QLatin1Char('|');

QString sexWord(int GESCHL_R)
{
    return QLatin1Char('|') + valuetext::searchSex(GESCHL_R).toString();
}

QString raceName(const BreedList &breeds, const QString &RASSE)
{
    return breeds.breedName(html::toWholeNumber(RASSE));
}

QString messageLine(MessageKind kind, const QString &LOM, const QString &date, const QString &MELD_DAT,
                    bool archive, qsizetype number)
{
    const QString prefix = QString::fromUtf8(messageKindInfo(kind).nodeCaption) + QStringLiteral(" von ");
    // The "eingetragen am" field is as wide as puts the source letter at character 150 of a line
    // whose ear tag and date fill their widths.
    const int enteredWidth = 103 - static_cast<int>(prefix.size());
    return prefix + padRight(lomdisplay(LOM, "DE", true), 15) + QStringLiteral(" am ") + padRight(date, 10) +
           QStringLiteral(", eingetragen am ") + padRight(MELD_DAT, enteredWidth) +
           (archive ? QLatin1Char('G') : QLatin1Char('O')) + padRight(QString::number(number), 10);
}

// Whether a record's search key holds the text. A text without "|" cannot span two fields, so it
// is looked for in each field and no key is built; a text with "|" is looked for in the key.
bool anyPartHolds(std::initializer_list<QStringView> parts, const QString &text)
{
    for (QStringView part : parts) {
        if (part.contains(text))
            return true;
    }
    return false;
}

QStringView sexPart(int GESCHL_R)
{
    return valuetext::searchSex(GESCHL_R);
}

bool keyHolds(const GeburtRecord &r, const BreedList &breeds, const QString &text)
{
    const QString race = raceName(breeds, r.RASSE); // a code that is no number stops the search either way
    if (text.contains(bar))
        return searchKey(r, breeds).contains(text);
    return anyPartHolds(
        {r.LOM, r.GEB_DATR, r.MELD_DAT, r.LOM_MUT, r.sendDate, r.errorText, sexPart(r.GESCHL_R), race}, text);
}

bool keyHolds(const AbgangRecord &r, const BreedList &, const QString &text)
{
    if (text.contains(bar))
        return searchKey(r).contains(text);
    return anyPartHolds({r.LOM, r.ABGA_DAT, r.MELD_DAT, r.sendDate, r.errorText}, text);
}

bool keyHolds(const ZugangRecord &r, const BreedList &, const QString &text)
{
    if (text.contains(bar))
        return searchKey(r).contains(text);
    return anyPartHolds({r.LOM, r.ZUGA_DAT, r.MELD_DAT, r.sendDate, r.errorText}, text);
}

bool keyHolds(const TodRecord &r, const BreedList &, const QString &text)
{
    if (text.contains(bar))
        return searchKey(r).contains(text);
    return anyPartHolds({r.LOM, r.TOD_DAT, r.MELD_DAT, r.sendDate, r.errorText}, text);
}

bool keyHolds(const SchlachtungRecord &r, const BreedList &, const QString &text)
{
    if (text.contains(bar))
        return searchKey(r).contains(text);
    return anyPartHolds({r.LOM, r.ZUGA_DAT, r.SCHL_DAT, r.MELD_DAT, r.sendDate, r.errorText, r.SCHL_NR,
                         r.SCHL_GEW, r.SCHL_LEB},
                        text);
}

bool keyHolds(const BestandRecord &r, const BreedList &breeds, const QString &text)
{
    const QString race = raceName(breeds, r.RASSE);
    if (text.contains(bar))
        return searchKey(r, breeds).contains(text);
    return anyPartHolds({r.LOM, r.GEB_DATR, race, r.LOM_MUTX, r.LOM_A, r.DAT_EIN, r.BNR15_VBX, r.DAT_AUS,
                         sexPart(r.GESCHL_R)},
                        text);
}

template <class R>
void searchFile(const FarmFiles &files, const BreedList &breeds, MessageKind kind, bool archive,
                const QString &text, QList<SearchHit> &hits)
{
    const FarmFile file = archive ? messageKindInfo(kind).archiveFile : messageKindInfo(kind).openFile;
    const QList<R> records = RecordFile<R>(files.path(file)).readAll();
    for (qsizetype n = 0; n < records.size(); ++n) {
        const R &r = records.at(n);
        if (!keyHolds(r, breeds, text))
            continue;
        hits.append({messageLine(kind, r.LOM, eventDate(r), r.MELD_DAT, archive, n), kind, file, n, r.LOM});
    }
}

} // namespace

namespace
{

bool SearchKinds::*kindSwitch(MessageKind kind)
{
    static constexpr bool SearchKinds::*switches[messageKindCount] = {
        &SearchKinds::births, &SearchKinds::departures, &SearchKinds::arrivals, &SearchKinds::deaths,
        &SearchKinds::slaughters};
    return switches[static_cast<int>(kind)];
}

} // namespace

bool SearchKinds::includes(MessageKind kind) const
{
    return this->*kindSwitch(kind);
}

void SearchKinds::include(MessageKind kind)
{
    this->*kindSwitch(kind) = true;
}

QString effectiveSearchText(const QString &typed)
{
    return delspaces(typed);
}

QString searchKey(const GeburtRecord &r, const BreedList &breeds)
{
    return r.LOM + bar + r.GEB_DATR + bar + r.MELD_DAT + bar + r.LOM_MUT + bar + r.sendDate + bar +
           r.errorText + sexWord(r.GESCHL_R) + bar + raceName(breeds, r.RASSE);
}

QString searchKey(const AbgangRecord &r)
{
    return r.LOM + bar + r.ABGA_DAT + bar + r.MELD_DAT + bar + r.sendDate + bar + r.errorText;
}

QString searchKey(const ZugangRecord &r)
{
    return r.LOM + bar + r.ZUGA_DAT + bar + r.MELD_DAT + bar + r.sendDate + bar + r.errorText;
}

QString searchKey(const TodRecord &r)
{
    return r.LOM + bar + r.TOD_DAT + bar + r.MELD_DAT + bar + r.sendDate + bar + r.errorText;
}

QString searchKey(const SchlachtungRecord &r)
{
    return r.LOM + bar + r.ZUGA_DAT + bar + r.SCHL_DAT + bar + r.MELD_DAT + bar + r.sendDate + bar +
           r.errorText + bar + r.SCHL_NR + bar + r.SCHL_GEW + bar + r.SCHL_LEB;
}

QString searchKey(const BestandRecord &r, const BreedList &breeds)
{
    return r.LOM + bar + r.GEB_DATR + bar + raceName(breeds, r.RASSE) + bar + r.LOM_MUTX + bar + r.LOM_A +
           bar + r.DAT_EIN + bar + r.BNR15_VBX + bar + r.DAT_AUS + sexWord(r.GESCHL_R);
}

QString searchEmptyText()
{
    return QStringLiteral("Keine Einträge gefunden.");
}

QList<SearchHit> searchRecords(const FarmFiles &files, const BreedList &breeds, const QString &typed,
                               const SearchKinds &kinds, Progress *progress)
{
    QList<SearchHit> hits;
    const QString text = effectiveSearchText(typed);
    if (text.isEmpty())
        return hits;

    const int steps = int(kinds.births) + int(kinds.departures) + int(kinds.arrivals) + int(kinds.deaths) +
                      int(kinds.slaughters) + int(kinds.stock);
    beginStage(progress, QStringLiteral("Die Meldungen und der Bestand werden durchsucht ..."), steps);
    int done = 0;
    const auto searched = [&] { checkpoint(progress, ++done); };
    for (const MessageKind kind : messageKinds) {
        if (!kinds.includes(kind))
            continue;
        visitMessageKind(kind, [&](auto type) {
            using R = typename decltype(type)::type;
            searchFile<R>(files, breeds, kind, false, text, hits);
            searchFile<R>(files, breeds, kind, true, text, hits);
        });
        searched();
    }
    if (kinds.stock) {
        const QList<BestandRecord> stock =
            RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).readAll();
        for (qsizetype n = 0; n < stock.size(); ++n) {
            const BestandRecord &r = stock.at(n);
            if (!keyHolds(r, breeds, text))
                continue;
            QString line = QStringLiteral("Tier ") + padRight(lomdisplay(r.LOM, "DE", true), 15);
            if (!delspaces(r.GEB_DATR).isEmpty())
                line += QStringLiteral(" geboren am ") + r.GEB_DATR;
            hits.append({line, std::nullopt, FarmFile::Bestand14, n, r.LOM});
        }
        searched();
    }
    return hits;
}

} // namespace bovalo
