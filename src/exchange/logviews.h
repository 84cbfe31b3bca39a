#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

// The client's own records of the last run: its protocol and the per-kind logs and refusal files.
namespace bovalo
{

struct AppState;

// The large bold title ("Label7") the exchange windows show above their content.
QLabel *bigTitle(const QString &text, QWidget *parent);

// The lines the protocol viewer shows: proto.hit of the batch directory, or the notice that there is
// none. The date of the file goes to dateText (empty without a file).
QStringList protocolLines(const QString &batchDir, QString *dateText);
// The lines of a logbook tab: the stem's .log, then its .bad. False when there is no .log (the date
// label then keeps what it showed).
bool logbookLines(const QString &batchDir, const QString &stem, QStringList &lines, QString *dateText);

// "Protokoll": the client's protocol of the last run.
class TProtokoll : public QDialog
{
    Q_OBJECT

public:
    TProtokoll(const AppState &state, QWidget *parent = nullptr);
    QStringList lines() const { return m_lines; }
    // "Drucken".
    void BitBtn2Click();

private:
    const AppState &m_state;
    QStringList m_lines;
    QLabel *Label2;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// "Logbuch": the log and refusal file of one kind of message, chosen by its tab.
class TLogbuch : public QDialog
{
    Q_OBJECT

public:
    TLogbuch(const AppState &state, QWidget *parent = nullptr);
    void showTab(int index);
    // "Logbuch (" + tab caption + ")".
    QString printTitle() const;
    // "Drucken".
    void BitBtn2Click();

private:
    const AppState &m_state;
    QStringList m_lines;
    QLabel *Label2;
    QTabBar *TabControl1;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

} // namespace bovalo
