#pragma once

#include "reports/htmlreport.h"
#include "reports/mainwindowhooks.h"
#include "reports/reportdocuments.h"
#include "store/appstate.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace bovalo
{

class Progress;

// The report window: one HTML document at a time with "OK" and "Drucken". Each Erstelle... builds
// its report into ReportLines, loads it into the view and shows the window modally. A click on an
// animal link asks the main window to show the animal; the window then closes.
class TMeldungsliste : public QDialog
{
    Q_OBJECT

public:
    TMeldungsliste(AppState &state, MainWindowHooks hooks, QWidget *parent = nullptr);
    ~TMeldungsliste() override;

    // Each returns false when the report could not be built (the error was shown; the window is not
    // shown), else true after the window was closed.
    bool ErstelleMeldungsListe(bool births, bool departures, bool arrivals, bool deaths, bool slaughters,
                               const QDateTime &from, const QDateTime &to);
    bool ErstelleGruppenBericht(const QString &groupName);
    bool ErstelleOhrmarkenSerienListe();
    bool ErstelleErsterfassungsListe();
    // The farm's messages set against the register's copies (consistency.h).
    bool ErstelleAbgleichsbericht();

    void HTMLViewer1HotSpotClick(const QString &href);
    void BitBtn7Click();

    const QStringList &reportLines() const { return ReportLines; }
    QString title() const;

    // How the window shows itself modally; tests replace it to look at the window while it is open.
    using ShowModal = std::function<void(QDialog &)>;
    void setShowModal(ShowModal show) { m_showModal = std::move(show); }

    QTextBrowser *HTMLViewer1 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *okButton = nullptr;
    QLabel *titleLabel = nullptr;
    // A big document is shown a part at a time ("Teil 2 von 12"); printing gives the whole.
    QLabel *partLabel = nullptr;
    QPushButton *previousPartButton = nullptr;
    QPushButton *nextPartButton = nullptr;

    // The rows of a document shown at once; a bigger one is shown in parts of as many rows.
    static constexpr int rowsPerPart = html::rowsShownAtOnce;
    int partCount() const { return static_cast<int>(m_parts.size()); }
    int shownPart() const { return m_part; }
    void showPart(int part);

protected:
    AppState &m_state;
    MainWindowHooks m_hooks;
    QStringList ReportLines;

    // Puts the title on the window and the lines into the view.
    void loadDocument(const QString &title, const QStringList &lines);
    // Runs build under a progress dialog that offers "Abbrechen" (a report changes nothing); shows
    // its failure and returns false, returns false on a cancel, or loads its lines and shows the
    // window.
    bool buildAndShow(const QString &title, const std::function<QStringList(Progress *)> &build);
    void showModally();
    void done(int result) override;

private:
    ShowModal m_showModal;
    QList<QStringList> m_parts;
    int m_part = 0;
};

} // namespace bovalo
