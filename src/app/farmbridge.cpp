#include "app/farmbridge.h"

#include "admin/tbetrieb.h"
#include "admin/tlbetriebe.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"

namespace bovalo
{

bool createFirstFarmWithDialog(AppState &state, QWidget *parent)
{
    TBetrieb dialog(state, parent);
    dialog.setupNewFarm();
    // The main window is not shown yet: the dialog is centred on the screen it will open on.
    dialog.adjustSize();
    platform::centreWindow(&dialog);
    dialog.exec();
    if (!dialog.saved())
        return false;
    state.farmNumber = dialog.farmNumber();
    state.folderId = dialog.folderId();
    state.nameMode = dialog.nameMode();
    state.farmKind = dialog.farmKind();
    return true;
}

void runFarmAdministration(AppState &state, QWidget *parent)
{
    TLBetriebe dialog(state, parent);
    dialog.exec();
}

} // namespace bovalo
