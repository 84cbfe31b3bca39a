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

// Widths of the "eingetragen am" field, so that the source letter is always character 150.
struct MessageKind {
    SearchKind kind;
    FarmFile open;
    FarmFile archive;
    const char *prefix;
    int enteredWidth;
};

QString messageLine(const MessageKind &kind, const QString &LOM, const QString &date, const QString &MELD_DAT,
                    bool archive, qsizetype number)
{
    return QString::fromUtf8(kind.prefix) + padRight(lomdisplay(LOM, "DE", true), 15) +
           QStringLiteral(" am ") + padRight(date, 10) + QStringLiteral(", eingetragen am ") +
           padRight(MELD_DAT, kind.enteredWidth) + (archive ? QLatin1Char('G') : QLatin1Char('O')) +
           padRight(QString::number(number), 10);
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

template <class R, class DateFn>
void searchFile(const FarmFiles &files, const BreedList &breeds, const MessageKind &kind, bool archive,
                const QString &text, DateFn date, QList<SearchHit> &hits)
{
    const FarmFile file = archive ? kind.archive : kind.open;
    const QList<R> records = RecordFile<R>(files.path(file)).readAll();
    for (qsizetype n = 0; n < records.size(); ++n) {
        const R &r = records.at(n);
        if (!keyHolds(r, breeds, text))
            continue;
        hits.append({messageLine(kind, r.LOM, date(r), r.MELD_DAT, archive, n), kind.kind, file, n, r.LOM});
    }
}

template <class R, class DateFn>
void searchKind(const FarmFiles &files, const BreedList &breeds, const MessageKind &kind, const QString &text,
                DateFn date, QList<SearchHit> &hits)
{
    searchFile<R>(files, breeds, kind, false, text, date, hits);
    searchFile<R>(files, breeds, kind, true, text, date, hits);
}

} // namespace

bool SearchKinds::includes(SearchKind kind) const
{
    switch (kind) {
    case SearchKind::Births:
        return births;
    case SearchKind::Departures:
        return departures;
    case SearchKind::Arrivals:
        return arrivals;
    case SearchKind::Deaths:
        return deaths;
    case SearchKind::Slaughters:
        return slaughters;
    case SearchKind::Stock:
        return stock;
    }
    return false;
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

    static const MessageKind births{SearchKind::Births, FarmFile::Geburt14, FarmFile::Geburt15, "Geburt von ",
                                    92};
    static const MessageKind departures{SearchKind::Departures, FarmFile::Abgang14, FarmFile::Abgang15,
                                        "Abgang von ", 92};
    static const MessageKind arrivals{SearchKind::Arrivals, FarmFile::Zugang14, FarmFile::Zugang15,
                                      "Zugang von ", 92};
    static const MessageKind deaths{SearchKind::Deaths, FarmFile::Tod14, FarmFile::Tod15,
                                    "Verendung/Hausschlachtung von ", 73};
    static const MessageKind slaughters{SearchKind::Slaughters, FarmFile::Schlachtung14,
                                        FarmFile::Schlachtung15, "Schlachtung von ", 87};

    const int steps = int(kinds.births) + int(kinds.departures) + int(kinds.arrivals) + int(kinds.deaths) +
                      int(kinds.slaughters) + int(kinds.stock);
    beginStage(progress, QStringLiteral("Die Meldungen und der Bestand werden durchsucht ..."), steps);
    int done = 0;
    const auto searched = [&] { checkpoint(progress, ++done); };
    if (kinds.births) {
        searchKind<GeburtRecord>(
            files, breeds, births, text, [](const GeburtRecord &r) { return r.GEB_DATR; }, hits);
        searched();
    }
    if (kinds.departures) {
        searchKind<AbgangRecord>(
            files, breeds, departures, text, [](const AbgangRecord &r) { return r.ABGA_DAT; }, hits);
        searched();
    }
    if (kinds.arrivals) {
        searchKind<ZugangRecord>(
            files, breeds, arrivals, text, [](const ZugangRecord &r) { return r.ZUGA_DAT; }, hits);
        searched();
    }
    if (kinds.deaths) {
        searchKind<TodRecord>(
            files, breeds, deaths, text, [](const TodRecord &r) { return r.TOD_DAT; }, hits);
        searched();
    }
    if (kinds.slaughters) {
        searchKind<SchlachtungRecord>(
            files, breeds, slaughters, text, [](const SchlachtungRecord &r) { return r.SCHL_DAT; }, hits);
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
            hits.append({line, SearchKind::Stock, FarmFile::Bestand14, n, r.LOM});
        }
        searched();
    }
    return hits;
}

} // namespace bovalo
