#include "store/messagekind.h"

#include "store/valuetexts.h"

#include <string_view>

namespace bovalo
{
namespace
{

// The fields of each kind, in the order of the batch client's input line.
constexpr MessageField birthFields[] = {
    {"LOM", FieldForm::EarTag},
    {"GEB_DATR"},
    {"RASSE", FieldForm::Spaceless},
    {"GESCHL_R", FieldForm::Code, valuetext::sexDigits},
    {"LOM_MUT", FieldForm::EarTag},
    {"GEB_VERL", FieldForm::Code, valuetext::calvingDigits},
    {"VERBLEIB", FieldForm::Code, valuetext::calfWhereaboutsDigits},
    {"MEHRLING", FieldForm::Code, valuetext::multipleBirthDigits},
    {"ET_KALB", FieldForm::Code, valuetext::embryoTransferDigits},
    {"TIERNAMENR", FieldForm::NameNumber},
    {"TIERNAME", FieldForm::Name},
    {"MELD_DAT", FieldForm::Text, nullptr, Answered},
};
constexpr MessageField departureFields[] = {
    {"LOM", FieldForm::EarTag},
    {"ABGA_DAT"},
    {"MELD_DAT", FieldForm::Text, nullptr, Answered},
};
constexpr MessageField arrivalFields[] = {
    {"LOM", FieldForm::EarTag},
    {"ZUGA_DAT"},
    {"MELD_DAT", FieldForm::Text, nullptr, Answered},
};
constexpr MessageField deathFields[] = {
    {"LOM", FieldForm::EarTag},
    {"TOD_DAT"},
    {"TOD_ART", FieldForm::Code, valuetext::deathKindDigits},
    {"MELD_DAT", FieldForm::Text, nullptr, Answered},
};
// Slaughters are not imported.
constexpr MessageField slaughterFields[] = {
    {"LOM", FieldForm::EarTag, nullptr, Sent | Answered},
    {"SCHL_NR", FieldForm::Text, nullptr, Sent | Answered},
    {"SCHL_DAT", FieldForm::Text, nullptr, Sent | Answered},
    {"SCHL_GEW", FieldForm::Optional, nullptr, Sent | Answered},
    {"SCHL_LEB", FieldForm::Optional, nullptr, Sent | Answered},
    {"SCHL_KAT", FieldForm::Digits, nullptr, Sent | Answered},
    {"MELD_DAT", FieldForm::Text, nullptr, Answered},
};

constexpr MessageKindInfo kindTable[messageKindCount] = {
    {MessageKind::Birth,
     FarmFile::Geburt14,
     FarmFile::Geburt15,
     "Geburt",
     "Geburt",
     "Geburten",
     "Geburt",
     "Geburtsmeldung",
     "geburt",
     "Geburtsmeldungen",
     "HITgeb.csv",
     "births",
     "Geburt.in",
     "GeburtRecord",
     "GEB_DATR",
     true,
     false,
     "GEBURT",
     "abfrage",
     "gebabf",
     "GebAbf.Out",
     birthFields},
    {MessageKind::Departure,
     FarmFile::Abgang14,
     FarmFile::Abgang15,
     "Abgang",
     "Abgang",
     "Abgänge",
     "Abgang",
     "Abgangsmeldung",
     "abgang",
     "Abgangsmeldungen",
     "HITabga.csv",
     "departures",
     "Abgang.in",
     "AbgangRecord",
     "ABGA_DAT",
     true,
     true,
     "ABGANG",
     "abfrage",
     "abgabf",
     "AbgAbf.Out",
     departureFields},
    {MessageKind::Arrival,
     FarmFile::Zugang14,
     FarmFile::Zugang15,
     "Zugang",
     "Zugang",
     "Zugänge",
     "Zugang",
     "Zugangsmeldung",
     "zugang",
     "Zugangsmeldungen",
     "HITzuga.csv",
     "arrivals",
     "Zugang.in",
     "ZugangRecord",
     "ZUGA_DAT",
     true,
     true,
     "ZUGANG",
     "abfrage",
     "zugabf",
     "ZugAbf.Out",
     arrivalFields},
    {MessageKind::Death,
     FarmFile::Tod14,
     FarmFile::Tod15,
     "Verendung",
     "Verendung/Hausschlachtung",
     "Verendungen",
     "Datum",
     "Verendungsmeldung",
     "tod",
     "Verendungen",
     "HITtod.csv",
     "deaths",
     "Tod.in",
     "TodRecord",
     "TOD_DAT",
     true,
     true,
     "TOD",
     "abfrage",
     "todabf",
     "TodAbf.Out",
     deathFields},
    {MessageKind::Slaughter,
     FarmFile::Schlachtung14,
     FarmFile::Schlachtung15,
     "Schlachtung",
     "Schlachtung",
     "Schlachtungen",
     "Datum",
     "Schlachtungsmeldung",
     "schlachtun",
     "Schlachtungsmeldungen",
     "HITschl.csv",
     "slaughters",
     nullptr,
     "SchlachtungRecord",
     "SCHL_DAT",
     false,
     true,
     "SCHLACHTUN",
     "schlachtabf",
     "schlachtabf",
     "SchlachtAbf.Out",
     slaughterFields},
};

// The rows stand in enum order, so that a kind is its row's index.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < messageKindCount; ++i) {
        if (static_cast<int>(kindTable[i].kind) != i || messageKinds[i] != kindTable[i].kind)
            return false;
    }
    return true;
}
static_assert(rowsInOrder());

// Every kind's line starts with the ear tag and names its event's day.
constexpr bool fieldsComplete()
{
    for (const MessageKindInfo &info : kindTable) {
        if (info.fields.empty() || std::string_view(info.fields.front().name) != "LOM")
            return false;
        bool date = false;
        for (const MessageField &field : info.fields)
            date = date || std::string_view(field.name) == info.dateField;
        if (!date)
            return false;
    }
    return true;
}
static_assert(fieldsComplete());

} // namespace

const MessageKindInfo &messageKindInfo(MessageKind kind)
{
    return kindTable[static_cast<int>(kind)];
}

std::optional<MessageKind> messageKindOfFile(FarmFile file)
{
    for (const MessageKindInfo &info : kindTable) {
        if (info.openFile == file || info.archiveFile == file)
            return info.kind;
    }
    return std::nullopt;
}

std::optional<MessageKind> messageKindFromToolName(const QString &name)
{
    for (const MessageKindInfo &info : kindTable) {
        if (name == QLatin1StringView(info.toolName))
            return info.kind;
    }
    return std::nullopt;
}

const MessageField *messageField(MessageKind kind, const char *name)
{
    for (const MessageField &field : messageKindInfo(kind).fields) {
        if (std::string_view(field.name) == name)
            return &field;
    }
    return nullptr;
}

bool farmReports(MessageKind kind, int farmKind)
{
    const MessageKindInfo &info = messageKindInfo(kind);
    return farmKind == 2 ? info.bySlaughterhouses : info.byFarms;
}

QString newMessageRefusal(MessageKind kind, int farmKind)
{
    const QString holder = valuetext::farmHolder(farmKind);
    if (holder.isEmpty() || farmReports(kind, farmKind))
        return {};
    // Births are refused in the plural, slaughters in the singular.
    const char *what =
        kind == MessageKind::Birth ? messageKindInfo(kind).plural : messageKindInfo(kind).caption;
    return QStringLiteral("Als ") + holder + QStringLiteral(" können Sie keine ") + QString::fromUtf8(what) +
           QStringLiteral(" melden");
}

} // namespace bovalo
