#include "eartag/lomtables.h"

#include <array>

namespace bovalo::lomtables
{
namespace
{

// Old English herd marks, positions 1 to 285 (two letters) and 286 to 310 (single letters).
constexpr const char *kUkHerdMarks[310] = {
    "AA", "AB", "AD", "AG", "AJ", "AN", "AO", "AP", "AR", "AU", "AV", "AW", "AY", "BA", "BB", "BE", "BF",
    "BK", "BO", "BP", "BS", "BT", "CA", "CE", "CF", "CG", "CL", "CS", "DA", "DB", "DC", "DD", "DE", "DF",
    "DL", "DM", "DN", "DO", "DP", "DR", "DU", "EA", "EB", "EC", "EF", "EG", "EH", "EJ", "EK", "EL", "EM",
    "FA", "FF", "FN", "FO", "FP", "FS", "FT", "FU", "FV", "FY", "GA", "GF", "GG", "GH", "GJ", "GL", "GM",
    "GS", "GW", "HA", "HB", "HC", "HD", "HE", "HK", "HL", "HM", "HN", "HS", "HW", "IE", "IN", "IP", "IV",
    "IW", "IX", "JA", "JB", "JC", "KA", "KE", "KF", "KG", "KH", "KJ", "KL", "KN", "KO", "KP", "KS", "KT",
    "KU", "KV", "KW", "LA", "LD", "LE", "LF", "LH", "LJ", "LK", "LL", "LM", "LP", "LQ", "LR", "LS", "LT",
    "MA", "ME", "MG", "MH", "MJ", "MK", "ML", "MO", "MP", "MQ", "NA", "NC", "ND", "NE", "NG", "NJ", "NK",
    "NL", "NM", "NN", "NO", "NP", "NQ", "NR", "NS", "NW", "NX", "NZ", "OA", "OB", "OC", "OD", "OE", "OF",
    "OG", "OH", "OJ", "OK", "OL", "OM", "ON", "OO", "OP", "OQ", "OR", "OS", "OT", "OU", "OV", "OW", "OX",
    "OZ", "PA", "PE", "QA", "QB", "QC", "QD", "QE", "QF", "QG", "QH", "QJ", "RA", "RB", "RC", "RD", "RO",
    "RQ", "SB", "SC", "SE", "SG", "SH", "SJ", "SK", "SL", "SM", "SO", "SP", "SQ", "SR", "SS", "ST", "SU",
    "SV", "SW", "SX", "SY", "SZ", "TA", "TC", "TD", "TE", "TF", "TG", "TH", "TJ", "TK", "UA", "UB", "UC",
    "VA", "VB", "VC", "VD", "VE", "VF", "VG", "VH", "VJ", "VK", "VL", "VM", "VN", "VP", "WC", "WD", "WE",
    "WG", "WL", "WO", "WP", "WQ", "WR", "WT", "WU", "XA", "YA", "YB", "YC", "YD", "YE", "YG", "YH", "YJ",
    "YK", "YL", "YM", "YN", "YO", "YP", "YQ", "YR", "YS", "YT", "YU", "YV", "YW", "YX", "YY", "YZ", "ZA",
    "ZB", "ZC", "ZD", "ZE", "ZF", "ZG", "ZN", "ZO", "ZP", "ZQ", "ZR", "ZS", "ZT", "A",  "B",  "C",  "D",
    "E",  "F",  "G",  "H",  "J",  "K",  "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",
    "W",  "X",  "Y",  "Z",
};

constexpr int letterIndex(char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

// Position of every herd mark by (first letter, second letter or none).
constexpr std::array<short, 26 * 27> kHerdLookup = [] {
    std::array<short, 26 * 27> lookup{};
    for (int i = 0; i < 310; ++i) {
        const char *mark = kUkHerdMarks[i];
        const int second = mark[1] ? letterIndex(mark[1]) + 1 : 0;
        lookup[letterIndex(mark[0]) * 27 + second] = static_cast<short>(i + 1);
    }
    return lookup;
}();

const std::array<Region, 103> &provinces()
{
    static const std::array<Region, 103> table = {{
        {QStringLiteral("001"), QStringLiteral("TO"), QStringLiteral("Torino")},
        {QStringLiteral("002"), QStringLiteral("VC"), QStringLiteral("Vercelli")},
        {QStringLiteral("003"), QStringLiteral("NO"), QStringLiteral("Novaro")},
        {QStringLiteral("004"), QStringLiteral("CN"), QStringLiteral("Cuneo")},
        {QStringLiteral("005"), QStringLiteral("AT"), QStringLiteral("Asti")},
        {QStringLiteral("006"), QStringLiteral("AL"), QStringLiteral("Allesandria")},
        {QStringLiteral("007"), QStringLiteral("AO"), QStringLiteral("Aosta")},
        {QStringLiteral("008"), QStringLiteral("IM"), QStringLiteral("Imperia")},
        {QStringLiteral("009"), QStringLiteral("SV"), QStringLiteral("Savona")},
        {QStringLiteral("010"), QStringLiteral("GE"), QStringLiteral("Genova")},
        {QStringLiteral("011"), QStringLiteral("SP"), QStringLiteral("La Spezia")},
        {QStringLiteral("012"), QStringLiteral("VA"), QStringLiteral("Varese")},
        {QStringLiteral("013"), QStringLiteral("CO"), QStringLiteral("Como")},
        {QStringLiteral("014"), QStringLiteral("SO"), QStringLiteral("Sondrio")},
        {QStringLiteral("015"), QStringLiteral("MI"), QStringLiteral("Milano")},
        {QStringLiteral("016"), QStringLiteral("BG"), QStringLiteral("Bergamo")},
        {QStringLiteral("017"), QStringLiteral("BS"), QStringLiteral("Brescia")},
        {QStringLiteral("018"), QStringLiteral("PV"), QStringLiteral("Pavia")},
        {QStringLiteral("019"), QStringLiteral("CR"), QStringLiteral("Cremona")},
        {QStringLiteral("020"), QStringLiteral("MN"), QStringLiteral("Mantova")},
        {QStringLiteral("021"), QStringLiteral("BZ"), QStringLiteral("Bolzano")},
        {QStringLiteral("022"), QStringLiteral("TN"), QStringLiteral("Trento")},
        {QStringLiteral("023"), QStringLiteral("VR"), QStringLiteral("Verona")},
        {QStringLiteral("024"), QStringLiteral("VI"), QStringLiteral("Vicenza")},
        {QStringLiteral("025"), QStringLiteral("BL"), QStringLiteral("Belluno")},
        {QStringLiteral("026"), QStringLiteral("TV"), QStringLiteral("Treviso")},
        {QStringLiteral("027"), QStringLiteral("VE"), QStringLiteral("Venezia")},
        {QStringLiteral("028"), QStringLiteral("PD"), QStringLiteral("Padova")},
        {QStringLiteral("029"), QStringLiteral("RO"), QStringLiteral("Rovigo")},
        {QStringLiteral("030"), QStringLiteral("UD"), QStringLiteral("Udine")},
        {QStringLiteral("031"), QStringLiteral("GO"), QStringLiteral("Gorizia")},
        {QStringLiteral("032"), QStringLiteral("TS"), QStringLiteral("Trieste")},
        {QStringLiteral("033"), QStringLiteral("PC"), QStringLiteral("Piacenza")},
        {QStringLiteral("034"), QStringLiteral("PR"), QStringLiteral("Parma")},
        {QStringLiteral("035"), QStringLiteral("RE"), QStringLiteral("Reggio Emilia")},
        {QStringLiteral("036"), QStringLiteral("MO"), QStringLiteral("Modena")},
        {QStringLiteral("037"), QStringLiteral("BO"), QStringLiteral("Bologna")},
        {QStringLiteral("038"), QStringLiteral("FE"), QStringLiteral("Ferrara")},
        {QStringLiteral("039"), QStringLiteral("RA"), QStringLiteral("Ravenna")},
        {QStringLiteral("040"), QStringLiteral("FO"), QStringLiteral("Forli")},
        {QStringLiteral("041"), QStringLiteral("PS"), QStringLiteral("Pescaro")},
        {QStringLiteral("042"), QStringLiteral("AN"), QStringLiteral("Ancona")},
        {QStringLiteral("043"), QStringLiteral("MC"), QStringLiteral("Macerata")},
        {QStringLiteral("044"), QStringLiteral("AP"), QStringLiteral("Acoli Picemo")},
        {QStringLiteral("045"), QStringLiteral("MS"), QStringLiteral("Massa")},
        {QStringLiteral("046"), QStringLiteral("LU"), QStringLiteral("Lucca")},
        {QStringLiteral("047"), QStringLiteral("PT"), QStringLiteral("Pistoia")},
        {QStringLiteral("048"), QStringLiteral("FI"), QStringLiteral("Firenze")},
        {QStringLiteral("049"), QStringLiteral("LI"), QStringLiteral("Livorno")},
        {QStringLiteral("050"), QStringLiteral("PI"), QStringLiteral("Pisa")},
        {QStringLiteral("051"), QStringLiteral("AR"), QStringLiteral("Arezzo")},
        {QStringLiteral("052"), QStringLiteral("SI"), QStringLiteral("Siena")},
        {QStringLiteral("053"), QStringLiteral("GR"), QStringLiteral("Grosseto")},
        {QStringLiteral("054"), QStringLiteral("PG"), QStringLiteral("Perugia")},
        {QStringLiteral("055"), QStringLiteral("TR"), QStringLiteral("Terni")},
        {QStringLiteral("056"), QStringLiteral("VT"), QStringLiteral("Viterbo")},
        {QStringLiteral("057"), QStringLiteral("RI"), QStringLiteral("Rieti")},
        {QStringLiteral("058"), QStringLiteral("RM"), QStringLiteral("Roma")},
        {QStringLiteral("059"), QStringLiteral("LT"), QStringLiteral("Latina")},
        {QStringLiteral("060"), QStringLiteral("FR"), QStringLiteral("Frosinone")},
        {QStringLiteral("061"), QStringLiteral("CE"), QStringLiteral("Caserta")},
        {QStringLiteral("062"), QStringLiteral("BN"), QStringLiteral("Benevento")},
        {QStringLiteral("063"), QStringLiteral("NA"), QStringLiteral("Napoli")},
        {QStringLiteral("064"), QStringLiteral("AV"), QStringLiteral("Avellino")},
        {QStringLiteral("065"), QStringLiteral("SA"), QStringLiteral("Salerno")},
        {QStringLiteral("066"), QStringLiteral("AQ"), QStringLiteral("L`Aquila")},
        {QStringLiteral("067"), QStringLiteral("TE"), QStringLiteral("Teramo")},
        {QStringLiteral("068"), QStringLiteral("PE"), QStringLiteral("Pescara")},
        {QStringLiteral("069"), QStringLiteral("CH"), QStringLiteral("Chieti")},
        {QStringLiteral("070"), QStringLiteral("CB"), QStringLiteral("Campobasso")},
        {QStringLiteral("071"), QStringLiteral("FG"), QStringLiteral("Foggia")},
        {QStringLiteral("072"), QStringLiteral("BA"), QStringLiteral("Bari")},
        {QStringLiteral("073"), QStringLiteral("TA"), QStringLiteral("Taranto")},
        {QStringLiteral("074"), QStringLiteral("BR"), QStringLiteral("Brindisi")},
        {QStringLiteral("075"), QStringLiteral("LE"), QStringLiteral("Lecce")},
        {QStringLiteral("076"), QStringLiteral("PZ"), QStringLiteral("Potenza")},
        {QStringLiteral("077"), QStringLiteral("MT"), QStringLiteral("Materna")},
        {QStringLiteral("078"), QStringLiteral("CS"), QStringLiteral("Cosenza")},
        {QStringLiteral("079"), QStringLiteral("CZ"), QStringLiteral("Catanzaro")},
        {QStringLiteral("080"), QStringLiteral("RC"), QStringLiteral("Reggio Calabria")},
        {QStringLiteral("081"), QStringLiteral("TP"), QStringLiteral("Trapani")},
        {QStringLiteral("082"), QStringLiteral("PA"), QStringLiteral("Palermo")},
        {QStringLiteral("083"), QStringLiteral("ME"), QStringLiteral("Messina")},
        {QStringLiteral("084"), QStringLiteral("AG"), QStringLiteral("Agrigento")},
        {QStringLiteral("085"), QStringLiteral("CL"), QStringLiteral("Caltanissetta")},
        {QStringLiteral("086"), QStringLiteral("EN"), QStringLiteral("Enna")},
        {QStringLiteral("087"), QStringLiteral("CT"), QStringLiteral("Catania")},
        {QStringLiteral("088"), QStringLiteral("RG"), QStringLiteral("Ragusa")},
        {QStringLiteral("089"), QStringLiteral("SR"), QStringLiteral("Siracusa")},
        {QStringLiteral("090"), QStringLiteral("SS"), QStringLiteral("Sassari")},
        {QStringLiteral("091"), QStringLiteral("NU"), QStringLiteral("Nuoro")},
        {QStringLiteral("092"), QStringLiteral("CA"), QStringLiteral("Cagliari")},
        {QStringLiteral("093"), QStringLiteral("PN"), QStringLiteral("Pordenone")},
        {QStringLiteral("094"), QStringLiteral("IS"), QStringLiteral("Isernia")},
        {QStringLiteral("095"), QStringLiteral("OR"), QStringLiteral("Oristano")},
        {QStringLiteral("096"), QStringLiteral("BI"), QStringLiteral("Biella")},
        {QStringLiteral("097"), QStringLiteral("LC"), QStringLiteral("Lecco")},
        {QStringLiteral("098"), QStringLiteral("LO"), QStringLiteral("Lodi")},
        {QStringLiteral("099"), QStringLiteral("RN"), QStringLiteral("Rimini")},
        {QStringLiteral("100"), QStringLiteral("PO"), QStringLiteral("Prato")},
        {QStringLiteral("101"), QStringLiteral("KR"), QStringLiteral("Crotone")},
        {QStringLiteral("102"), QStringLiteral("VV"), QStringLiteral("Vibo Valencia")},
        {QStringLiteral("103"), QStringLiteral("VB"), QStringLiteral("Verbania")},
    }};
    return table;
}

// Province number by its two letters.
const std::array<unsigned char, 26 * 26> &provinceLookup()
{
    static const std::array<unsigned char, 26 * 26> lookup = [] {
        std::array<unsigned char, 26 * 26> result{};
        const auto &table = provinces();
        for (int i = 0; i < 103; ++i) {
            const QString &code = table[i].code;
            result[(code.at(0).unicode() - 'A') * 26 + (code.at(1).unicode() - 'A')] =
                static_cast<unsigned char>(i + 1);
        }
        return result;
    }();
    return lookup;
}

const std::array<Country, 18> &countries()
{
    static const std::array<Country, 18> table = {{
        {40, QStringLiteral("040"), QStringLiteral("AT"), QStringLiteral("Österreich")},
        {56, QStringLiteral("056"), QStringLiteral("BE"), QStringLiteral("Belgien")},
        {91, QStringLiteral("091"), QStringLiteral("IT"), QStringLiteral("Italien")},
        {92, QStringLiteral("092"), QStringLiteral("UK"), QStringLiteral("Großbritannien")},
        {93, QStringLiteral("093"), QStringLiteral("IE"), QStringLiteral("Irland")},
        {208, QStringLiteral("208"), QStringLiteral("DK"), QStringLiteral("Dänemark")},
        {246, QStringLiteral("246"), QStringLiteral("FI"), QStringLiteral("Finnland")},
        {250, QStringLiteral("250"), QStringLiteral("FR"), QStringLiteral("Frankreich")},
        {276, QStringLiteral("276"), QStringLiteral("DE"), QStringLiteral("Deutschland")},
        {300, QStringLiteral("300"), QStringLiteral("EL"), QStringLiteral("Griechenland")},
        {372, QStringLiteral("372"), QStringLiteral("IE"), QStringLiteral("Irland")},
        {380, QStringLiteral("380"), QStringLiteral("IT"), QStringLiteral("Italien")},
        {442, QStringLiteral("442"), QStringLiteral("LU"), QStringLiteral("Luxemburg")},
        {528, QStringLiteral("528"), QStringLiteral("NL"), QStringLiteral("Niederlande")},
        {620, QStringLiteral("620"), QStringLiteral("PT"), QStringLiteral("Portugal")},
        {724, QStringLiteral("724"), QStringLiteral("ES"), QStringLiteral("Spanien")},
        {752, QStringLiteral("752"), QStringLiteral("SE"), QStringLiteral("Schweden")},
        {826, QStringLiteral("826"), QStringLiteral("UK"), QStringLiteral("Großbritannien")},
    }};
    return table;
}

const std::array<Region, 19> &germanStates()
{
    static const std::array<Region, 19> table = {{
        {QStringLiteral("01"), QStringLiteral("SH"), QStringLiteral("Schleswig-Holstein")},
        {QStringLiteral("02"), QStringLiteral("HH"), QStringLiteral("Hamburg")},
        {QStringLiteral("03"), QStringLiteral("NS"), QStringLiteral("Niedersachsen")},
        {QStringLiteral("04"), QStringLiteral("BR"), QStringLiteral("Bremen")},
        {QStringLiteral("05"), QStringLiteral("NW"), QStringLiteral("Nordrhein-Westfalen")},
        {QStringLiteral("06"), QStringLiteral("HE"), QStringLiteral("Hessen")},
        {QStringLiteral("07"), QStringLiteral("RP"), QStringLiteral("Rheinland-Pfalz")},
        {QStringLiteral("08"), QStringLiteral("BW"), QStringLiteral("Baden-Württemberg")},
        {QStringLiteral("09"), QStringLiteral("BY"), QStringLiteral("Bayern")},
        {QStringLiteral("10"), QStringLiteral("SL"), QStringLiteral("Saarland")},
        {QStringLiteral("11"), QStringLiteral("BL"), QStringLiteral("Berlin")},
        {QStringLiteral("12"), QStringLiteral("BB"), QStringLiteral("Brandenburg")},
        {QStringLiteral("13"), QStringLiteral("MV"), QStringLiteral("Mecklenburg-Vorpommern")},
        {QStringLiteral("14"), QStringLiteral("SN"), QStringLiteral("Sachsen")},
        {QStringLiteral("15"), QStringLiteral("SA"), QStringLiteral("Sachsen-Anhalt")},
        {QStringLiteral("16"), QStringLiteral("TH"), QStringLiteral("Thüringen")},
        // 20 to 22: numbers of the early years, without a state number.
        {QString(), QString(), QString()},
        {QString(), QStringLiteral("SN"), QStringLiteral("Sachsen")},
        {QString(), QStringLiteral("TH"), QStringLiteral("Thüringen")},
    }};
    return table;
}

} // namespace

const Country *countryByNumber(int number)
{
    for (const Country &country : countries()) {
        if (country.number == number)
            return &country;
    }
    return nullptr;
}

const Country *countryByLetters(char first, char second)
{
    // Greece goes by both GR and EL; 091 to 093 have no prefix letters of their own.
    int number = 0;
    switch (first << 8 | second) {
    case 'D' << 8 | 'E':
        number = 276;
        break;
    case 'B' << 8 | 'E':
        number = 56;
        break;
    case 'P' << 8 | 'T':
        number = 620;
        break;
    case 'I' << 8 | 'T':
        number = 380;
        break;
    case 'L' << 8 | 'U':
        number = 442;
        break;
    case 'S' << 8 | 'E':
        number = 752;
        break;
    case 'F' << 8 | 'R':
        number = 250;
        break;
    case 'A' << 8 | 'T':
        number = 40;
        break;
    case 'U' << 8 | 'K':
        number = 826;
        break;
    case 'E' << 8 | 'S':
        number = 724;
        break;
    case 'G' << 8 | 'R':
        number = 300;
        break;
    case 'E' << 8 | 'L':
        number = 300;
        break;
    case 'N' << 8 | 'L':
        number = 528;
        break;
    case 'D' << 8 | 'K':
        number = 208;
        break;
    case 'I' << 8 | 'E':
        number = 372;
        break;
    case 'F' << 8 | 'I':
        number = 246;
        break;
    default:
        return nullptr;
    }
    return countryByNumber(number);
}

const Region *germanState(int twoDigits)
{
    if (twoDigits >= 1 && twoDigits <= 16)
        return &germanStates()[twoDigits - 1];
    if (twoDigits >= 20 && twoDigits <= 22)
        return &germanStates()[twoDigits - 4];
    return nullptr;
}

int ukHerdIndex(char first, char second)
{
    const int a = letterIndex(first);
    const int b = second ? letterIndex(second) : -1;
    if (a < 0 || (second && b < 0))
        return -1;
    const int index = kHerdLookup[a * 27 + b + 1];
    return index ? index : -1;
}

const char *ukHerdMark(int index)
{
    return (index >= 1 && index <= 310) ? kUkHerdMarks[index - 1] : nullptr;
}

int itProvinceNumber(char first, char second)
{
    const int a = letterIndex(first);
    const int b = letterIndex(second);
    if (a < 0 || b < 0)
        return 0;
    return provinceLookup()[a * 26 + b];
}

const Region *itProvince(int number)
{
    return (number >= 1 && number <= 103) ? &provinces()[number - 1] : nullptr;
}

} // namespace bovalo::lomtables

namespace bovalo
{

namespace
{

// A character as ASCII; anything else becomes a character no table holds.
char asciiChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? static_cast<char>(u) : '?';
}

char asciiUpper(QChar c)
{
    const char u = asciiChar(c);
    return (u >= 'a' && u <= 'z') ? static_cast<char>(u - 'a' + 'A') : u;
}

} // namespace

int ukherdindex(QStringView code)
{
    if (code.isEmpty() || code.size() > 2)
        return -1;
    return lomtables::ukHerdIndex(asciiUpper(code.at(0)), code.size() == 2 ? asciiUpper(code.at(1)) : '\0');
}

QString ukherdcode(int index)
{
    const char *mark = lomtables::ukHerdMark(index);
    return mark ? QString::fromLatin1(mark) : QString();
}

QString itprovnumber(QStringView letters)
{
    const lomtables::Region *province = nullptr;
    if (letters.size() == 2)
        province = lomtables::itProvince(
            lomtables::itProvinceNumber(asciiChar(letters.at(0)), asciiChar(letters.at(1))));
    return province ? province->number : QStringLiteral("000");
}

QString itprovname(QStringView letters)
{
    const lomtables::Region *province = nullptr;
    if (letters.size() == 2)
        province = lomtables::itProvince(
            lomtables::itProvinceNumber(asciiChar(letters.at(0)), asciiChar(letters.at(1))));
    return province ? province->name : QString();
}

QString itprovcode(int number)
{
    const lomtables::Region *province = lomtables::itProvince(number);
    return province ? province->code : QString();
}

} // namespace bovalo
