/*
 * Builds the dialogs around a connection to the register: the PIN prompt, a paged help on
 * connection problems and a report on the Java runtime. OK closes the prompt only when
 * pinAcceptable passes the typed text, which pin() then hands out. The help keeps its pages in one
 * stack, and its links carry the object name of a page to showPage, which turns to it. The lines
 * about the system come from javaInfoLines and systemLines: the Java dialog calls them itself,
 * while the help shows whatever is handed to setSystemLines.
 */
#include "exchange/connectionaids.h"

#include "common/prompter.h"
#include "common/text.h"
#include "exchange/batchclient.h"
#include "exchange/registerclient.h"
#include "platform/javaruntime.h"
#include "platform/shell.h"
#include "platform/windowmemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

// The parent owns the label. Without a name the object name stays empty, so such a label can later
// be found only by its text, as the help constructor does for its opening line.
QLabel *label(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

// Starts from the label's own font, so the heading grows with the system's setting: at 9 points it
// becomes 15 points, bold.
QLabel *title(const QString &text, QWidget *parent)
{
    QLabel *l = label(text, parent);
    QFont font = l->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    l->setFont(font);
    return l;
}

// A link label that opens a page of the help window.
QLabel *pageLink(const QString &text, const QString &page, const char *name, TVPHilfe *help, QWidget *parent)
{
    // The href is no address but the object name of a page; QLabel passes it unchanged to
    // linkActivated and so to showPage. Only the visible text is escaped, so page must stay a
    // plain name such as VERBINDUNGEN2.
    auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(page, text.toHtmlEscaped()), parent);
    l->setObjectName(QLatin1String(name));
    QObject::connect(l, &QLabel::linkActivated, help, &TVPHilfe::showPage);
    return l;
}

} // namespace

// Length and digits are judged on what delspaces leaves, not on the raw input. At least six digits
// are needed: "900001" passes, "90001" and an empty input do not. There is no upper limit here;
// the input field sets one.
bool pinAcceptable(const QString &typed)
{
    const QString compact = delspaces(typed);
    return compact.size() >= 6 && isDigits(compact);
}

