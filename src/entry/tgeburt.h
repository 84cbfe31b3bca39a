#pragma once

#include "entry/birth.h"
#include "entry/entryform.h"
#include "store/recordidentity.h"

#include <QStringList>
#include <functional>
#include <memory>

class QListWidget;
class QToolButton;

namespace bovalo
{

struct AppState;

// The name picker: the calf names of the farm's name mode from namen.dat.
class TNameWahl : public QDialog
{
    Q_OBJECT

public:
    TNameWahl(const QString &namenPath, int nameMode, QWidget *parent = nullptr);

    // The chosen name and its number; empty and 0 when none is selected.
    QString chosenName() const;
    int chosenNumber() const;

    void ListBox1Click();
    void BitBtn2Click();

protected:
    // Closing without OK (Cancel, Escape, the close box) chooses nothing.
    void done(int result) override;

private:
    QListWidget *ListBox1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// The birth dialog: records or edits one pending birth of the current farm.
class TGeburt : public EntryDialog
{
    Q_OBJECT

public:
    // selectedStockLom: register form of the animal selected in the stock list, empty when none.
    TGeburt(const AppState &state, const QString &selectedStockLom = {}, QWidget *parent = nullptr);
    ~TGeburt() override;

    // Fills the dialog from a birth; index -1 for a new record (import), else the record number
    // being edited.
    void geburtladen(const GeburtRecord &record, int index);
    // All checks with their message boxes; true when the entries may be saved.
    bool geburtpruefen();
    // Writes the entries into GEBURT14.DAT at index, or appends them for -1. Throws IoError.
    void geburtspeichern(int index);
    // How OK stores the checked entries instead of writing them into GEBURT14.DAT at the edited
    // record (or at its end): an import hands them to its commit. Throws IoError.
    void storeWith(std::function<void()> store) { m_store = std::move(store); }
    // Shows the name picker; the chosen number and name, or 0 and an empty text.
    std::pair<int, QString> namewaehlen();

    BirthInput input() const;
    bool editing() const { return m_editIndex >= 0; }
    int editIndex() const { return m_editIndex; }

    // The breed number of the birth loaded last; the breed list preselects it in later births too.
    static int lastLoadedBreed();
    static void resetLastLoadedBreed();

    void BitBtn1Click();
    // "Weiteres Kalb": stores this calf as one of a multiple birth and keeps the dialog open for
    // the next, with mother, date, breed and the optional details kept.
    void nextCalfClick();
    // How many calves "Weiteres Kalb" stored.
    int calvesStored() const { return m_calvesStored; }
    void SpeedButton1Click();

protected:
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;
    void done(int result) override;

private:
    void fillBreeds();
    // The selected stock animal is pre-filled as mother only when it is a female on the farm.
    bool motherOnFarm(const QString &lom) const;

    const AppState &m_state;
    QString m_selectedStockLom;
    bool m_loaded = false;
    int m_editIndex = -1;
    RecordIdentity m_edited; // the pending birth being edited, as it was read
    std::function<void()> m_store;
    QString m_originalLom;
    int m_nameNumber = 0;
    std::unique_ptr<TNameWahl> m_picker;

    QLineEdit *MaskEdit1;
    QLineEdit *MaskEdit2;
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox3;
    QLineEdit *Edit1;
    QToolButton *SpeedButton1;
    QComboBox *ComboBox4;
    QComboBox *ComboBox5;
    QComboBox *ComboBox6;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *m_nextCalf;
    int m_calvesStored = 0;

    // Checks and stores what the dialog holds; true when it was stored (else it says why).
    bool store();
};

} // namespace bovalo
