#pragma once

#include "store/farmfiles.h"
#include "store/movementrecords.h"

#include <QString>

#include <optional>
#include <span>
#include <type_traits>

// The five kinds of message a farm reports, and everything the program says or names per kind in
// one table: a new kind is one row here.
namespace bovalo
{

// In the order the lists are built and the message files are written.
enum class MessageKind { Birth, Departure, Arrival, Death, Slaughter };
inline constexpr int messageKindCount = 5;
inline constexpr MessageKind messageKinds[messageKindCount] = {MessageKind::Birth, MessageKind::Departure,
                                                               MessageKind::Arrival, MessageKind::Death,
                                                               MessageKind::Slaughter};

// How a field of a message travels as text: in the batch client's input line, in the register's
// answer and in the files other herd programs leave for the import.
enum class FieldForm {
    EarTag,     // an ear tag, sent and taken in the register's numeric form
    Text,       // as stored
    Spaceless,  // text sent without its spaces (the breed)
    Optional,   // text sent as "%--" when empty (the slaughter weights)
    Code,       // a coded number: a run of the allowed digits of its value table
    Digits,     // a number: any run of digits
    NameNumber, // the animal's name number: sent as the farm's name mode says
    Name,       // the animal's name: sent as the farm's name mode says
};

// Where a message field goes.
enum FieldUse : unsigned {
    Sent = 1,     // a column of the batch client's input line (BNR15 follows the ear tag)
    Answered = 2, // a column of the register's answer of registered messages
    Imported = 4, // a column of other herd programs' import files
};

// One field of a message kind, named as the record field and the register's column.
struct MessageField {
    const char *name;
    FieldForm form = FieldForm::Text;
    const char *allowed = nullptr; // Code: the digits a value may be made of (valuetext)
    unsigned uses = Sent | Answered | Imported;
};

// The order in which the register takes the kinds: the order of an animal's life.
inline constexpr MessageKind sendOrder[messageKindCount] = {MessageKind::Birth, MessageKind::Arrival,
                                                            MessageKind::Departure, MessageKind::Death,
                                                            MessageKind::Slaughter};

// Texts are UTF-8.
struct MessageKindInfo {
    MessageKind kind;
    FarmFile openFile;         // the farm's open messages, status 0 or 3 (GEBURT14.DAT, ...)
    FarmFile archiveFile;      // the register's copy, status 1 (GEBURT15.DAT, ...)
    const char *caption;       // "Geburt", "Abgang", "Zugang", "Verendung", "Schlachtung"
    const char *nodeCaption;   // the navigation tree's node: deaths are "Verendung/Hausschlachtung"
    const char *plural;        // "Geburten", "Abgänge", ...: the kind of a shown list
    const char *columnCaption; // the first column of the kind's list: its date ("Datum" for deaths)
    const char *messageName;   // "Geburtsmeldung", "Abgangsmeldung", ...
    const char *batchStem;     // the batch client's message and answer files: "geburt", "tod", ...
    const char *exportCaption; // the export window's check list item
    const char *exportFile;    // the export file, "HITgeb.csv", ...
    const char *toolName;      // the kind on the command line: "births", "departures", ...
    const char *importFile;    // the file other herd programs leave, "Geburt.in"; nullptr for none
    const char *recordName;    // the record type's name, "GeburtRecord", ...
    const char *dateField;     // the field of the event's day, "GEB_DATR", ...
    bool byFarms;              // reported by farmers and cattle dealers
    bool bySlaughterhouses;    // reported by slaughterhouses
    const char *entity;        // the register's name of the kind in the batch sets, "GEBURT", ...
    const char *queryInput;    // the input file of the kind's query set, without ".in"
    const char *queryStem;     // the query set's own stem (its good, bad and log files)
    const char *answerFile;    // the register's answer of registered messages, "GebAbf.Out", ...
    std::span<const MessageField> fields; // batch line order; the ear tag first
};

const MessageKindInfo &messageKindInfo(MessageKind kind);

// The kind whose open or archive file this is.
std::optional<MessageKind> messageKindOfFile(FarmFile file);
// The kind of a command-line name ("births", ...); nullopt for any other text.
std::optional<MessageKind> messageKindFromToolName(const QString &name);

// The field of the kind with this name; nullptr for none.
const MessageField *messageField(MessageKind kind, const char *name);

// Whether a farm of this kind (0 farmer, 1 cattle dealer, 2 slaughterhouse) reports messages of the
// kind: slaughterhouses report no births; only slaughterhouses report slaughters.
bool farmReports(MessageKind kind, int farmKind);
// Why the current farm may not record a new message of this kind (the text of the information
// box); empty for the refusals above and for a farm kind outside the three.
QString newMessageRefusal(MessageKind kind, int farmKind);

// Calls f with std::type_identity of the kind's record type (GeburtRecord, AbgangRecord, ...), so
// that one generic lambda serves every kind.
template <class F> decltype(auto) visitMessageKind(MessageKind kind, F &&f)
{
    switch (kind) {
    case MessageKind::Birth:
        return f(std::type_identity<GeburtRecord>{});
    case MessageKind::Departure:
        return f(std::type_identity<AbgangRecord>{});
    case MessageKind::Arrival:
        return f(std::type_identity<ZugangRecord>{});
    case MessageKind::Death:
        return f(std::type_identity<TodRecord>{});
    case MessageKind::Slaughter:
        break;
    }
    return f(std::type_identity<SchlachtungRecord>{});
}

// The kind whose record type R is.
template <class R> inline constexpr MessageKind kindOfRecord = MessageKind::Birth;
template <> inline constexpr MessageKind kindOfRecord<AbgangRecord> = MessageKind::Departure;
template <> inline constexpr MessageKind kindOfRecord<ZugangRecord> = MessageKind::Arrival;
template <> inline constexpr MessageKind kindOfRecord<TodRecord> = MessageKind::Death;
template <> inline constexpr MessageKind kindOfRecord<SchlachtungRecord> = MessageKind::Slaughter;

// The day of the message's event, as stored.
inline const QString &eventDate(const GeburtRecord &r)
{
    return r.GEB_DATR;
}
inline const QString &eventDate(const AbgangRecord &r)
{
    return r.ABGA_DAT;
}
inline const QString &eventDate(const ZugangRecord &r)
{
    return r.ZUGA_DAT;
}
inline const QString &eventDate(const TodRecord &r)
{
    return r.TOD_DAT;
}
inline const QString &eventDate(const SchlachtungRecord &r)
{
    return r.SCHL_DAT;
}

} // namespace bovalo
