#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// Small windows around the batch run: the PIN question, the connection-problems help and the
// information about the Java runtime.
namespace bovalo
{

// "Pinabfrage": asks for the register PIN of a farm that has none stored.
class TPinabfrage : public QDialog
{
    Q_OBJECT

public:
    explicit TPinabfrage(QWidget *parent = nullptr);
    // The farm's name and number, shown above the entry.
    void setFarm(const QString &name, const QString &number);
    // The PIN as typed.
    QString pin() const;
    // OK: at least six digits once the blanks are removed, else a message and the entry again.
    void BitBtn1Click();

private:
    QLabel *Label5;
    QLabel *Label6;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// A PIN check without the dialog: the entry without blanks has six characters or more, all digits.
bool pinAcceptable(const QString &typed);

// "Verbindungsprobleme": what to check when the client reached nobody. Five pages linked together.
class TVPHilfe : public QDialog
{
    Q_OBJECT

public:
    explicit TVPHilfe(QWidget *parent = nullptr);
    // The page named "INHALT", "DFUENETZWERK", "VERBINDUNGEN", "VERBINDUNGEN2" or "SYSTEM".
    void showPage(const QString &name);
    QString currentPage() const;
    // The lines "Ihr System:" on the contents page: the runtime and the client found.
    void setSystemLines(const QStringList &lines);
    // Whether the help opens after a connection that failed (it says so) or from the menu (it
    // explains what to check, without claiming a failure).
    void setAfterFailure(bool failed);

    // The one help window of the application; each opening keeps the page last shown.
    static TVPHilfe &instance();

private:
    QStackedWidget *Notebook1;
    QLabel *m_systemLabel = nullptr;
    QLabel *m_opening = nullptr;
};

// The lines "Ihr System:" shows about the Java runtime of this machine.
QStringList javaInfoLines(const QString &javaHome);
// Those lines and the line naming the batch client's form and folder. An empty javaHome looks the
// runtime up as the batch run does.
QStringList systemLines(const QString &javaHome, const QString &programFolder, const QString &batchDir);

// "Java Runtime Environment": why the program needs the runtime and what it found.
class TJavaInfo : public QDialog
{
    Q_OBJECT

public:
    // An empty javaHome looks the runtime up as the batch run does.
    // With the installation's folders it also names the batch client found.
    explicit TJavaInfo(QWidget *parent = nullptr, const QString &javaHome = {},
                       const QString &programFolder = {}, const QString &batchDir = {});

private:
    QPlainTextEdit *Memo1;
};

// The runtime vendor's download page, opened by the link of TJavaInfo.
inline constexpr const char *javaDownloadAddress = "https://adoptium.net/";

} // namespace bovalo
