#include "admin/tlbetriebe.h"

#include "admin/farms.h"
#include "admin/tbetrieb.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "common/text.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QAction>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TLBetriebe::TLBetriebe(AppState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_runFarmDialog([](TBetrieb &dialog) { dialog.exec(); })
{
    setObjectName(QStringLiteral("TLBetriebe"));
    platform::rememberWindow(this);
    setWindowTitle(QStringLiteral("Betriebe"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The columns of a line are made of blanks, so they only line up in a fixed-pitch font.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    ListBox1->setFont(QFontInfo(courier).fixedPitch() ? courier
                                                      : QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox1->setMinimumWidth(ListBox1->fontMetrics().horizontalAdvance(QString(76, QLatin1Char('M'))));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));

    BitBtn1 = button(this, QStringLiteral("Bearbeiten"), "BitBtn1");
    BitBtn2 = button(this, QStringLiteral("Hinzufügen"), "BitBtn2");
    BitBtn3 = button(this, QStringLiteral("Löschen"), "BitBtn3");
    BitBtn4 = button(this, QStringLiteral("OK"), "BitBtn4");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Bearbeiten1 = PopupMenu1->addAction(QStringLiteral("Bearbeiten"));
    Bearbeiten1->setObjectName(QStringLiteral("Bearbeiten1"));
    AlsStandard1 = PopupMenu1->addAction(QStringLiteral("Als Standard"));
    AlsStandard1->setObjectName(QStringLiteral("AlsStandard1"));

    auto *labels = new QGridLayout;
    labels->addWidget(new QLabel(QStringLiteral("Standardbetrieb:"), this), 0, 0);
    labels->addWidget(Label3, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("aktueller Betrieb:"), this), 1, 0);
    labels->addWidget(Label5, 1, 1);
    labels->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);

    // The captions of the list's columns, in its font, so they stand over them.
    auto *captions =
        new QLabel(padRight(QStringLiteral("Name"), 34) + QStringLiteral("Betriebsnummer"), this);
    captions->setObjectName(QStringLiteral("farmListCaptions"));
    captions->setFont(ListBox1->font());
    captions->setIndent(ListBox1->frameWidth() + 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(captions);
    layout->addWidget(ListBox1);
    layout->addLayout(labels);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TLBetriebe::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLBetriebe::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TLBetriebe::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::accept);
    connect(Bearbeiten1, &QAction::triggered, this, &TLBetriebe::BitBtn1Click);
    connect(AlsStandard1, &QAction::triggered, this, &TLBetriebe::AlsStandard1Click);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TLBetriebe::updateButtons);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TLBetriebe::ListBox1DblClick);
    connect(ListBox1, &QWidget::customContextMenuRequested, this, &TLBetriebe::showContextMenu);

    fill();
}

TLBetriebe::~TLBetriebe() = default;

void TLBetriebe::fill(int selectRow)
{
    QList<BetriebRecord> farms;
    try {
        farms = readFarms(m_state.dataFolder());
    } catch (const IoError &e) {
        showError(e.message());
    }
    ListBox1->clear();
    // The line's record number is the item's data, not a column the farmer has to read.
    const QStringList lines = farmListLines(farms);
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(trimRight(line.left(farmListNumberColumn)), ListBox1);
        item->setData(Qt::UserRole, recordNumberOfLine(line));
    }
    if (selectRow >= 0 && selectRow < ListBox1->count())
        ListBox1->setCurrentRow(selectRow);
    Label3->setText(defaultFarmLabel(farms));
    Label5->setText(currentFarmLabel(farms, m_state.folderId));
    updateButtons();
}

int TLBetriebe::selectedRecordNumber() const
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

void TLBetriebe::updateButtons()
{
    const bool selected = !ListBox1->selectedItems().isEmpty();
    BitBtn1->setEnabled(selected);
    BitBtn3->setEnabled(selected && ListBox1->count() > 1);
    Bearbeiten1->setEnabled(selected);
    AlsStandard1->setEnabled(selected);
}

void TLBetriebe::showContextMenu(const QPoint &pos)
{
    if (ListBox1->selectedItems().isEmpty())
        return;
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos));
}

void TLBetriebe::BitBtn1Click()
{
    const int recordNumber = selectedRecordNumber();
    if (recordNumber < 0)
        return;
    BetriebRecord farm;
    try {
        farm = RecordFile<BetriebRecord>(m_state.farmListPath()).read(recordNumber);
    } catch (const IoError &e) {
        showError(e.message());
        return;
    }
    {
        TBetrieb dialog(m_state, this);
        dialog.setupFarm(farm, recordNumber);
        m_runFarmDialog(dialog);
    }
    fill(ListBox1->currentRow());
    // The edited farm may be the current one.
    try {
        refreshCurrentFarm(m_state);
    } catch (const IoError &e) {
        showError(e.message());
        return;
    }
    accept();
}

void TLBetriebe::BitBtn2Click()
{
    {
        TBetrieb dialog(m_state, this);
        dialog.setupNewFarm();
        m_runFarmDialog(dialog);
    }
    fill();
}

void TLBetriebe::BitBtn3Click()
{
    const int recordNumber = selectedRecordNumber();
    if (recordNumber < 0 || ListBox1->count() < 2)
        return;
    if (!askYesNo(QStringLiteral("Wollen Sie diesen Betrieb wirklich löschen ?"), Prompter::Kind::Warning))
        return;
    try {
        deleteFarm(m_state, recordNumber);
    } catch (const IoError &e) {
        showError(e.message());
    }
    fill();
}

void TLBetriebe::AlsStandard1Click()
{
    const int recordNumber = selectedRecordNumber();
    if (recordNumber < 0)
        return;
    try {
        markDefaultFarm(m_state.dataFolder(), recordNumber);
    } catch (const IoError &e) {
        showError(e.message());
        return;
    }
    fill(ListBox1->currentRow());
}

void TLBetriebe::ListBox1DblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    const int row = ListBox1->row(item);
    const int recordNumber = item->data(Qt::UserRole).toInt();
    if (recordNumber < 0)
        return;
    try {
        chooseFarm(m_state, recordNumber);
    } catch (const IoError &e) {
        showError(e.message());
        return;
    }
    fill(row);
    accept();
}

} // namespace bovalo