// The farm labels stay empty until setFarm fills them. OK, which Enter also triggers as the
// default button, goes through BitBtn1Click and its check, while Abbrechen rejects at once without
// looking at the input.
TPinabfrage::TPinabfrage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPinabfrage"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Pinabfrage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        label(QStringLiteral("Bitte geben Sie Ihre, für den Zugriff auf die Hit-Datenbank"), this));
    layout->addWidget(label(QStringLiteral("notwendige Pin ein:"), this));
    auto *grid = new QGridLayout;
    Label5 = label(QString(), this, "Label5");
    Label6 = label(QString(), this, "Label6");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The limit counts typed characters, blanks included, so a PIN typed in groups still needs
    // room here.
    Edit1->setMaxLength(30);
    Edit1->setEchoMode(QLineEdit::Password);
    grid->addWidget(label(QStringLiteral("Betrieb:"), this), 0, 0);
    grid->addWidget(Label5, 0, 1);
    grid->addWidget(label(QStringLiteral("Betriebsnummer:"), this), 1, 0);
    grid->addWidget(Label6, 1, 1);
    grid->addWidget(label(QStringLiteral("Pin:"), this), 2, 0);
    grid->addWidget(Edit1, 2, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TPinabfrage::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

void TPinabfrage::setFarm(const QString &name, const QString &number)
{
    Label5->setText(name);
    Label6->setText(number);
}

// Returns the text exactly as typed. The check compacts only a copy, so an accepted PIN can still
// contain the blanks that pinAcceptable ignored, and the caller has to remove them.
QString TPinabfrage::pin() const
{
    return Edit1->text();
}

// A refused PIN leaves the dialog open with its text in place, so the user can correct it;
// accept() is reached only through the check.
void TPinabfrage::BitBtn1Click()
{
    if (pinAcceptable(Edit1->text())) {
        accept();
        return;
    }
    showInfo(QStringLiteral("Die eingegebe PIN ist ungültig !"));
    Edit1->setFocus();
}

// Pages are added first and then fetched again by their position in the stack, so the order of the
// addPage calls must match the numbers given to widget(): INHALT is 0, DFUENETZWERK 1,
// VERBINDUNGEN 2, VERBINDUNGEN2 3 and SYSTEM 4. A page inserted in between shifts all later
// numbers.
TVPHilfe::TVPHilfe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVPHilfe"));
    platform::rememberWindow(this);
    setWindowTitle(QStringLiteral("Verbindungsprobleme"));
    auto *layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(Notebook1);

    // Appends a page to the stack and returns its layout, so that the caller can put links below
    // the paragraphs. The name becomes the target that pageLink and showPage use, so it must be
    // unique among the pages.
    auto addPage = [this](const char *name, const QString &heading, const QStringList &paragraphs) {
        auto *page = new QWidget(Notebook1);
        page->setObjectName(QLatin1String(name));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(title(heading, page));
        for (const QString &paragraph : paragraphs)
            pageLayout->addWidget(label(paragraph, page));
        Notebook1->addWidget(page);
        return pageLayout;
    };

    // Must be the first page added: QStackedWidget makes its first widget the current one, so the
    // help opens on this menu.
    QVBoxLayout *contents =
        addPage("INHALT", QStringLiteral("Verbindungsprobleme"),
                {QStringLiteral("Der Versuch, eine Verbindung zum Internet aufzubauen, scheiterte."),
                 QStringLiteral(
                     "Bovalo benötigt für die Übertragung zur HIT-Datenbank eine Verbindung zu Ihrem "
                     "Internetanbieter, über das DFÜ-Netzwerk oder eine feste Netzwerkverbindung. Prüfen Sie "
                     "bitte die folgenden Punkte:")});
    QWidget *first = Notebook1->widget(0);
    // addPage gives its paragraphs no names, so the opening line is recognised by how its text
    // begins. If the wording above changes, this prefix must change with it, or setAfterFailure
    // finds no label to switch.
    for (QLabel *line : first->findChildren<QLabel *>()) {
        if (line->text().startsWith(QStringLiteral("Der Versuch")))
            m_opening = line;
    }
    if (m_opening)
        m_opening->setObjectName(QStringLiteral("OpeningLine"));
    contents->addWidget(pageLink(QStringLiteral("Das DFÜ-Netzwerk"), QStringLiteral("DFUENETZWERK"),
                                 "LinkDfue", this, first));
    contents->addWidget(pageLink(QStringLiteral("Verbindung"), QStringLiteral("VERBINDUNGEN"),
                                 "LinkVerbindung", this, first));
    contents->addWidget(
        pageLink(QStringLiteral("Systemeinstellungen"), QStringLiteral("SYSTEM"), "LinkSystem", this, first));
    contents->addWidget(
        label(QStringLiteral("Prüfen Sie auch das Netzwerkkabel, das Funknetz (WLAN) und Ihren Router. "
                             "Wenden Sie sich bitte ggf. an Ihren Computerhändler."),
              first));
    // What the program found: the runtime and the form of the batch client.
    m_systemLabel = label(QString(), first);
    m_systemLabel->setObjectName(QStringLiteral("SystemInfo"));
    m_systemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays out of sight until setSystemLines receives at least one line.
    m_systemLabel->hide();
    contents->addWidget(m_systemLabel);
    contents->addStretch();

    // Must come last for a page: the stretch pushes the link to the bottom edge, and anything
    // added afterwards would land below it. VERBINDUNGEN therefore adds its link to the next page
    // first.
    auto back = [this](QVBoxLayout *pageLayout, QWidget *page) {
        pageLayout->addStretch();
        pageLayout->addWidget(pageLink(QStringLiteral("Zurück zum Hauptmenü"), QStringLiteral("INHALT"),
                                       "LinkHauptmenue", this, page));
    };
    QVBoxLayout *dfue = addPage(
        "DFUENETZWERK", QStringLiteral("Das DFÜ-Netzwerk"),
        {QStringLiteral("Ob eine Verbindung ins Netz besteht, zeigt die Netzwerkanzeige Ihres Systems."),
         QStringLiteral(
             "1. Öffnen Sie die Netzwerkeinstellungen Ihres Systems.\n2. Prüfen Sie, ob eine Verbindung "
             "eingerichtet ist.\n3. Ist keine eingerichtet, legen Sie eine neue an.\n4. Wählen Sie die Art "
             "der Verbindung (Kabel, Funknetz, Modem).\n5. Tragen Sie die Angaben Ihres Anbieters ein.\n6. "
             "Speichern Sie die Verbindung.\n7. Starten Sie den Rechner gegebenenfalls neu.")});
    back(dfue, Notebook1->widget(1));
    QVBoxLayout *connection = addPage(
        "VERBINDUNGEN", QStringLiteral("Verbindung"),
        {QStringLiteral(
            "1. Öffnen Sie die Netzwerkeinstellungen.\n2. Wählen Sie \"Neue Verbindung\".\n3. Wählen Sie "
            "das Gerät, über das Sie ins Netz gehen.\n4. Geben Sie der Verbindung den Namen Ihres "
            "Anbieters.\n5. Tragen Sie die Einwahlnummer oder die Zugangsdaten ein.\n6. Schließen Sie "
            "die Einrichtung ab.")});
    QWidget *connectionPage = Notebook1->widget(2);
    connection->addWidget(pageLink(QStringLiteral("Weiter"), QStringLiteral("VERBINDUNGEN2"), "LinkWeiter",
                                   this, connectionPage));
    back(connection, connectionPage);
    QVBoxLayout *connection2 = addPage(
        "VERBINDUNGEN2", QStringLiteral("Verbindung (forts.)"),
        {QStringLiteral(
             "7. Öffnen Sie die Eigenschaften der neuen Verbindung.\n8. Wählen Sie als Servertyp PPP.\n9. "
             "Aktivieren Sie TCP/IP.\n10. Lassen Sie die Adressen automatisch beziehen.\n11. Tragen Sie "
             "Ihren Benutzernamen ein.\n12. Das Passwort können Sie bei jeder Verbindung eingeben."),
         QStringLiteral("Es wird jedoch NICHT empfohlen, das Passwort zu speichern !"),
         QStringLiteral(
             "13. Speichern Sie die Einstellungen.\n14. Stellen Sie die Verbindung einmal her.\n15. Prüfen "
             "Sie mit dem Browser, ob Seiten geladen werden.")});
    QWidget *connection2Page = Notebook1->widget(3);
    connection2->addWidget(pageLink(QStringLiteral("Zurück"), QStringLiteral("VERBINDUNGEN"), "LinkZurueck",
                                    this, connection2Page));
    back(connection2, connection2Page);
    QVBoxLayout *system = addPage(
        "SYSTEM", QStringLiteral("Systemeinstellungen"),
        {QStringLiteral(
            "1. Öffnen Sie die Netzwerkeinstellungen.\n2. Stellen Sie ein, dass die Verbindung "
            "automatisch hergestellt wird, wenn ein Programm sie braucht.\n3. Tragen Sie einen Proxy nur "
            "ein, wenn Ihr Anbieter es verlangt.\n4. Prüfen Sie, ob eine Firewall die Verbindung des "
            "Batch-Clients sperrt.")});
    back(system, Notebook1->widget(4));

    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// An unknown name matches nothing and leaves the current page showing.
void TVPHilfe::showPage(const QString &name)
{
    for (int i = 0; i < Notebook1->count(); ++i) {
        if (Notebook1->widget(i)->objectName() == name)
            Notebook1->setCurrentIndex(i);
    }
}

// The constructor has filled the stack, so there is a current widget to ask for its name.
QString TVPHilfe::currentPage() const
{
    return Notebook1->currentWidget()->objectName();
}

// Changes only the opening line, not the page shown. The constructor starts with the failure text,
// and a text set here remains until the next call, so whoever opens the shared window should set
// it each time.
void TVPHilfe::setAfterFailure(bool failed)
{
    if (m_opening)
        m_opening->setText(
            failed ? QStringLiteral("Der Versuch, eine Verbindung zum Internet aufzubauen, scheiterte.")
                   : QStringLiteral("Hier finden Sie, was Sie prüfen können, wenn die Verbindung "
                                    "zum Register nicht zustande kommt."));
}

// One window without a parent, created on first use. The QPointer turns null when the dialog is
// deleted, so a later call builds a new one instead of returning a dangling reference. Deletion is
// tied to aboutToQuit so that the widget goes while the application object still exists.
TVPHilfe &TVPHilfe::instance()
{
    static QPointer<TVPHilfe> help;
    if (!help) {
        help = new TVPHilfe;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, help.data(), &QObject::deleteLater);
    }
    return *help;
}

