#pragma once

#include "store/farmrecords.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace bovalo
{

struct AppState;

// What the farm dialog shows and edits, as plain values.
struct FarmInput {
    int recordNumber = -1; // the record being edited; -1 for a new farm
    QString farmNumber;    // as shown in the mask "99 999 999 9999"
    int farmKind = 0;      // 0 farm, 1 livestock trader, 2 slaughterhouse, -1 none chosen
    QString name;
    QString address1;
    QString address2;
    QString postcode;
    QString town;
    QString phone;
    QString fax;
    QString email;
    QString pin; // the register PIN in plain text, as typed
    bool isDefault = false;
    int nameMode = -1; // position of the chosen calf-name mode, -1 none chosen
};

// The control a failed check puts the focus on.
enum class FarmControl { FarmNumber, FarmKind, Pin, Name };

struct FarmCheckFailure {
    QString message;
    FarmControl focus;

    bool operator==(const FarmCheckFailure &) const = default;
};

// The four calf-name modes in the order of their values 0 to 3.
QStringList nameModeTexts();

// The message of a farm number that is not a German register farm number, or an empty text.
QString farmNumberError(const QString &farmNumber);

// The checks of the farm dialog's "OK" in their order. The first failing field check ends the
// checks; the duplicate checks of a new farm report every farm it collides with, so several
// failures can follow each other. Empty when the farm can be saved.
QList<FarmCheckFailure> checkFarm(const FarmInput &input, const QList<BetriebRecord> &farms);

// The dialog's fields for an existing farm; the PIN unscrambled with the key (the PIN field of
// earlier versions when the stored one is empty).
FarmInput farmInputFromRecord(const BetriebRecord &record, int recordNumber, const QByteArray &pinKey);

// The smallest folder id from 1 to 127 for which no entry DATEN/<id> exists and that no farm in
// taken uses; none when all are in use.
std::optional<int> nextFolderId(const QString &dataFolder, const QSet<int> &taken = {});

struct FarmSaveResult {
    QString error; // empty when saved, else the message to show
    int recordNumber = -1;
    int folderId = -1;

    bool ok() const { return error.isEmpty(); }
};

// Saves the farm dialog's fields into BETRIEBE.DAT of the data folder (after checkFarm passed):
// moves the default mark when the farm is the default, appends a new farm with the next free
// folder id or overwrites an edited one keeping the bytes the dialog does not edit, and creates
// the farm's folder. When no folder id is free, nothing is written.
FarmSaveResult saveFarm(const FarmInput &input, const QString &dataFolder, const QByteArray &pinKey);

// BETRIEBE.DAT of the data folder, read whole; a missing file holds no farms. Throws IoError.
QList<BetriebRecord> readFarms(const QString &dataFolder);

// The farm list holds the farms' register PINs: only its owner may read it. Creates an empty
// BETRIEBE.DAT readable by its owner only when there is none, and takes the rights of others
// from an existing one. Every write of the farm list goes through here first. Throws IoError.
void prepareFarmList(const QString &dataFolder);

// The farm list: one line per farm, the record number from position 55 of the line.
QString farmListLine(const BetriebRecord &farm, int recordNumber);
QStringList farmListLines(const QList<BetriebRecord> &farms);
int recordNumberOfLine(const QString &line);
// Where the record number stands in a line: the window shows what stands before it.
inline constexpr int farmListNumberColumn = 54;
// The name of the default farm (the last one marked), "(nicht gewählt)" when none is marked.
QString defaultFarmLabel(const QList<BetriebRecord> &farms);
// The name of the farm with this folder id, empty when there is none.
QString currentFarmLabel(const QList<BetriebRecord> &farms, int folderId);

// Marks this farm as the default and every other farm as not. Throws IoError.
void markDefaultFarm(const QString &dataFolder, int recordNumber);

// Makes the farm with this record number the current farm and binds its files. Throws IoError.
void chooseFarm(AppState &state, int recordNumber);

// Takes over the current farm's stored number, kind and name mode again after it may have been
// edited, and binds its files. Throws IoError.
void refreshCurrentFarm(AppState &state);

// Removes the farm's record from BETRIEBE.DAT (through BETRIEBE.TMP, replaced atomically), the
// files of its folder and the folder; then the first farm becomes the current one and its files
// are bound. Throws IoError when the farm list cannot be rewritten (nothing is removed then).
void deleteFarm(AppState &state, int recordNumber);

} // namespace bovalo
