/*
 * Asks for a period or a key date and for the sexes, then gathers the matching animals and hands
 * them to the list window. BitBtn1Click runs the whole path: typed dates, query check, reading and
 * filtering under a progress window, and last the presenter. A failure or a cancel on the way
 * returns early and leaves this dialog open with its input, while a finished list closes it.
 */
#include "printing/tbestandsbericht.h"

#include "common/clock.h"
#include "common/dateedit.h"
#include "common/dates.h"
#include "common/dialogbuttons.h"
#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "printing/printsource.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bovalo
{

namespace
{

// The object name matters beyond styling: BitBtn1Click finds the control to focus by the name that
// checkStockListQuery returns.
DateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new DateEdit(parent);
    picker->setObjectName(name);
    return picker;
}

} // namespace

// The state is held by reference and must outlive the dialog. The openAnimal callback is not
// called here but passed on to the list window.
TBestandsbericht::TBestandsbericht(const AppState &state, OpenAnimal openAnimal, QWidget *parent)
    : QDialog(parent), m_state(state), m_openAnimal(std::move(openAnimal))
{
    setObjectName(QStringLiteral("TBestandsbericht"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Bestandsbericht"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("Bestand im Zeitraum"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    DateTimePicker1 = datePicker(QStringLiteral("DateTimePicker1"), this);
    DateTimePicker2 = datePicker(QStringLiteral("DateTimePicker2"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Bestand am"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    DateTimePicker3 = datePicker(QStringLiteral("DateTimePicker3"), this);
    grid->addWidget(RadioButton1, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("zwischen"), this), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("und"), this), 1, 2);
    grid->addWidget(DateTimePicker2, 1, 3);
    grid->addWidget(RadioButton2, 2, 0, 1, 2);
    grid->addWidget(DateTimePicker3, 2, 2, 1, 2);
    layout->addLayout(grid);
    CheckBox1 = new QCheckBox(QStringLiteral("männliche Tiere"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("weibliche Tiere"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    const OkCancelButtons buttons = okCancelButtons(this);
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    layout->addLayout(buttons.row);

    // Checked before the signals are connected, so no slot runs yet; the call of RadioButton1Click
    // at the end sets the pickers' first enabled state.
    RadioButton1->setChecked(true);
    connect(RadioButton1, &QRadioButton::toggled, this, &TBestandsbericht::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::toggled, this, &TBestandsbericht::RadioButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TBestandsbericht::BitBtn1Click);
    // exec returns after the window has closed. A replacement must also be done with the list when
    // it returns, because BitBtn1Click destroys it right afterwards.
    m_presenter = [](TBestandsliste &list) { list.exec(); };
    FormActivate();
    RadioButton1Click();
}

TBestandsbericht::~TBestandsbericht() = default;

// The pickers start on the same day, so an untouched period passes the check for start and end.
void TBestandsbericht::FormActivate()
{
    const QDate today = Clock::instance().today();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    DateTimePicker3->setDate(today);
}

// Switching the mode toggles both buttons and so runs this twice. That does no harm, as it just
// derives the enabled states from RadioButton1.
void TBestandsbericht::RadioButton1Click()
{
    const bool period = RadioButton1->isChecked();
    DateTimePicker1->setEnabled(period);
    DateTimePicker2->setEnabled(period);
    DateTimePicker3->setEnabled(!period);
}

StockListQuery TBestandsbericht::query() const
{
    // The dates are copied in either mode; periodMode tells the reader of the query which ones
    // count.
    StockListQuery query;
    query.periodMode = RadioButton1->isChecked();
    query.start = DateTimePicker1->date();
    query.end = DateTimePicker2->date();
    query.keyDate = DateTimePicker3->date();
    query.males = CheckBox1->isChecked();
    query.females = CheckBox2->isChecked();
    return query;
}

void TBestandsbericht::BitBtn1Click()
{
    // A typed day the month does not have is named, not replaced by another day.
    for (DateEdit *picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) {
        // The rejected text is taken from a disabled picker too, but reported only for an enabled
        // one, since the other mode's dates do not affect the result.
        const QString rejected = picker->takeRejectedText();
        if (!rejected.isEmpty() && picker->isEnabled()) {
            showError(impossibleDateText(rejected));
            picker->focusWholeDate();
            return;
        }
    }
    const StockListQuery question = query();
    const StockListCheck check = checkStockListQuery(question);
    if (!check.ok()) {
        showError(check.message);
        // If no child has that name, the message alone is shown.
        if (auto *control = findChild<QWidget *>(check.focus))
            focusControl(control);
        return;
    }
    // Declared outside the try block so that the rows outlive the progress window, which is gone
    // before the list or an error message appears.
    QList<StockListRow> rows;
    try {
        // Only rows are gathered: a cancel leaves everything as it was.
        ProgressWindow progress(this, windowTitle(), ProgressWindow::Cancel::Offered);
        // The file is read before selectStockList starts, when the number of records is still
        // unknown. This stage with 0 steps covers the reading; selectStockList then begins it
        // again with the real count.
        beginStage(&progress, stockListProgressText(), 0);
        rows = selectStockList(RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll(),
                               question, &progress);
    } catch (const JobCancelled &) {
        // A cancel needs no message, as the user asked for it.
        return;
    } catch (const IoError &error) {
        showError(error.message());
        return;
    } catch (const ConversionError &error) {
        showError(error.message());
        return;
    }
    {
        // The block ends the list window's life before this dialog is accepted.
        TBestandsliste list(m_state, stockListHeading(question), rows, m_openAnimal, this);
        m_presenter(list);
    }
    accept();
}

} // namespace bovalo
