#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace bovalo
{

struct AppState;
class TBetrieb;

// The farm list: shows the farms of BETRIEBE.DAT with the default and the current farm, and
// adds, edits, deletes, chooses and marks farms. The current farm in the application state
// follows what the user does here, with its files bound.
class TLBetriebe : public QDialog
{
    Q_OBJECT

public:
    // Shows the farm dialog modally; tests put their own in place.
    using FarmDialogRunner = std::function<void(TBetrieb &dialog)>;

    explicit TLBetriebe(AppState &state, QWidget *parent = nullptr);
    ~TLBetriebe() override;

    void setFarmDialogRunner(FarmDialogRunner runner) { m_runFarmDialog = std::move(runner); }

    // Re-reads BETRIEBE.DAT into the list and the labels; the line selectRow stays selected.
    void fill(int selectRow = -1);

    void BitBtn1Click(); // "Bearbeiten"
    void BitBtn2Click(); // "Hinzufügen"
    void BitBtn3Click(); // "Löschen"
    void AlsStandard1Click();
    void ListBox1DblClick(QListWidgetItem *item);

private:
    int selectedRecordNumber() const;
    void updateButtons();
    void showContextMenu(const QPoint &pos);

    AppState &m_state;
    FarmDialogRunner m_runFarmDialog;

    QListWidget *ListBox1;
    QLabel *Label3;
    QLabel *Label5;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QMenu *PopupMenu1;
    QAction *Bearbeiten1;
    QAction *AlsStandard1;
};

} // namespace bovalo
