#pragma once

class QWidget;

namespace bovalo
{

struct AppState;

// The farm dialog for the first farm: true when a farm was saved; it is then the current farm.
bool createFirstFarmWithDialog(AppState &state, QWidget *parent);
// The farm list; the current farm in state follows what the user did there.
void runFarmAdministration(AppState &state, QWidget *parent);

} // namespace bovalo
