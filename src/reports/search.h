#pragma once

#include "store/farmfiles.h"
#include "store/messagekind.h"
#include "store/referencelists.h"

#include <QList>
#include <QString>

#include <optional>

// The search over the farm's messages and stock register: every record whose search key (its
// fields as stored, joined with "|") holds the search text is a hit, listed as one line of text.
namespace bovalo
{

class Progress;

// What a search looks through: each message kind and the stock register.
struct SearchKinds {
    bool births = true;
    bool departures = true;
    bool arrivals = true;
    bool deaths = true;
    bool slaughters = true;
    bool stock = true;

    bool includes(MessageKind kind) const;
    void include(MessageKind kind);
};

// One hit: its line as the result window shows it, and the record it stands for, so that the
// main window can open it whatever the line's layout.
struct SearchHit {
    QString line;
    std::optional<MessageKind> kind = MessageKind::Birth; // none for the stock register
    FarmFile file = FarmFile::Geburt14; // the *14 or *15 file of the kind, BESTAND14.DAT for the stock
    qsizetype recordNumber = 0;         // position in that file, from 0
    QString LOM;                        // the record's ear tag as stored
};

// The line the result window shows instead of hits when there are none.
QString searchEmptyText();

// The typed text without its blanks; an empty text searches nothing.
QString effectiveSearchText(const QString &typed);

// Searches the ticked kinds in their fixed order (open file, then archive file; stock last).
// Throws IoError when a file cannot be read, html::ConversionError for a breed code that is no
// number. Reports each kind searched to progress; throws JobCancelled when the user cancelled.
QList<SearchHit> searchRecords(const FarmFiles &files, const BreedList &breeds, const QString &typed,
                               const SearchKinds &kinds, Progress *progress = nullptr);

// The search key of each record type, in field order.
struct GeburtRecord;
struct AbgangRecord;
struct ZugangRecord;
struct TodRecord;
struct SchlachtungRecord;
struct BestandRecord;
QString searchKey(const GeburtRecord &r, const BreedList &breeds);
QString searchKey(const AbgangRecord &r);
QString searchKey(const ZugangRecord &r);
QString searchKey(const TodRecord &r);
QString searchKey(const SchlachtungRecord &r);
QString searchKey(const BestandRecord &r, const BreedList &breeds);

} // namespace bovalo
