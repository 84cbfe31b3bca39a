#pragma once

#include "admin/farms.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bovalo
{

struct AppState;

// The farm dialog: edits one farm of BETRIEBE.DAT, or creates a new farm with its folder.
class TBetrieb : public QDialog
{
    Q_OBJECT

public:
    explicit TBetrieb(const AppState &state, QWidget *parent = nullptr);
    ~TBetrieb() override;

    // A new farm: all fields empty, "Landwirtschaft" checked, no calf-name mode, Label12 "-1".
    // This is also how the dialog starts.
    void setupNewFarm();
    // An existing farm with its record number, the PIN shown unscrambled.
    void setupFarm(const BetriebRecord &farm, int recordNumber);

    FarmInput input() const;
    void setInput(const FarmInput &input);

    // Whether "OK" saved the farm; the rest tells what was saved.
    bool saved() const { return m_saved; }
    QString farmNumber() const; // as shown in MaskEdit1
    int folderId() const { return m_folderId; }
    int recordNumber() const { return m_recordNumber; }
    int nameMode() const;
    int farmKind() const;

    // "OK": checks the fields and saves the farm, or keeps the dialog open with the messages.
    void BitBtn1Click();

private:
    void focusControl(FarmControl control);

    const AppState &m_state;
    bool m_saved = false;
    int m_folderId = -1;
    int m_recordNumber = -1;

    QLineEdit *MaskEdit1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *MaskEdit2;
    QLineEdit *Edit5;
    QLineEdit *Edit6;
    QLineEdit *Edit7;
    QLineEdit *Edit8;
    QLineEdit *Edit9;
    QCheckBox *m_showPin; // "Anzeigen": the PIN in plain text
    QCheckBox *CheckBox1;
    QComboBox *ComboBox1;
    QLabel *Label12;
    QLabel *Label14;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

} // namespace bovalo