// Replaces the earlier lines. With an empty list the label still receives its heading but is
// hidden, so no bare "Ihr System:" appears.
void TVPHilfe::setSystemLines(const QStringList &lines)
{
    m_systemLabel->setText(QStringLiteral("Ihr System:\n") + lines.join(QLatin1Char('\n')));
    m_systemLabel->setVisible(!lines.isEmpty());
}

// Without an existing folder the result is just the two error lines, and describeJava is not
// asked. Otherwise version, folder and launcher come first, followed by at most one error with its
// advice.
QStringList javaInfoLines(const QString &javaHome)
{
    QStringList lines;
    if (javaHome.isEmpty() || !QFileInfo(javaHome).isDir()) {
        return {QStringLiteral("FEHLER: JRE nicht auf Ihrem System vorhanden !"),
                QStringLiteral("-> bitte JRE neu installieren")};
    }
    const platform::JavaRuntime runtime = platform::describeJava(javaHome);
    lines << QStringLiteral("Version: ") + runtime.version;
    lines << QStringLiteral("Java-Ordner: ") + javaHome;
    lines << QStringLiteral("Startprogramm: ") + runtime.launcher;
    // A missing launcher is reported ahead of an old version, since both lead to a new
    // installation and one error is enough.
    if (!runtime.launcherFound) {
        lines
            << QStringLiteral("FEHLER: %1 ist nicht vorhanden !").arg(QFileInfo(runtime.launcher).fileName())
            << QStringLiteral("-> bitte JRE neu installieren");
    } else if (runtime.feature > 0 && runtime.feature < platform::oldestJavaForClient) {
        // Reached only with a feature number above zero and below oldestJavaForClient. A number of
        // 0 therefore raises no complaint about age, and a runtime exactly at the limit passes.
        // The message names the full version string, not the feature number compared.
        lines << QStringLiteral("FEHLER: Java %1 ist zu alt, der Batch-Client braucht Java %2 oder neuer !")
                     .arg(runtime.version)
                     .arg(platform::oldestJavaForClient)
              << QStringLiteral("-> bitte eine aktuelle JRE installieren");
    }
    return lines;
}

