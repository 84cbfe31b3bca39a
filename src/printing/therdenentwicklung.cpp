/*
 * Shows the herd's development by month as a chart with a table of figures below, and prints the
 * chart or saves it as a PNG. refresh is the centre: it reads the months for the chosen period
 * into m_months and fills chart and table from them. Printing and saving reuse m_months without
 * reading again, so they match what is on screen. A change of either month leads to refresh
 * directly; setPeriod sets both first and then calls it once.
 */
#include "printing/therdenentwicklung.h"

#include "common/clock.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "printing/herdchart.h"
#include "store/appstate.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bovalo
{

HerdChartView::HerdChartView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartView"));
    setMinimumSize(560, 320);
    // Qt fills the background with the palette's Window colour, so this flag and the white set
    // below work only together.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// The chart's data is kept in the widget because Qt may ask for a repaint at any time, for
// instance after a resize. update only requests one; the drawing happens later in paintEvent.
void HerdChartView::setChart(QList<HerdMonth> months, QString title, QString farmText)
{
    m_months = std::move(months);
    m_title = std::move(title);
    m_farmText = std::move(farmText);
    update();
}

void HerdChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Leaves 8 pixels free on each side: at the minimum size of 560 by 320 the chart gets 544 by
    // 304.
    drawHerdChart(painter, QRectF(rect()).adjusted(8, 8, -8, -8), m_months, m_title, m_farmText);
}

// The state is held by reference and read again at each refresh, so it must outlive the dialog.
THerdenentwicklung::THerdenentwicklung(const AppState &state, QWidget *parent)
    : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("THerdenentwicklung"));
    setWindowTitle(QStringLiteral("Bestandsentwicklung"));
    // Fitted into the screen, below the main window's title: a screen of 768 pixels has room for it.
    platform::rememberWindow(this, QSize(860, 620));
    // Kept as a function object so that the path can come from something other than a file dialog.
    // An empty answer means that nothing is to be saved.
    askPngPath = [](QWidget *owner, const QString &suggestion) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Als PNG speichern"), suggestion,
                                            QStringLiteral("PNG-Bild (*.png)"));
    };

    auto monthEdit = [this](const char *name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // The day is hidden but remains part of the edit's date.
        edit->setDisplayFormat(QStringLiteral("MM.yyyy"));
        edit->setCalendarPopup(false);
        return edit;
    };
    fromMonth = monthEdit("fromMonth");
    toMonth = monthEdit("toMonth");
    const QDate today = Clock::instance().today();
    // Starting from the first keeps the month arithmetic clear of short months, where a 31st would
    // be moved to another day.
    const QDate thisMonth(today.year(), today.month(), 1);
    // Eleven months back makes twelve with the current one: in May the period begins with June of
    // the year before. Both dates are set before dateChanged is connected, since refresh needs the
    // chart, the table and the buttons created further down.
    fromMonth->setDate(thisMonth.addMonths(-11));
    toMonth->setDate(thisMonth);

    chartView = new HerdChartView(this);
    figureTable = new QTableWidget(this);
    figureTable->setObjectName(QStringLiteral("figureTable"));
    figureTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figureTable->verticalHeader()->setVisible(false);
    // The months share the width: the figures are read without scrolling sideways.
    figureTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Stretched sections do not shrink below this width. A table of thirteen columns therefore
    // needs 520 pixels before it has to scroll.
    figureTable->horizontalHeader()->setMinimumSectionSize(40);

    printButton = new QPushButton(QStringLiteral("Drucken"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    pngButton = new QPushButton(QStringLiteral("Als PNG speichern"), this);
    pngButton->setObjectName(QStringLiteral("pngButton"));
    closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(printButton, &QPushButton::clicked, this, &THerdenentwicklung::print);
    connect(pngButton, &QPushButton::clicked, this, &THerdenentwicklung::savePng);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(fromMonth, &QDateEdit::dateChanged, this, &THerdenentwicklung::refresh);
    connect(toMonth, &QDateEdit::dateChanged, this, &THerdenentwicklung::refresh);

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Von Monat:"), this));
    period->addWidget(fromMonth);
    period->addSpacing(12);
    period->addWidget(new QLabel(QStringLiteral("bis Monat:"), this));
    period->addWidget(toMonth);
    period->addStretch(1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(chartView);
    splitter->addWidget(figureTable);
    // Extra height is shared three to one in favour of the chart.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(pngButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    // Comes last because it fills the widgets and switches the buttons created above.
    refresh();
}

QString THerdenentwicklung::farmText() const
{
    return QStringLiteral("Betrieb ") + m_state.farmNumber;
}

void THerdenentwicklung::setPeriod(QDate from, QDate to)
{
    // Without the blockers each setDate could start its own refresh, the first one with the new
    // start and the old end. The files would be read up to three times for one change.
    const QSignalBlocker blockFrom(fromMonth);
    const QSignalBlocker blockTo(toMonth);
    fromMonth->setDate(from);
    toMonth->setDate(to);
    refresh();
}

void THerdenentwicklung::refresh()
{
    // Emptied first, so that after a failed read no earlier figures remain: chart and table are
    // then filled from an empty list and the buttons go grey.
    m_months.clear();
    try {
        m_months = herdByMonth(m_state.files, fromMonth->date(), toMonth->date());
    } catch (const IoError &error) {
        showError(error.message());
    }
    chartView->setChart(m_months, herdChartTitle(m_months), farmText());
    const QStringList lines = herdTableLines(m_months);
    // The first line holds the column captions. herdTableLines has to return it even for no
    // months, because first needs a list that is not empty.
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    // clear removes the cells and captions but keeps the dimensions. The column count must be set
    // before the labels, which go only to existing columns.
    figureTable->clear();
    figureTable->setColumnCount(static_cast<int>(header.size()));
    figureTable->setHorizontalHeaderLabels(header);
    figureTable->setRowCount(static_cast<int>(lines.size() - 1));
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList cells = lines.at(row).split(QLatin1Char('\t'));
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // Column 0 keeps the default alignment; the figures line up on the right.
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figureTable->setItem(row - 1, column, item);
        }
    }
    // print and savePng do not test for an empty list themselves; the disabled buttons keep the
    // user from starting them without months.
    const bool drawable = !m_months.isEmpty();
    printButton->setEnabled(drawable);
    pngButton->setEnabled(drawable);
}

void THerdenentwicklung::print()
{
    const QString title = herdChartTitle(m_months);
    PrintSeam::instance().print(herdChartRequest(title), herdChartRenderer(m_months, title, farmText()),
                                this);
}

void THerdenentwicklung::savePng()
{
    const QString title = herdChartTitle(m_months);
    // The chart's title serves as the suggested file name.
    const QString path = askPngPath(this, title + QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    try {
        writeHerdChartPng(path, m_months, title, farmText());
    } catch (const IoError &error) {
        showError(error.message());
    }
}

} // namespace bovalo
