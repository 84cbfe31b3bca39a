#pragma once

#include "entry/entryform.h"
#include "store/farmrecords.h"

#include <QList>

class QCheckBox;
class QListWidget;

namespace bovalo
{

struct AppState;

// The rebooking of one animal to another farm of the installation.
class TUmbuchung : public EntryDialog
{
    Q_OBJECT

public:
    TUmbuchung(const AppState &state, const QString &selectedStockLom = {}, QWidget *parent = nullptr);

    // Chooses the target farm by its record number in BETRIEBE.DAT (a drop on the farm selector).
    void selectTarget(int recordNumber);

    void BitBtn2Click();

protected:
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;

private:
    const AppState &m_state;
    QString m_selectedStockLom;
    QList<BetriebRecord> m_farms;

    QLineEdit *MaskEdit1;
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
};

// The rebooking of several animals (the selected stock animals, or a group's members).
class TGruppenUmbuchung : public EntryDialog
{
    Q_OBJECT

public:
    // loms: the animals in any form; they are listed in display form, checked or not.
    TGruppenUmbuchung(const AppState &state, const QStringList &loms, bool checked,
                      QWidget *parent = nullptr);

    void selectTarget(int recordNumber);
    // How many animals were rebooked (also after a run that stopped).
    int written() const { return m_written; }

    void BitBtn1Click();

protected:
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;

private:
    const AppState &m_state;
    QList<BetriebRecord> m_farms;
    int m_written = 0;

    QDateEdit *DateTimePicker1;
    QListWidget *CheckListBox1;
    QComboBox *ComboBox1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// The departure of several animals.
class Tgruppenabgang : public EntryDialog
{
    Q_OBJECT

public:
    Tgruppenabgang(const AppState &state, const QStringList &loms, QWidget *parent = nullptr);

    // How many departures were written (also after a run that stopped).
    int written() const { return m_written; }

    void BitBtn1Click();

protected:
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;

private:
    const AppState &m_state;
    int m_written = 0;

    QDateEdit *DateTimePicker1;
    QListWidget *CheckListBox1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// Asks whether the arrivals just written go into an animal group, and which.
class TTiergruppe : public EntryDialog
{
    Q_OBJECT

public:
    explicit TTiergruppe(const AppState &state, QWidget *parent = nullptr);

    bool keepInGroup() const;
    QString groupName() const;

    void BitBtn1Click();
    void CheckBox1Click();

protected:
    void FormActivate() override;
    QWidget *control(EntryControl) const override { return nullptr; }

private:
    const AppState &m_state;
    QCheckBox *CheckBox1;
    QComboBox *ComboBox1;
    QPushButton *BitBtn1;
};

// Shows the group dialog after arrivals were written and puts the animals into the chosen group.
// Reports a file error itself.
void offerArrivalGroup(const AppState &state, const QStringList &loms, QWidget *parent);

} // namespace bovalo
