#pragma once

#include "printing/premiums.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeView;
class QWidget;

namespace bovalo
{

struct AppState;
class RowsModel;

// The premium application's selection window: the candidates with the rules' choice, the
// explanation of the selected animal, its premiums, category and marketing form to change, and
// the printed animal list.
class TPraemienerstellung : public QDialog
{
    Q_OBJECT
public:
    TPraemienerstellung(const AppState &state, QList<PraemienRecord> candidates, QWidget *parent = nullptr);
    ~TPraemienerstellung() override;

    const QList<PraemienRecord> &candidates() const { return m_candidates; }
    // The animals whose row is ticked, in list order.
    QList<PraemienRecord> chosenAnimals() const;

    void ListView1SelectItem();
    void ListView1ColumnClick(int column);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void BitBtn1Click();

private:
    PraemienRecord *selectedCandidate(int *row = nullptr);

    const AppState &m_state;
    QList<PraemienRecord> m_candidates;
    RowsModel *m_model;
    QTreeView *ListView1;
    QPlainTextEdit *Memo1;
    QWidget *Panel1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *CheckBox4;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QSpinBox *SpinEdit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// The period dialog of the premium application ("Tierprämien").
class TPraemien : public QDialog
{
    Q_OBJECT
public:
    explicit TPraemien(const AppState &state, QWidget *parent = nullptr);
    ~TPraemien() override;

    // Shows the selection window; the default runs it modally. Tests look at it instead.
    using SelectionPresenter = std::function<void(TPraemienerstellung &window)>;
    void setSelectionPresenter(SelectionPresenter presenter) { m_presenter = std::move(presenter); }

    void FormActivate();
    void BitBtn1Click();

private:
    const AppState &m_state;
    SelectionPresenter m_presenter;
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

} // namespace bovalo
