#pragma once

#include "entry/entryform.h"
#include "entry/listentry.h"

class QListWidget;

namespace bovalo
{

struct AppState;

// The movement list: departures and arrivals collected one by one, written together on OK.
class TBewegungsmeldungen : public EntryDialog
{
    Q_OBJECT

public:
    explicit TBewegungsmeldungen(const AppState &state, QWidget *parent = nullptr);

    const MovementList &entries() const { return m_list; }
    int editState() const { return m_editState; }

    void Button1Click();
    void Button2Click();
    void ListBox1Click();
    void ListBox2Click();
    void BitBtn1Click();

protected:
    QWidget *control(EntryControl which) const override;

private:
    void refill();
    void resetEntry(const QString &caption);

    const AppState &m_state;
    EntryData m_data;
    MovementList m_list;
    int m_editState = 0; // 0 adding, 1 changing a departure, 2 changing an arrival
    int m_changing = -1; // position of the entry being changed in its list

    QComboBox *ComboBox1;
    QLineEdit *MaskEdit1;
    QDateEdit *DateTimePicker1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QListWidget *ListBox2;
    QListWidget *ListBox1;
};

// The arrival-departure combination: one animal that came and left again.
class Tzugaabga : public EntryDialog
{
    Q_OBJECT

public:
    explicit Tzugaabga(const AppState &state, QWidget *parent = nullptr);

    void BitBtn1Click();

protected:
    QWidget *control(EntryControl which) const override;

private:
    const AppState &m_state;
    QLineEdit *MaskEdit1;
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// The barcode entry: ear tags read by a scanner that types digits and Enter.
class TBarcodescan : public EntryDialog
{
    Q_OBJECT

public:
    explicit TBarcodescan(const AppState &state, QWidget *parent = nullptr);
    ~TBarcodescan() override;

    bool scanning() const;
    QStringList animals() const;

    void Button1Click();
    void Button2Click();
    void ListBox1Click();
    void BitBtn1Click();
    // Every key of the dialog passes here first (key preview); true when it was taken.
    bool FormKeyPress(const QString &text, int key);

protected:
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const AppState &m_state;
    ScanBuffer m_buffer;

    QListWidget *ListBox1;
    QComboBox *ComboBox1;
    QDateEdit *DateTimePicker1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *Button2;
    QPushButton *Button1;
};

} // namespace bovalo
