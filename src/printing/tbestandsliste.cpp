/*
 * Shows the rows of the stock report in a sortable table and offers to print them or to open one
 * animal. The rows are handed to a RowsModel once, in the constructor. A click on a column header
 * sorts that model in place, so the double click and the printing both work on the order seen on
 * screen.
 */
#include "printing/tbestandsliste.h"

#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "printing/printcommands.h"
#include "printing/rowsmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace bovalo
{

// The state is kept by reference for printing and must outlive the window. An empty openAnimal is
// allowed: a double click then ends in the message that there is no further data.
TBestandsliste::TBestandsliste(const AppState &state, const QString &heading, const QList<StockListRow> &rows,
                               OpenAnimal openAnimal, QWidget *parent)
    : QDialog(parent), m_state(state), m_openAnimal(std::move(openAnimal))
{
    setObjectName(QStringLiteral("TBestandsliste"));
    setWindowTitle(QStringLiteral("Bestandsbericht"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Bestand"), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSize(24);
    title->setFont(titleFont);
    layout->addWidget(title);
    Label1 = new QLabel(heading, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    m_model = new RowsModel(stockListCaptions(), false, this);
    m_model->setRows(rows);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // Lets the tree view take one row's height for all rows instead of measuring each, which
    // counts with a large herd.
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setModel(m_model);
    // The header sends sectionClicked only while its sections are clickable, and the sorting hangs
    // on that signal.
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->header()->setStretchLastSection(false);
    // 108 pixels a column, or the width an ear tag needs in this font.
    const int columnWidth =
        std::max(108, ListView1->fontMetrics().horizontalAdvance(QStringLiteral("DE 00 000 00000 ")) + 12);
    // Five is the number of captions in stockListCaptions; a further column there needs this count
    // and the minimum width below changed as well.
    for (int c = 0; c < 5; ++c)
        ListView1->setColumnWidth(c, columnWidth);
    // If the sample ear tag measures 100 pixels, a column gets 112 and the view at least 590. At
    // 90 the floor of 108 applies, which makes 570.
    ListView1->setMinimumWidth(5 * columnWidth + 30);
    // An empty list says so in a line of its own above the empty columns.
    emptyLabel = new QLabel(stockListEmptyText(), this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setVisible(rows.isEmpty());
    layout->addWidget(emptyLabel);
    layout->addWidget(ListView1);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TBestandsliste::ListView1ColumnClick);
    connect(ListView1, &QTreeView::doubleClicked, this, &TBestandsliste::ListView1DblClick);

    auto *buttons = new QHBoxLayout;
    BitBtn7 = new QPushButton(QStringLiteral("Drucken"), this);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    // An auto-default button takes over the Enter key when it has the focus. Without this, Enter
    // could print instead of closing the window.
    BitBtn7->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn7);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    connect(BitBtn7, &QPushButton::clicked, this, &TBestandsliste::BitBtn7Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    resize(620, 480);
    platform::rememberWindow(this);
}

TBestandsliste::~TBestandsliste() = default;

void TBestandsliste::ListView1ColumnClick(int column)
{
    WaitCursor busy; // the whole herd of a big farm takes a moment to sort
    // The model receives the sort directly, so its rows are reordered and no proxy has to
    // translate row numbers.
    m_model->sort(column);
}

void TBestandsliste::ListView1DblClick()
{
    // Works on the selection, not on the cell that was clicked. Single selection of whole rows
    // means at most one entry here.
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QString earTag = m_model->row(selected.first().row()).value(0);
    // The callback is tested first because calling an empty std::function throws. When the animal
    // was opened, this window closes, and with the default presenter the question dialog behind it
    // then closes too.
    if (m_openAnimal && m_openAnimal(earTag)) {
        accept();
        return;
    }
    showInfo(QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
}

void TBestandsliste::BitBtn7Click()
{
    try {
        // The printout takes its heading from the label and its rows from shownRows, so it follows
        // the last sort. An IoError is shown and the window stays open.
        printStockListCommand(m_state, Label1->text(), shownRows(), this);
    } catch (const IoError &error) {
        showError(error.message());
    }
}

QList<StockListRow> TBestandsliste::shownRows() const
{
    return m_model->rows();
}

} // namespace bovalo
