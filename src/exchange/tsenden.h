#pragma once

#include "exchange/batchrun.h"
#include "exchange/sendreport.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace bovalo
{

struct AppState;

// "senden und empfangen": one exchange with the register for the current farm. The run starts when
// the window is first shown; the window stays responsive while the client runs and polls its end.
class TSenden : public QDialog
{
    Q_OBJECT

public:
    // Without a process and a monitor the window uses the real client and the system's monitor.
    TSenden(const AppState &state, QWidget *parent = nullptr, BatchProcess *process = nullptr,
            DialUpMonitor *monitor = nullptr);
    ~TSenden() override;

    BatchRun &run() { return *m_run; }

    // What the window opens; tests replace them. askPin answers nullopt on Cancel.
    std::function<std::optional<QString>(const QString &farmName, const QString &farmNumber)> askPin;
    std::function<void(const SendReport &report)> showReport;
    std::function<void()> showConnectionHelp;

    // OK: reconciliation and send report, then the window closes.
    void BitBtn1Click();
    // Cancel: ends the client; nothing is reconciled.
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void startRun();
    void runEnded();
    void hangUpToggled(bool checked);
    void closeWindow(int result);
    void restoreCursor();

    const AppState &m_state;
    std::unique_ptr<BatchProcess> m_ownProcess;
    std::unique_ptr<DialUpMonitor> m_ownMonitor;
    std::unique_ptr<BatchRun> m_run;
    bool m_started = false;
    bool m_mayClose = false;
    bool m_waitCursor = false;

    QLabel *StatusLabel;
    QLabel *Label7;
    QProgressBar *Animate1;
    QCheckBox *HangUpAfterCheckbox;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// "Sendebericht": which messages the register accepted and which it refused, and why.
class TSendebericht : public QDialog
{
    Q_OBJECT

public:
    TSendebericht(const SendReport &report, const AppState &state, QWidget *parent = nullptr);

    // "Protokoll" opens the protocol viewer; tests replace it.
    std::function<void()> showProtocol;
    // "Drucken".
    void BitBtn2Click();

private:
    const AppState &m_state;
    SendReport m_report;
    QListWidget *ListBox1;
    QListWidget *ListBox2;
    QListWidget *waitingList;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
};

// The send command of the main window: the send window for the current farm, modal. The caller
// reloads the farm afterwards.
void HitContact(const AppState &state, QWidget *parent);

} // namespace bovalo
