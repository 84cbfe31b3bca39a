/*
 * Turns report lines into a paged HTML view and runs it as a modal window. The Erstelle methods
 * each supply a title and a builder to buildAndShow, which runs the builder under a progress
 * window, has loadDocument show the first part and then blocks in showModally. ReportLines keeps
 * the whole document for printing and for the caller, while m_parts serves only the view. Closing
 * the window empties the view and the parts but leaves ReportLines as it is.
 */
#include "reports/tmeldungsliste.h"

#include "common/clock.h"
#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "printing/htmlprinting.h"
#include "printing/printsource.h"
#include "reports/consistency.h"
#include "reports/htmlreport.h"
#include "store/referencelists.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bovalo
{
namespace
{

// Freed memory of a big document stays with the process unless the allocator is told to give
// it back.
void releaseFreeMemory()
{
#if defined(__GLIBC__)
    // This call exists only in glibc; with another C library the function does nothing.
    malloc_trim(0);
#endif
}

} // namespace

// By default m_showModal runs exec(), which returns only once the dialog is finished. buildAndShow
// relies on this blocking for its promise to return after the window was closed.
TMeldungsliste::TMeldungsliste(AppState &state, MainWindowHooks hooks, QWidget *parent)
    : QDialog(parent), m_state(state), m_hooks(std::move(hooks)), m_showModal([](QDialog &d) { d.exec(); })
{
    setObjectName(QStringLiteral("TMeldungsliste"));
    setWindowTitle(QStringLiteral("Meldungen"));
    resize(680, 600);
    platform::rememberWindow(this);

    titleLabel = new QLabel(QStringLiteral("Meldungen"), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = titleLabel->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    // The title sits at the right edge, above the right edge of the document.
    titleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    HTMLViewer1 = new QTextBrowser(this);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    // Without this QTextBrowser would try to load a clicked link as a new document and replace the
    // report. The click still arrives through anchorClicked, which is connected below.
    HTMLViewer1->setOpenLinks(false);
    HTMLViewer1->setOpenExternalLinks(false);
    // Links work; text is not selected.
    HTMLViewer1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The documents name Windows faces; the view shows them with the fonts the system substitutes.
    HTMLViewer1->document()->setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    // Page and text colours are set here instead of coming from the desktop, so a dark theme does
    // not turn the page dark.
    QPalette palette = HTMLViewer1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::LinkVisited, Qt::blue);
    HTMLViewer1->setPalette(palette);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    BitBtn7 = new QPushButton(QStringLiteral("Drucken"), this);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    // OK is the only button that keeps autoDefault, so Qt makes it the default button for the
    // Return key.
    BitBtn7->setAutoDefault(false);

    previousPartButton = new QPushButton(QStringLiteral("< Vorheriger Teil"), this);
    previousPartButton->setObjectName(QStringLiteral("previousPartButton"));
    previousPartButton->setAutoDefault(false);
    nextPartButton = new QPushButton(QStringLiteral("Nächster Teil >"), this);
    nextPartButton->setObjectName(QStringLiteral("nextPartButton"));
    nextPartButton->setAutoDefault(false);
    partLabel = new QLabel(this);
    partLabel->setObjectName(QStringLiteral("partLabel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previousPartButton);
    buttons->addWidget(partLabel);
    buttons->addWidget(nextPartButton);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn7);
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(HTMLViewer1, 1);
    layout->addLayout(buttons);

    connect(HTMLViewer1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { HTMLViewer1HotSpotClick(url.toString()); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn7, &QPushButton::clicked, this, &TMeldungsliste::BitBtn7Click);
    // The neighbouring part number needs no test here or in the next handler, because showPart
    // ignores a number outside the document.
    connect(previousPartButton, &QPushButton::clicked, this, [this] { showPart(m_part - 1); });
    connect(nextPartButton, &QPushButton::clicked, this, [this] { showPart(m_part + 1); });
}

TMeldungsliste::~TMeldungsliste() = default;

QString TMeldungsliste::title() const
{
    return titleLabel->text();
}

// Replaces lines, title and parts together before the first part is shown, since showPart reads
// m_parts. The title label is also what title() reads back, so a later print carries the same
// title.
void TMeldungsliste::loadDocument(const QString &title, const QStringList &lines)
{
    ReportLines = lines;
    setWindowTitle(title);
    titleLabel->setText(title);
    // A view holds a document of some ten thousand rows in a great deal of memory and takes long
    // to lay it out: a big report is shown a part at a time.
    m_parts = html::documentParts(ReportLines, rowsPerPart);
    // A document that fits in one part shows no paging controls at all.
    const bool parted = m_parts.size() > 1;
    previousPartButton->setVisible(parted);
    nextPartButton->setVisible(parted);
    partLabel->setVisible(parted);
    showPart(0);
}

// Parts count from 0 inside and from 1 on the label. With three parts, part 2 reads "Teil 3 von
// 3"; the next button is off because 2 + 1 is not less than 3, and the previous button is on.
void TMeldungsliste::showPart(int part)
{
    if (part < 0 || part >= m_parts.size())
        return;
    m_part = part;
    // Each part replaces the one before it, so the view never lays out more than one part at a
    // time.
    HTMLViewer1->setHtml(html::documentText(m_parts.at(part)));
    partLabel->setText(QStringLiteral("Teil %1 von %2").arg(part + 1).arg(m_parts.size()));
    previousPartButton->setEnabled(part > 0);
    nextPartButton->setEnabled(part + 1 < m_parts.size());
}

void TMeldungsliste::showModally()
{
    m_showModal(*this);
}

// OK, Escape and the window's close button all end here, which makes this the one place to release
// the document. Afterwards partCount() is 0 and the view is blank, so the window needs
// loadDocument before it is shown again.
void TMeldungsliste::done(int result)
{
    // The base call comes first because it hides the window; the user does not see the view being
    // emptied.
    QDialog::done(result);
    // The document's memory goes back to the system once the window is closed; the lines stay for
    // the caller.
    HTMLViewer1->clear();
    m_parts.clear();
    releaseFreeMemory();
}

bool TMeldungsliste::buildAndShow(const QString &title, const std::function<QStringList(Progress *)> &build)
{
    // Cleared before the build, so that after a failure or a cancel reportLines() does not still
    // return the previous report.
    ReportLines.clear();
    QStringList lines;
    // The progress window lives only inside this block. It is destroyed before a handler shows its
    // error and before the report window opens, so the two never stand on the screen together.
    try {
        // The window itself is not shown yet; the dialog stands over the one that opened it.
        ProgressWindow progress(parentWidget() ? parentWidget() : this, title,
                                ProgressWindow::Cancel::Offered);
        // The text is set before the builder runs, because some builders below make no use of the
        // Progress they are given.
        beginStage(&progress, reportProgressText(), 0);
        lines = build(&progress);
    } catch (const JobCancelled &) {
        // A cancel is the user's own wish and brings no message; the two failures below show
        // theirs.
        return false;
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    } catch (const html::ConversionError &error) {
        showError(error.message());
        return false;
    }
    loadDocument(title, lines);
    showModally();
    return true;
}

bool TMeldungsliste::ErstelleMeldungsListe(bool births, bool departures, bool arrivals, bool deaths,
                                           bool slaughters, const QDateTime &from, const QDateTime &to)
{
    MessageReportOptions options;
    options.births = births;
    options.departures = departures;
    options.arrivals = arrivals;
    options.deaths = deaths;
    options.slaughters = slaughters;
    options.from = from;
    options.to = to;
    // The farm heading is only an addition to the report, so an unreadable farm list must not
    // prevent it. A record with neither name nor number leaves options.farm as it was constructed.
    try {
        const BetriebRecord farm = currentFarmRecord(m_state);
        if (!farm.NAME.trimmed().isEmpty() || !farm.BNR15.trimmed().isEmpty())
            options.farm = farmHeaderText(farm).trimmed();
    } catch (const IoError &) {
        options.farm = m_state.farmNumber; // the farm list is unreadable: the number at least
    }
    // Capturing the local options by reference works because buildAndShow calls the builder before
    // it returns. A builder kept for later would need its own copy.
    return buildAndShow(QString::fromUtf8(messageReportTitle), [this, &options](Progress *progress) {
        return messageReport(m_state.files, BreedList::fromEntries(m_state.breeds), options, progress);
    });
}

bool TMeldungsliste::ErstelleGruppenBericht(const QString &groupName)
{
    return buildAndShow(QString::fromUtf8(groupReportTitle),
                        [this, &groupName](Progress *) { return groupReport(m_state.files, groupName); });
}

bool TMeldungsliste::ErstelleOhrmarkenSerienListe()
{
    return buildAndShow(QString::fromUtf8(seriesReportTitle),
                        [this](Progress *) { return seriesReport(m_state.files); });
}

bool TMeldungsliste::ErstelleErsterfassungsListe()
{
    // The breed list is made from the application state inside the builder, so each report uses
    // the breeds as they are at that moment.
    return buildAndShow(QString::fromUtf8(firstRegistrationTitle), [this](Progress *) {
        return firstRegistrationReport(m_state.files, BreedList::fromEntries(m_state.breeds));
    });
}

bool TMeldungsliste::ErstelleAbgleichsbericht()
{
    return buildAndShow(QString::fromUtf8(consistencyReportTitle), [this](Progress *) {
        // The current day is read from the application's Clock when the build runs and passed in
        // as the day of the comparison.
        return consistencyReport(m_state.files, Clock::instance().today());
    });
}

// A link that names no animal is ignored without a message. For an animal link the main window's
// answer decides: on true this window closes and drops its document, on false it stays open and
// says that there is nothing more to show.
void TMeldungsliste::HTMLViewer1HotSpotClick(const QString &href)
{
    const std::optional<QString> earTag = linkedEarTag(href);
    if (!earTag)
        return;
    if (m_hooks.callShowAnimal(*earTag)) {
        accept();
        return;
    }
    showInfo(QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
}

void TMeldungsliste::BitBtn7Click()
{
    // Prints from ReportLines and not from the view, which may hold just one part of the document.
    printHtmlDocument(title(), html::documentText(ReportLines), this);
}

} // namespace bovalo
