#pragma once

#include "common/version.h"
#include "store/appstate.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace bovalo
{

// The maker's web address named in the batch client messages.
inline constexpr char makerWebAddress[] = "www.bovalo.de";
// The maker's support address.
inline constexpr char makerMailAddress[] = "support@bovalo.de";
// A batch client archive older than this (03.02.2005) is not the release the program needs.
QDate oldestBatchClient();

enum class StartOutcome {
    FarmChosen, // a farm is current; its files can be bound
    NoFarm,     // the farm list is empty: the first farm must be created
    Ended,      // a message was shown and the program ends
};

// The start-up up to the choice of the current farm: folders, the installation's machine-wide
// entries, the breed list, the farm list and the farm marked as default. Messages go through
// the prompter.
StartOutcome prepareStart(AppState &state, const QString &currentDir, const QString &programFolder);

// Index of the farm that becomes current: the last one marked as default, else the first;
// records without a farm folder (folder id below 1) are passed over; -1 when no farm is left.
int chooseStartFarm(const QList<BetriebRecord> &farms);

// The warnings about the batch client's archive: missing, or too old. The archive is
// hitbatch-complete.jar (in the batch directory or <program folder>/Client), else HitBatch.jar in
// the batch directory.
QStringList batchClientWarnings(const QString &programFolder, const QString &batchDir);

// "NAME (BNR15)" of the current farm for the window's header; empty when it is not in the list.
QString farmHeaderText(const AppState &state);

// What "Hilfe › Inhalt" opens: the help's start page, empty when there is none, and the notice shown
// first: that no help was found, or that the help found is out of date.
struct HelpContents {
    QString page;
    QString notice;
};
HelpContents helpContents(const QString &appFolder);

} // namespace bovalo
