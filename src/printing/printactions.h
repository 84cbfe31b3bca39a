#pragma once

#include "printing/printdocuments.h"
#include "printing/tbestandsliste.h"

class QWidget;

// What the main window calls for printing and the stock and premium reports. Each shows its
// failures itself (file errors, dates that are none) and uses the print dialog seam, installing
// the window program's one when nothing else is installed.
namespace bovalo
{

struct AppState;

// Installs the dialog seam (print dialog, preview, PDF) unless a seam is installed already.
void ensureWindowPrintSeam();

// "Drucken" of the detail pane's cards (Image2Click, Image4Click, BitBtn6Click, BitBtn7Click).
bool runCardPrint(const AppState &state, CardKind kind, const CardValues &values, QWidget *parent);
// The whole stock register (BitBtn8Click).
bool runStockRegisterPrint(const AppState &state, QWidget *parent);
// "&Auswertung" -> "&Bestand" -> "&Stichtag/Zeitraum": the stock report.
void openStockReport(const AppState &state, OpenAnimal openAnimal, QWidget *parent);
// "&Auswertung" -> "&Schlacht-/Sonderprämie": the premium application.
void openPremiumApplication(const AppState &state, QWidget *parent);

} // namespace bovalo
