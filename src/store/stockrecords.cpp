/*
 * Gives the on-disk layout of the stock records as field tables, which the generic encoder and
 * decoder walk. Offsets are absolute within the record, and a text of capacity N takes N + 1 bytes
 * because of its length byte. Changing an offset, kind or capacity changes how existing files are
 * read. Names and order matter too: fieldNamed searches by name, and dumps list the fields in
 * table order.
 */
#include "store/stockrecords.h"

#include "store/valuetexts.h"

namespace bovalo
{

std::span<const Field<BestandRecord>> BestandRecord::fields()
{
    using R = BestandRecord;
    // The table is static because the returned span only points at it; a local array would be gone
    // after the return. LOM_A ends at 57 + 21 = 78 and LAND_URS starts at 80, so bytes 78 and 79
    // belong to no field. Decoding skips such bytes, and encodeRecord leaves them zero.
    static const Field<R> table[] = {
        textField<R>("LOM", 0, 20, &R::LOM),
        textField<R>("GEB_DATR", 21, 10, &R::GEB_DATR),
        textField<R>("RASSE", 32, 2, &R::RASSE),
        numberField<R>("GESCHL_R", 35, FieldKind::Byte, &R::GESCHL_R),
        textField<R>("LOM_MUTX", 36, 20, &R::LOM_MUTX),
        textField<R>("LOM_A", 57, 20, &R::LOM_A),
        numberField<R>("LAND_URS", 80, FieldKind::Int32, &R::LAND_URS),
        numberField<R>("TIER_EIN", 84, FieldKind::Byte, &R::TIER_EIN),
        textField<R>("DAT_EIN", 85, 10, &R::DAT_EIN),
        textField<R>("BNR15_VBX", 96, 15, &R::BNR15_VBX),
        numberField<R>("TIER_AUS", 112, FieldKind::Byte, &R::TIER_AUS),
        textField<R>("DAT_AUS", 113, 10, &R::DAT_AUS),
        textField<R>("BNR15_NBX", 124, 15, &R::BNR15_NBX),
    };
    return table;
}

std::span<const Field<VorbesitzerRecord>> VorbesitzerRecord::fields()
{
    using R = VorbesitzerRecord;
    // LOM ends at byte 20 and ZUGA_DAT starts at 42, so the 21 bytes from 21 to 41 are covered by
    // no field.
    static const Field<R> table[] = {
        textField<R>("LOM", 0, 20, &R::LOM),
        textField<R>("ZUGA_DAT", 42, 10, &R::ZUGA_DAT),
        textField<R>("ABGA_DAT", 53, 10, &R::ABGA_DAT),
        textField<R>("BNR15_VB", 64, 15, &R::BNR15_VB),
        textField<R>("BNR15_VBX", 80, 25, &R::BNR15_VBX),
        textField<R>("NAME", 106, 40, &R::NAME),
        textField<R>("NAME2", 147, 40, &R::NAME2),
        textField<R>("ORTSTEIL", 188, 40, &R::ORTSTEIL),
        textField<R>("STR_NR", 229, 40, &R::STR_NR),
        textField<R>("PLZ", 270, 5, &R::PLZ),
        textField<R>("ORT", 276, 40, &R::ORT),
    };
    return table;
}

std::span<const Field<NachbesitzerRecord>> NachbesitzerRecord::fields()
{
    using R = NachbesitzerRecord;
    // Holds the same sequence of kinds and capacities as VorbesitzerRecord but without the gap
    // after LOM, so each later field lies 21 bytes lower, for example NAME at 85 instead of 106.
    // The two tables cannot stand in for each other.
    static const Field<R> table[] = {
        textField<R>("LOM", 0, 20, &R::LOM),
        textField<R>("ZUGA_DAT", 21, 10, &R::ZUGA_DAT),
        textField<R>("ABGA_DAT", 32, 10, &R::ABGA_DAT),
        textField<R>("BNR15_NB", 43, 15, &R::BNR15_NB),
        textField<R>("BNR15_NBX", 59, 25, &R::BNR15_NBX),
        textField<R>("NAME", 85, 40, &R::NAME),
        textField<R>("NAME2", 126, 40, &R::NAME2),
        textField<R>("ORTSTEIL", 167, 40, &R::ORTSTEIL),
        textField<R>("STR_NR", 208, 40, &R::STR_NR),
        textField<R>("PLZ", 249, 5, &R::PLZ),
        textField<R>("ORT", 255, 40, &R::ORT),
    };
    return table;
}

std::span<const Field<VerbleibRecord>> VerbleibRecord::fields()
{
    using R = VerbleibRecord;
    // Two stretches are uncovered: bytes 21 to 41 after LOM, and byte 107 between BNR15_EBX, which
    // ends at 81 + 26 = 107, and SCHL_KAT at 108. SCHL_KAT is a two-byte number, and encodeFields
    // clamps it to -32768 to 32767.
    static const Field<R> table[] = {
        textField<R>("LOM", 0, 20, &R::LOM),
        textField<R>("TIER_END", 42, 5, &R::TIER_END),
        textField<R>("TIER_ENDX", 48, 5, &R::TIER_ENDX),
        textField<R>("DAT_END", 54, 10, &R::DAT_END),
        textField<R>("BNR15_EB", 65, 15, &R::BNR15_EB),
        textField<R>("BNR15_EBX", 81, 25, &R::BNR15_EBX),
        numberField<R>("SCHL_KAT", 108, FieldKind::Int16, &R::SCHL_KAT),
        textField<R>("SCHL_NR", 110, 15, &R::SCHL_NR),
        textField<R>("SCHL_GEW", 126, 15, &R::SCHL_GEW),
        textField<R>("SCHL_LEB", 142, 15, &R::SCHL_LEB),
    };
    return table;
}

std::span<const Field<LomSerieRecord>> LomSerieRecord::fields()
{
    using R = LomSerieRecord;
    // The fields follow each other without a gap: 0 + 21 = 21, 21 + 21 = 42, 42 + 11 = 53.
    static const Field<R> table[] = {
        textField<R>("LOMS_UG", 0, 20, &R::LOMS_UG),
        textField<R>("LOMS_OG", 21, 20, &R::LOMS_OG),
        textField<R>("LOMS_DAT", 42, 10, &R::LOMS_DAT),
        numberField<R>("LOMS_IMP", 53, FieldKind::Byte, &R::LOMS_IMP),
    };
    return table;
}

std::span<const Field<GruppeRecord>> GruppeRecord::fields()
{
    using R = GruppeRecord;
    // One record pairs one group name with one LOM, so a group with several LOMs takes several
    // records.
    static const Field<R> table[] = {
        textField<R>("groupName", 0, 20, &R::groupName),
        textField<R>("LOM", 21, 20, &R::LOM),
    };
    return table;
}

QString arrivalKindText(int TIER_EIN)
{
    return valuetext::arrivalKind(TIER_EIN);
}

QString departureKindText(int TIER_AUS)
{
    return valuetext::departureKind(TIER_AUS);
}

} // namespace bovalo
