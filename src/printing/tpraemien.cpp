/*
 * Runs the premium application in two steps: one dialog takes and checks a period and has the
 * candidates computed, the next lets the user adjust them and print the list. The selection window
 * edits its own copy of the candidates, and its handlers write each change into that copy at once
 * through selectedCandidate. The ticks live apart from that, in the model, and alone decide which
 * animals chosenAnimals hands to printing. As sorting moves the model's rows, a row number must go
 * through source() before it indexes the candidates.
 */
#include "printing/tpraemien.h"

#include "common/clock.h"
#include "common/dateedit.h"
#include "common/dialogbuttons.h"
#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "printing/printcommands.h"
#include "printing/printsource.h"
#include "printing/rowsmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace bovalo
{

// ---------------------------------------------------------------------------------------------
// Selection window

TPraemienerstellung::TPraemienerstellung(const AppState &state, QList<PraemienRecord> candidates,
                                         QWidget *parent)
    : QDialog(parent), m_state(state), m_candidates(std::move(candidates))
{
    setObjectName(QStringLiteral("TPraemienerstellung"));
    setWindowTitle(QStringLiteral("Schlacht-/Sonderprämie"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Schlacht-/Sonderprämien"), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_model =
        new RowsModel({QStringLiteral("Ohrmarke"), QStringLiteral("Geburt"), QStringLiteral("Geschlecht"),
                       QStringLiteral("Abgangsart"), QStringLiteral("Abgang")},
                      true, this);
    // Rows and ticks are built in step with m_candidates, because source() later leads from a row
    // back to the position in that list.
    QList<QStringList> rows;
    QList<bool> checked;
    for (const PraemienRecord &candidate : m_candidates) {
        rows.append(premiumListRow(candidate));
        checked.append(candidate.anyPremium);
    }
    m_model->setRows(rows, checked);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setModel(m_model);
    ListView1->header()->setSectionsClickable(true);
    // 110 pixels, or the width the check box and an ear tag need in this font.
    ListView1->setColumnWidth(
        0,
        std::max(110, ListView1->fontMetrics().horizontalAdvance(QStringLiteral("DE 00 000 00000 ")) + 40));
    // The other columns as wide as their longest text or caption ("Schlachtung", a date), at least 80.
    int listWidth = ListView1->columnWidth(0);
    // Each column gets 12 pixels of air but at least 80 in all: contents of 60 give 80, contents
    // of 90 give 102.
    for (int c = 1; c < 5; ++c) {
        ListView1->resizeColumnToContents(c);
        ListView1->setColumnWidth(c, std::max(80, ListView1->columnWidth(c) + 12));
        listWidth += ListView1->columnWidth(c);
    }
    // The list never cuts a column: the window opens wide enough for all of them.
    ListView1->setMinimumWidth(listWidth + 2 * ListView1->frameWidth() +
                               ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            &TPraemienerstellung::ListView1ColumnClick);
    // The view gets its selection model from setModel, so this connection has to come after that
    // call.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TPraemienerstellung::ListView1SelectItem);

    auto *middle = new QHBoxLayout;
    middle->addWidget(ListView1, 3);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panel = new QGridLayout(Panel1);
    CheckBox1 = new QCheckBox(QStringLiteral("Schlachtprämie"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Einmalprämie (Bullen)"), Panel1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("Ochsen 1.AK"), Panel1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox4 = new QCheckBox(QStringLiteral("Ochsen 2.AK"), Panel1);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position in this box plus 1 is the stored category, so the order of the names matters.
    ComboBox1->addItems(categoryNames());
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // These names must run parallel to marketingCodes(), since the position chosen here is looked
    // up there.
    ComboBox2->addItems(marketingNames());
    panel->addWidget(CheckBox1, 0, 0, 1, 2);
    panel->addWidget(CheckBox2, 1, 0, 1, 2);
    panel->addWidget(CheckBox3, 2, 0, 1, 2);
    panel->addWidget(CheckBox4, 3, 0, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("Kategorie:"), Panel1), 4, 0);
    panel->addWidget(ComboBox1, 4, 1);
    panel->addWidget(new QLabel(QStringLiteral("Vermarktungsform:"), Panel1), 5, 0);
    panel->addWidget(ComboBox2, 5, 1);
    panel->setRowStretch(6, 1);
    // Nothing is selected yet; ListView1SelectItem shows the panel with the first animal.
    Panel1->setVisible(false);
    middle->addWidget(Panel1, 2);
    layout->addLayout(middle);
    // The boxes are connected by clicked and activated, which only the user's action emits.
    // Filling the panel with setChecked and setCurrentIndex therefore does not run the handlers
    // and cannot change the record being shown.
    connect(CheckBox1, &QCheckBox::clicked, this, &TPraemienerstellung::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TPraemienerstellung::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TPraemienerstellung::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &TPraemienerstellung::CheckBox3Click);
    connect(ComboBox1, &QComboBox::activated, this, &TPraemienerstellung::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TPraemienerstellung::ComboBox2Change);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(110);
    layout->addWidget(Memo1);

    auto *numberLabel = new QLabel(QStringLiteral("Antragsnummer:"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 1000);
    SpinEdit1->setValue(1);
    const OkCancelButtons buttons = okCancelButtons(this);
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    buttons.row->insertWidget(0, numberLabel);
    buttons.row->insertWidget(1, SpinEdit1);
    layout->addLayout(buttons.row);
    connect(BitBtn1, &QPushButton::clicked, this, &TPraemienerstellung::BitBtn1Click);
    resize(760, 520);
    platform::rememberWindow(this);
}

TPraemienerstellung::~TPraemienerstellung() = default;

// Walks the rows as they are sorted now and returns copies with the user's changes. With
// candidates 2, 0, 1 in the rows and the first and last ticked, the result is 2, 1. Premium flags
// play no part here: a ticked animal without a premium is returned too.
QList<PraemienRecord> TPraemienerstellung::chosenAnimals() const
{
    QList<PraemienRecord> chosen;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->isChecked(r))
            chosen.append(m_candidates.at(m_model->source(r)));
    }
    return chosen;
}

// Points into m_candidates, so a caller's changes are stored directly and the pointer holds only
// while that list is not resized. Without a selection the result is null and *row stays untouched.
// The row given back is the model's row, as setChecked needs it, not the position in m_candidates.
PraemienRecord *TPraemienerstellung::selectedCandidate(int *row)
{
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    if (row)
        *row = selected.first().row();
    return &m_candidates[m_model->source(selected.first().row())];
}

void TPraemienerstellung::ListView1SelectItem()
{
    const PraemienRecord *c = selectedCandidate();
    // When the selection is cleared the panel keeps its last contents; the handlers then find no
    // candidate and change nothing.
    if (!c)
        return;
    Panel1->setVisible(true);
    CheckBox1->setChecked(c->slaughterPremium);
    CheckBox2->setChecked(c->bullPremium);
    CheckBox3->setChecked(c->steerPremium1);
    CheckBox4->setChecked(c->steerPremium2);
    // For any other sex code the bull and steer boxes are locked, though they still show the
    // stored flags.
    const bool male = c->sex == 1;
    CheckBox2->setEnabled(male);
    CheckBox3->setEnabled(male);
    CheckBox4->setEnabled(male);
    // Categories 1 to 5 become positions 0 to 4, so 3 selects position 2; any other value leaves
    // the box without a choice.
    ComboBox1->setCurrentIndex(c->category >= 1 && c->category <= 5 ? c->category - 1 : -1);
    // A code that is not in the list gives -1, which also leaves the box empty.
    ComboBox2->setCurrentIndex(static_cast<int>(marketingCodes().indexOf(c->endKind)));
    Memo1->setPlainText(premiumExplanation(*c));
}

void TPraemienerstellung::ListView1ColumnClick(int column)
{
    m_model->sort(column);
}

// The slaughter premium combines with the others and leaves the category alone. Granting it ticks
// the row, but taking it away does not untick the row, as the animal may be listed for another
// reason.
void TPraemienerstellung::CheckBox1Click()
{
    int row = -1;
    PraemienRecord *c = selectedCandidate(&row);
    if (!c)
        return;
    c->slaughterPremium = CheckBox1->isChecked();
    if (c->slaughterPremium)
        m_model->setChecked(row, true);
}

// The bull premium excludes both steer premiums and brings category 1. An animal with the first
// steer premium and category 2 ends with the bull premium only and category 1. Taking the premium
// away changes just its own flag; category and tick stay.
void TPraemienerstellung::CheckBox2Click()
{
    int row = -1;
    PraemienRecord *c = selectedCandidate(&row);
    if (!c)
        return;
    c->bullPremium = CheckBox2->isChecked();
    if (!c->bullPremium)
        return;
    // The category shown is the one printed.
    ComboBox1->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so ComboBox1Change does not run and the category
    // must be stored here.
    c->category = 1;
    m_model->setChecked(row, true);
    CheckBox3->setChecked(false);
    CheckBox4->setChecked(false);
    // Changing the boxes by code emits no clicked either, so the flags in the record are cleared
    // separately.
    c->steerPremium1 = c->steerPremium2 = false;
}

// Serves both steer boxes and reads both, so it need not know which one was clicked. Either one
// brings category 2 and removes the bull premium; the two do not exclude each other.
void TPraemienerstellung::CheckBox3Click()
{
    int row = -1;
    PraemienRecord *c = selectedCandidate(&row);
    if (!c)
        return;
    c->steerPremium1 = CheckBox3->isChecked();
    c->steerPremium2 = CheckBox4->isChecked();
    if (!c->steerPremium1 && !c->steerPremium2)
        return;
    ComboBox1->setCurrentIndex(1);
    c->category = 2;
    m_model->setChecked(row, true);
    CheckBox2->setChecked(false);
    c->bullPremium = false;
}

// Lets the user override the category a premium has set; position 0 stores category 1.
void TPraemienerstellung::ComboBox1Change(int index)
{
    if (PraemienRecord *c = selectedCandidate(); c && index >= 0)
        c->category = index + 1;
}

// The index is checked against the codes because names and codes come from two separate lists.
void TPraemienerstellung::ComboBox2Change(int index)
{
    if (PraemienRecord *c = selectedCandidate(); c && index >= 0 && index < marketingCodes().size())
        c->endKind = marketingCodes().at(index);
}

void TPraemienerstellung::BitBtn1Click()
{
    const QList<PraemienRecord> chosen = chosenAnimals();
    if (!chosen.isEmpty()) {
        // Stays false when printing throws, so the warning follows only a call that returned true.
        bool printed = false;
        try {
            printed = printPremiumListCommand(m_state, chosen, SpinEdit1->value(), this);
        } catch (const IoError &error) {
            showError(error.message());
        }
        if (printed)
            showWarning(premiumListWarning());
    }
    // Reached on every path: the window also closes when no row is ticked or printing has failed.
    accept();
}

// ---------------------------------------------------------------------------------------------
// Period dialog

TPraemien::TPraemien(const AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TPraemien"));
    setWindowTitle(QStringLiteral("Tierprämien"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zeitraum:"), this));
    DateTimePicker1 = new DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new DateEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    row->addWidget(DateTimePicker1);
    row->addWidget(new QLabel(QStringLiteral("und"), this));
    row->addWidget(DateTimePicker2);
    layout->addLayout(row);
    const OkCancelButtons buttons = okCancelButtons(this);
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(BitBtn1, &QPushButton::clicked, this, &TPraemien::BitBtn1Click);
    // The default blocks until the selection window is closed, so BitBtn1Click can keep that
    // window on the stack.
    m_presenter = [](TPraemienerstellung &window) { window.exec(); };
    FormActivate();
}

TPraemien::~TPraemien() = default;

// Proposes the last 183 days, about half a year, up to today. The constructor calls it, so the
// fields hold a period before the dialog is shown.
void TPraemien::FormActivate()
{
    const QDate today = Clock::instance().today();
    DateTimePicker1->setDate(today.addDays(-183));
    DateTimePicker2->setDate(today);
}

// Any error, or a warning not answered with Ignore, returns with this dialog still open so that
// the period can be corrected. Warnings are asked one by one, and each needs its own Ignore.
void TPraemien::BitBtn1Click()
{
    const QDate start = DateTimePicker1->date();
    const QDate end = DateTimePicker2->date();
    for (const PremiumPeriodIssue &issue : checkPremiumPeriod(start, end, Clock::instance().today())) {
        // The issue names its field by object name, so the names set in the constructor must
        // match; an unknown name only skips the focus.
        QWidget *focus = findChild<QWidget *>(issue.focus);
        if (issue.error) {
            showError(issue.text);
            if (focus)
                focusControl(focus);
            return;
        }
        if (Prompter::instance().ask(Prompter::Kind::Warning, issue.text, Prompter::Buttons::OkIgnore) !=
            Prompter::Button::Ignore) {
            if (focus)
                focusControl(focus);
            return;
        }
    }
    QList<PraemienRecord> candidates;
    try {
        // Lives only inside the try block and is gone before a catch shows its message.
        WaitCursor busy;
        candidates = preparePremiums(m_state, start, end);
    } catch (const IoError &error) {
        showError(error.message());
        return;
    } catch (const ConversionError &error) {
        showError(error.message());
        return;
    }
    {
        // The window receives a copy of the candidates and nothing is read back from it. It opens
        // even when the list is empty.
        TPraemienerstellung window(m_state, candidates, this);
        m_presenter(window);
    }
    accept();
}

} // namespace bovalo
