#pragma once

#include "entry/entryform.h"
#include "entry/slaughter.h"
#include "store/recordidentity.h"

namespace bovalo
{

struct AppState;

// The slaughter dialog: records or edits one pending slaughter; it checks and writes the record
// itself when OK is pressed.
class TSchlachtung : public EntryDialog
{
    Q_OBJECT

public:
    TSchlachtung(const AppState &state, const QString &selectedStockLom = {}, QWidget *parent = nullptr);

    // Fills the dialog from the pending slaughter at this record number and puts it into edit
    // mode, as the main window does before showing it for editing.
    void fillForEdit(const SchlachtungRecord &record, int recordNumber);

    SlaughterInput input() const;
    bool editing() const { return m_editIndex >= 0; }
    int editIndex() const { return m_editIndex; }

    void BitBtn2Click();
    void MaskEdit1Exit();
    void MaskEdit2Exit(QLineEdit *weight);
    void MaskEdit4Exit();

protected:
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;

private:
    const AppState &m_state;
    QString m_selectedStockLom;
    int m_editIndex = -1;
    RecordIdentity m_edited; // the pending slaughter being edited, as it was read

    QLineEdit *MaskEdit1;
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox1;
    QLineEdit *MaskEdit4;
    QLineEdit *MaskEdit2;
    QLineEdit *MaskEdit3;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
};

// The five positions of a weight field before " KG", unfilled positions as blanks.
QString weightFieldText(const QLineEdit *field);
void setWeightFieldText(QLineEdit *field, const QString &five);

} // namespace bovalo
