#include "store/messagekind.h"

#include "store/valuetexts.h"

namespace bovalo
{
namespace
{

constexpr MessageKindInfo kindTable[messageKindCount] = {
    {MessageKind::Birth, FarmFile::Geburt14, FarmFile::Geburt15, FarmTempFile::Geburt, "Geburt", "Geburt",
     "Geburten", "Geburt", "Geburtsmeldung", "geburt", "Geburtsmeldungen", "HITgeb.csv", "births",
     "Geburt.in"},
    {MessageKind::Departure, FarmFile::Abgang14, FarmFile::Abgang15, FarmTempFile::Abgang, "Abgang", "Abgang",
     "Abgänge", "Abgang", "Abgangsmeldung", "abgang", "Abgangsmeldungen", "HITabga.csv", "departures",
     "Abgang.in"},
    {MessageKind::Arrival, FarmFile::Zugang14, FarmFile::Zugang15, FarmTempFile::Zugang, "Zugang", "Zugang",
     "Zugänge", "Zugang", "Zugangsmeldung", "zugang", "Zugangsmeldungen", "HITzuga.csv", "arrivals",
     "Zugang.in"},
    {MessageKind::Death, FarmFile::Tod14, FarmFile::Tod15, FarmTempFile::Tod, "Verendung",
     "Verendung/Hausschlachtung", "Verendungen", "Datum", "Verendungsmeldung", "tod", "Verendungen",
     "HITtod.csv", "deaths", "Tod.in"},
    {MessageKind::Slaughter, FarmFile::Schlachtung14, FarmFile::Schlachtung15, FarmTempFile::Schlachtung,
     "Schlachtung", "Schlachtung", "Schlachtungen", "Datum", "Schlachtungsmeldung", "schlachtun",
     "Schlachtungsmeldungen", "HITschl.csv", "slaughters", nullptr},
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

bool farmReports(MessageKind kind, int farmKind)
{
    if (kind == MessageKind::Birth)
        return farmKind != 2;
    if (kind == MessageKind::Slaughter)
        return farmKind == 2;
    return true;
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
