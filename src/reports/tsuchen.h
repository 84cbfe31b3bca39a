#pragma once

#include "reports/mainwindowhooks.h"
#include "reports/search.h"
#include "store/appstate.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace bovalo
{

class SearchHitModel;

// The hits of one search. Each line keeps the file and number of its record beside it, so a
// double-click opens the record in the main window whatever the line looks like; the window
// closes when the main window shows the record and stays open when its list does not.
class TSuchergebnis : public QDialog
{
    Q_OBJECT

public:
    TSuchergebnis(const QString &typedText, MainWindowHooks hooks, QWidget *parent = nullptr);

    void setHits(QList<SearchHit> hits);
    const SearchHitModel &model() const { return *m_model; }
    void ListBox1DblClick();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListView *ListBox1 = nullptr;
    QLabel *emptyLabel = nullptr;
    QPushButton *okButton = nullptr;

private:
    MainWindowHooks m_hooks;
    SearchHitModel *m_model = nullptr;
};

// The search dialog: the text and the kinds of record to search. OK runs the search and shows the
// hits; the dialog closes when the result window has been closed.
class TSuchen : public QDialog
{
    Q_OBJECT

public:
    TSuchen(AppState &state, MainWindowHooks hooks, QWidget *parent = nullptr);

    SearchKinds kinds() const;
    void BitBtn1Click();

    // How the result window is shown; tests replace it to look at the window while it is open.
    using ShowResults = std::function<void(TSuchergebnis &)>;
    void setShowResults(ShowResults show) { m_showResults = std::move(show); }

    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    AppState &m_state;
    MainWindowHooks m_hooks;
    ShowResults m_showResults;
};

} // namespace bovalo
