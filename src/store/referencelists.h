#pragma once

#include "store/recordlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The reference lists shipped with the program: breeds (rassen.dat), countries (laender.dat) and
// calf names (namen.dat). All three lie in the application folder.
namespace bovalo
{

// The breed table: line n of rassen.dat (Windows-1252 text) names the breed with code n.
class BreedList
{
public:
    static constexpr int entryCount = 99;
    static constexpr int nameLength = 40;

    BreedList();
    // Throws IoError when the file cannot be opened or read. Lines beyond the 99th are ignored,
    // a line longer than 40 characters is cut, missing lines give empty entries.
    static BreedList load(const QString &path);
    static BreedList load(QIODevice &device, const QString &name);
    // A table over entries held elsewhere (entry 0 is code 1); cut or filled up to 99 entries.
    static BreedList fromEntries(const QStringList &entries);

    // The entry with this code (1 to 99); empty for any other code.
    QString breedName(int code) const;
    // The two-digit code ("07") of the entry equal to name, the last one when several are equal;
    // empty when no entry has that name. An empty name has no code.
    QString breedCode(const QString &name) const;
    // The 99 entries in code order; entries()[0] is code 1.
    const QStringList &entries() const { return m_entries; }

private:
    QStringList m_entries;
};

// The German name of the country with this numeric code (ISO 3166) from laender.dat, read anew on
// every call: characters 6 to 45 of the last line whose first three characters give the code, with
// all blanks removed; empty when no line has the code. Throws IoError when the file cannot be read.
QString countryName(const QString &laenderPath, int code);
QString countryName(QIODevice &device, const QString &name, int code);

// One calf name of namen.dat.
struct NamenRecord {
    static constexpr int recordSize = 24;
    static std::span<const Field<NamenRecord>> fields();

    int listKind = 0;   // 1 the Schleswig-Holstein list, 3 the Niedersachsen list
    int nameNumber = 0; // number of the name in its list, stored with a birth as TIERNAMENR
    QString name;
};

// The names offered for a farm's name mode, in file order: mode 1 all, mode 2 those of list 1,
// mode 3 those of list 3; no names for any other mode.
QList<NamenRecord> namesForMode(const QList<NamenRecord> &names, int nameMode);
// Reads namen.dat and keeps the names of the mode; throws IoError when it cannot be read.
QList<NamenRecord> loadNames(const QString &namenPath, int nameMode);

} // namespace bovalo