QStringList systemLines(const QString &javaHome, const QString &programFolder, const QString &batchDir)
{
    // A given folder takes precedence over the platform's lookup. If the lookup finds nothing
    // either, the empty path goes on to javaInfoLines, which turns it into the error lines.
    const QString home = javaHome.isEmpty() ? platform::javaHome() : javaHome;
    QStringList lines = javaInfoLines(home);
    lines << registerClientHelpLines(programFolder, batchDir);
    lines << findBatchClient(programFolder, batchDir).description();
    return lines;
}

// The report is gathered once, during construction; a runtime installed while the dialog is open
// appears only in a newly created one.
TJavaInfo::TJavaInfo(QWidget *parent, const QString &javaHome, const QString &programFolder,
                     const QString &batchDir)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TJavaInfo"));
    platform::rememberWindow(this);
    setWindowTitle(QStringLiteral("Java-Laufzeitumgebung"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        label(QStringLiteral("Für den Datenaustausch mit der HIT-Datenbank benötigt Bovalo"), this));
    layout->addWidget(
        label(QStringLiteral("die Java-Laufzeitumgebung (JRE), mit der der Batch-Client des"), this));
    layout->addWidget(label(QStringLiteral("Registers ausgeführt wird."), this));
    layout->addWidget(
        label(QStringLiteral("Der Batch-Client des Registers setzt eine Java-Version ab 8 voraus."), this));
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">Download der aktuellen JRE-Version</a>")
                                .arg(QString::fromLatin1(javaDownloadAddress)),
                            this);
    link->setObjectName(QStringLiteral("Label5"));
    // QLabel does not open links by itself unless told to, so the click is passed to the platform.
    connect(link, &QLabel::linkActivated, this,
            [](const QString &address) { platform::openDocument(address); });
    layout->addWidget(link);
    layout->addWidget(label(QStringLiteral("Ihr System:"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Only when both folders are empty is the report limited to Java; one given folder is enough
    // for the lines on the register client and the batch client. Both branches fall back to the
    // platform's Java home when none is given.
    const QStringList lines = programFolder.isEmpty() && batchDir.isEmpty()
                                  ? javaInfoLines(javaHome.isEmpty() ? platform::javaHome() : javaHome)
                                  : systemLines(javaHome, programFolder, batchDir);
    for (const QString &line : lines)
        Memo1->appendPlainText(line);
}

} // namespace bovalo
