#include "store/farmrecords.h"

namespace bovalo
{

std::span<const Field<BetriebRecord>> BetriebRecord::fields()
{
    using R = BetriebRecord;
    static const Field<R> table[] = {
        textField<R>("BNR15", 0, 15, &R::BNR15),
        rawTextField<R>("legacyPin", 47, 6, &R::legacyPin),
        numberField<R>("folderId", 54, FieldKind::Int8, &R::folderId),
        numberField<R>("farmKind", 55, FieldKind::Byte, &R::farmKind),
        numberField<R>("isDefault", 56, FieldKind::Int16, &R::isDefault),
        textField<R>("NAME", 58, 30, &R::NAME),
        textField<R>("address1", 89, 30, &R::address1),
        textField<R>("address2", 120, 30, &R::address2),
        textField<R>("PLZ", 151, 5, &R::PLZ),
        textField<R>("ORT", 157, 30, &R::ORT),
        textField<R>("phone", 188, 30, &R::phone),
        textField<R>("fax", 219, 30, &R::fax),
        textField<R>("email", 250, 50, &R::email),
        rawTextField<R>("storedPin", 301, 30, &R::storedPin),
        numberField<R>("nameMode", 394, FieldKind::Int16, &R::nameMode),
    };
    return table;
}

std::span<const Field<SetupRecord>> SetupRecord::fields()
{
    using R = SetupRecord;
    static const Field<R> table[] = {
        textField<R>("primaryServer", 0, 100, &R::primaryServer),
        textField<R>("backupServer", 101, 100, &R::backupServer),
        textField<R>("primaryPort", 202, 10, &R::primaryPort),
        textField<R>("backupPort", 213, 10, &R::backupPort),
        numberField<R>("hangUpAtEnd", 224, FieldKind::Int16, &R::hangUpAtEnd),
        numberField<R>("hideDeparted", 380, FieldKind::Int16, &R::hideDeparted),
    };
    return table;
}

SetupRecord SetupRecord::defaults()
{
    SetupRecord setup;
    // The register's primary and backup servers as its batch client documentation names them.
    setup.primaryServer = QStringLiteral("hitserver.hi-tier.de");
    setup.backupServer = QStringLiteral("hitbackup.hi-tier.de");
    setup.primaryPort = QStringLiteral("2222");
    setup.backupPort = QStringLiteral("2222");
    setup.hangUpAtEnd = -1;
    setup.hideDeparted = 0;
    return setup;
}

} // namespace bovalo
