#pragma once

#include "printing/stocklist.h"
#include "printing/tbestandsliste.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace bovalo
{

class DateEdit;

struct AppState;

// The stock report's question: animals in a period or on a key date, males and/or females.
class TBestandsbericht : public QDialog
{
    Q_OBJECT
public:
    TBestandsbericht(const AppState &state, OpenAnimal openAnimal, QWidget *parent = nullptr);
    ~TBestandsbericht() override;

    // Shows the list window; the default runs it modally. Tests look at it instead.
    using ListPresenter = std::function<void(TBestandsliste &list)>;
    void setListPresenter(ListPresenter presenter) { m_presenter = std::move(presenter); }

    StockListQuery query() const;
    void FormActivate();
    void RadioButton1Click();
    void BitBtn1Click();

private:
    const AppState &m_state;
    OpenAnimal m_openAnimal;
    ListPresenter m_presenter;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    DateEdit *DateTimePicker1;
    DateEdit *DateTimePicker2;
    DateEdit *DateTimePicker3;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

} // namespace bovalo
