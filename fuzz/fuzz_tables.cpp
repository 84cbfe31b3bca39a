// The reference lists (rassen.dat, laender.dat, namen.dat) and the table reader of the answers and
// import files. The first byte chooses the reader, the rest is the file.

#include "fuzzcheck.h"

#include "store/csvtable.h"
#include "store/recordfile.h"
#include "store/referencelists.h"

using namespace bovalo;
using namespace bovalo::fuzz;

namespace
{

void checkBreeds(const QByteArray &bytes)
{
    ByteDevice device(bytes);
    const BreedList breeds = BreedList::load(device, QStringLiteral("rassen.dat"));
    FUZZ_CHECK(breeds.entries().size() == BreedList::entryCount);
    FUZZ_CHECK(breeds.breedName(0).isEmpty() && breeds.breedName(BreedList::entryCount + 1).isEmpty());
    for (int code = 1; code <= BreedList::entryCount; ++code) {
        const QString name = breeds.breedName(code);
        FUZZ_CHECK(name.size() <= BreedList::nameLength);
        if (name.isEmpty())
            continue;
        // The code of a name is the last entry of that name: this one or a later one.
        const QString found = breeds.breedCode(name);
        FUZZ_CHECK(found.size() == 2);
        FUZZ_CHECK(found.toInt() >= code && breeds.breedName(found.toInt()) == name);
    }
}

void checkCountries(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return;
    const int code =
        static_cast<unsigned char>(bytes.at(0)) * 4 + static_cast<unsigned char>(bytes.at(1)) % 4;
    ByteDevice device(bytes.mid(2));
    const QString name = countryName(device, QStringLiteral("laender.dat"), code);
    FUZZ_CHECK(name.size() <= 40 && !name.contains(QLatin1Char(' ')));
}

void checkNames(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const int mode = static_cast<signed char>(bytes.at(0));
    ByteDevice device(bytes.mid(1));
    QList<NamenRecord> names;
    for (const QByteArray &raw :
         RawRecordFile::readRecords(device, NamenRecord::recordSize, QStringLiteral("namen.dat")))
        names.append(decodeRecord<NamenRecord>(raw));
    const QList<NamenRecord> offered = namesForMode(names, mode);
    FUZZ_CHECK(offered.size() <= names.size());
    if (mode == 1)
        FUZZ_CHECK(offered.size() == names.size());
    if (mode < 1 || mode > 3)
        FUZZ_CHECK(offered.isEmpty());
    for (const NamenRecord &name : offered)
        FUZZ_CHECK(mode == 1 || name.listKind == (mode == 2 ? 1 : 3));
}

void checkTable(const QByteArray &bytes)
{
    ByteDevice device(bytes);
    CsvTable table;
    table.loadTable(device, QStringLiteral("table.csv"));
    const int columns = table.columnCount();
    const int last = table.lastRowIndex();
    FUZZ_CHECK(last >= -2);
    FUZZ_CHECK(last > -2 || columns == 0);
    FUZZ_CHECK(table.cell(-1, 0).isEmpty() && table.cell(columns, 0).isEmpty());
    FUZZ_CHECK(table.cell(0, -1).isEmpty() && table.cell(0, last + 1).isEmpty());
    FUZZ_CHECK(table.columnName(-1).isEmpty() && table.columnName(columns).isEmpty());
    for (int column = 0; column < columns; ++column) {
        const QString name = table.columnName(column);
        const int found = table.columnIndex(name);
        // The last column of that name, compared without regard to case.
        FUZZ_CHECK(found >= column && table.columnName(found).toUpper() == name.toUpper());
        for (int row = 0; row <= last; ++row) {
            FUZZ_CHECK(!table.cell(column, row).contains(CsvTable::separator));
            FUZZ_CHECK(table.cellByName(name, row) == table.cell(found, row));
        }
    }
    // A second load over the same table replaces it.
    ByteDevice again(bytes);
    table.loadTable(again, QStringLiteral("table.csv"));
    FUZZ_CHECK(table.columnCount() == columns && table.lastRowIndex() == last);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        checkBreeds(bytes);
        break;
    case 1:
        checkCountries(bytes);
        break;
    case 2:
        checkNames(bytes);
        break;
    default:
        checkTable(bytes);
        break;
    }
    return 0;
}
