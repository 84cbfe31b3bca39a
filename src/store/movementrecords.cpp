#include "store/movementrecords.h"

namespace bovalo
{

std::span<const Field<GeburtRecord>> GeburtRecord::fields()
{
    using R = GeburtRecord;
    static const Field<R> table[] = {
        numberField<R>("status", 0, FieldKind::Byte, &R::status),
        textField<R>("MELD_DAT", 1, 10, &R::MELD_DAT),
        textField<R>("LOM", 12, 20, &R::LOM),
        textField<R>("LOM_MUT", 33, 20, &R::LOM_MUT),
        textField<R>("GEB_DATR", 54, 10, &R::GEB_DATR),
        textField<R>("RASSE", 65, 2, &R::RASSE),
        numberField<R>("MEHRLING", 68, FieldKind::Byte, &R::MEHRLING),
        numberField<R>("GESCHL_R", 69, FieldKind::Byte, &R::GESCHL_R),
        textField<R>("sendDate", 70, 20, &R::sendDate),
        textField<R>("errorText", 91, 80, &R::errorText),
        textField<R>("TIERNAME", 172, 40, &R::TIERNAME),
        textField<R>("TIERNAMENR", 213, 40, &R::TIERNAMENR),
        numberField<R>("GEB_VERL", 336, FieldKind::Int16, &R::GEB_VERL),
        numberField<R>("VERBLEIB", 338, FieldKind::Int16, &R::VERBLEIB),
        numberField<R>("ET_KALB", 340, FieldKind::Int16, &R::ET_KALB),
    };
    return table;
}

std::span<const Field<ZugangRecord>> ZugangRecord::fields()
{
    using R = ZugangRecord;
    static const Field<R> table[] = {
        numberField<R>("status", 0, FieldKind::Byte, &R::status),
        textField<R>("MELD_DAT", 1, 10, &R::MELD_DAT),
        textField<R>("LOM", 12, 20, &R::LOM),
        textField<R>("ZUGA_DAT", 33, 10, &R::ZUGA_DAT),
        textField<R>("sendDate", 44, 20, &R::sendDate),
        textField<R>("errorText", 65, 80, &R::errorText),
    };
    return table;
}

std::span<const Field<AbgangRecord>> AbgangRecord::fields()
{
    using R = AbgangRecord;
    static const Field<R> table[] = {
        numberField<R>("status", 0, FieldKind::Byte, &R::status),
        textField<R>("MELD_DAT", 1, 10, &R::MELD_DAT),
        textField<R>("LOM", 12, 20, &R::LOM),
        textField<R>("ABGA_DAT", 33, 10, &R::ABGA_DAT),
        textField<R>("sendDate", 46, 20, &R::sendDate),
        textField<R>("errorText", 67, 80, &R::errorText),
    };
    return table;
}

std::span<const Field<TodRecord>> TodRecord::fields()
{
    using R = TodRecord;
    static const Field<R> table[] = {
        numberField<R>("status", 0, FieldKind::Byte, &R::status),
        textField<R>("MELD_DAT", 1, 10, &R::MELD_DAT),
        textField<R>("LOM", 12, 20, &R::LOM),
        textField<R>("TOD_DAT", 33, 10, &R::TOD_DAT),
        textField<R>("sendDate", 44, 20, &R::sendDate),
        textField<R>("errorText", 65, 80, &R::errorText),
        numberField<R>("TOD_ART", 310, FieldKind::Int16, &R::TOD_ART),
    };
    return table;
}

std::span<const Field<SchlachtungRecord>> SchlachtungRecord::fields()
{
    using R = SchlachtungRecord;
    static const Field<R> table[] = {
        numberField<R>("status", 0, FieldKind::Byte, &R::status),
        textField<R>("MELD_DAT", 1, 10, &R::MELD_DAT),
        textField<R>("LOM", 12, 20, &R::LOM),
        textField<R>("SCHL_DAT", 33, 10, &R::SCHL_DAT),
        textField<R>("SCHL_NR", 44, 15, &R::SCHL_NR),
        textField<R>("SCHL_GEW", 60, 15, &R::SCHL_GEW),
        textField<R>("SCHL_LEB", 76, 15, &R::SCHL_LEB),
        numberField<R>("SCHL_KAT", 92, FieldKind::Int16, &R::SCHL_KAT),
        textField<R>("sendDate", 94, 20, &R::sendDate),
        textField<R>("ZUGA_DAT", 115, 10, &R::ZUGA_DAT),
        textField<R>("errorText", 126, 80, &R::errorText),
    };
    return table;
}

} // namespace bovalo
