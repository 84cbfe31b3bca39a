#include "entry/trebooking.h"

#include "common/dateedit.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycommands.h"
#include "entry/groups.h"
#include "entry/listentry.h"
#include "entry/movements.h"
#include "entry/rebooking.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>

namespace bovalo
{
namespace
{

// The farm list; a missing file holds no farms.
QList<BetriebRecord> readFarmList(const AppState &state)
{
    if (!QFileInfo::exists(state.farmListPath()))
        return {};
    try {
        return RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    } catch (const IoError &error) {
        showError(error.message());
        return {};
    }
}

void fillTargets(QComboBox *box, const QList<BetriebRecord> &farms, int currentFolderId)
{
    for (const TargetFarm &target : targetFarms(farms, currentFolderId))
        box->addItem(target.text, target.recordNumber);
    box->setCurrentIndex(-1);
}

void selectTargetIn(QComboBox *box, int recordNumber)
{
    const int index = box->findData(recordNumber);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// The target farm of the chosen item; nullptr when none is chosen.
const BetriebRecord *chosenTarget(const QComboBox *box, const QList<BetriebRecord> &farms)
{
    if (box->currentIndex() < 0)
        return nullptr;
    bool ok = false;
    const int number = box->currentData().toInt(&ok);
    return ok && number >= 0 && number < farms.size() ? &farms[number] : nullptr;
}

QListWidget *checkList(QWidget *parent, const QStringList &loms, bool checked)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("CheckListBox1"));
    for (const QString &lom : loms) {
        auto *item = new QListWidgetItem(lomdisplay(lom, "DE", true), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    return list;
}

void selectItem(QListWidget *list, int row)
{
    list->setCurrentRow(row);
    list->setFocus();
}

} // namespace

TUmbuchung::TUmbuchung(const AppState &state, const QString &selectedStockLom, QWidget *parent)
    : EntryDialog(QStringLiteral("Umbuchung"), QStringLiteral("Umbuchung"), parent), m_state(state),
      m_selectedStockLom(selectedStockLom)
{
    setObjectName(QStringLiteral("TUmbuchung"));
    MaskEdit1 = entryLineEdit(this, "MaskEdit1");
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    ComboBox1 = entryComboBox(this, "ComboBox1", {});
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("OK"));
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("Abbrechen"));
    addRow(QStringLiteral("Ohrmarkennummer:"), MaskEdit1);
    addRow(QStringLiteral("Datum:"), DateTimePicker1);
    addRow(QStringLiteral("Zielbetrieb:"), ComboBox1);
    addButtons(BitBtn2, BitBtn1);

    m_farms = readFarmList(state);
    fillTargets(ComboBox1, m_farms, state.folderId);

    onExit(MaskEdit1, [this] { showLomDisplay(MaskEdit1); });
    connect(BitBtn2, &QPushButton::clicked, this, &TUmbuchung::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TUmbuchung::selectTarget(int recordNumber)
{
    selectTargetIn(ComboBox1, recordNumber);
}

void TUmbuchung::FormActivate()
{
    DateTimePicker1->setDate(todayDate());
    MaskEdit1->setFocus();
    if (!m_selectedStockLom.isEmpty()) {
        MaskEdit1->setText(lomdisplay(m_selectedStockLom, "DE", true));
        MaskEdit1->setEnabled(false);
        DateTimePicker1->setFocus();
    }
}

void TUmbuchung::BitBtn2Click()
{
    // The dialog holds no lock while it is open; OK takes it for its checks and writes.
    runAsWriter(m_state, [&] {
        const EntryAsk ask = prompterAsk();
        CheckRun run(ask);
        if (!checkLom(run, MaskEdit1->text(), EntryControl::Lom) ||
            !checkDate(run, DateTimePicker1->date(), EntryControl::Date)) {
            passed(run.result());
            return;
        }
        const BetriebRecord *target = chosenTarget(ComboBox1, m_farms);
        if (!target) {
            run.error(noTargetFarmText(), EntryControl::TargetFarm, Prompter::Buttons::Ok, 3);
            passed(run.result());
            return;
        }
        if (const QString failure = backupBeforeRebooking(m_state.files, *target); !failure.isEmpty()) {
            showError(failure);
            return;
        }
        const QString failure = rebook(m_state.files, *target, MaskEdit1->text(), DateTimePicker1->date());
        if (!failure.isEmpty()) {
            showError(failure);
            return;
        }
        accept();
    });
}

QWidget *TUmbuchung::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Lom, MaskEdit1},
                             {EntryControl::Date, DateTimePicker1},
                             {EntryControl::TargetFarm, ComboBox1}});
}

TGruppenUmbuchung::TGruppenUmbuchung(const AppState &state, const QStringList &loms, bool checked,
                                     QWidget *parent)
    : EntryDialog(QStringLiteral("Umbuchung"), QStringLiteral("Umbuchung"), parent), m_state(state)
{
    setObjectName(QStringLiteral("TGruppenUmbuchung"));
    allowResizing();
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    CheckListBox1 = checkList(this, loms, checked);
    ComboBox1 = entryComboBox(this, "ComboBox1", {});
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    addRow(QStringLiteral("Datum:"), DateTimePicker1);
    addRow(QStringLiteral("Tiere:"), CheckListBox1);
    addRow(QStringLiteral("Zielbetrieb:"), ComboBox1);
    addButtons(BitBtn1, BitBtn2);

    m_farms = readFarmList(state);
    fillTargets(ComboBox1, m_farms, state.folderId);
    DateTimePicker1->setDate(todayDate());

    connect(BitBtn1, &QPushButton::clicked, this, &TGruppenUmbuchung::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TGruppenUmbuchung::selectTarget(int recordNumber)
{
    selectTargetIn(ComboBox1, recordNumber);
}

void TGruppenUmbuchung::FormActivate()
{
    DateTimePicker1->setDate(todayDate());
}

void TGruppenUmbuchung::BitBtn1Click()
{
    // The dialog holds no lock while it is open; OK takes it for its checks and writes.
    runAsWriter(m_state, [&] {
        const EntryAsk ask = prompterAsk();
        bool close = false;
        bool backedUp = false;
        for (int row = 0; row < CheckListBox1->count(); ++row) {
            QListWidgetItem *item = CheckListBox1->item(row);
            if (item->checkState() != Qt::Checked)
                continue;
            CheckRun run(ask);
            if (!checkLom(run, item->text(), EntryControl::Lom)) {
                selectItem(CheckListBox1, row);
                continue;
            }
            if (!checkDate(run, DateTimePicker1->date(), EntryControl::Date))
                continue;
            const BetriebRecord *target = chosenTarget(ComboBox1, m_farms);
            if (!target) {
                run.error(noTargetFarmText(), EntryControl::TargetFarm, Prompter::Buttons::Ok, 3);
                passed(run.result());
                close = false;
                break;
            }
            if (!std::exchange(backedUp, true)) {
                if (const QString failure = backupBeforeRebooking(m_state.files, *target);
                    !failure.isEmpty()) {
                    showError(failure);
                    close = false;
                    break;
                }
            }
            const QString failure = rebook(m_state.files, *target, item->text(), DateTimePicker1->date());
            if (!failure.isEmpty()) {
                // A farm that cannot be written stops the run; the animals done so far stay rebooked.
                showError(failure);
                selectItem(CheckListBox1, row);
                close = false;
                break;
            }
            ++m_written;
            close = true;
        }
        if (close)
            accept();
    });
}

QWidget *TGruppenUmbuchung::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Date, DateTimePicker1}, {EntryControl::TargetFarm, ComboBox1}});
}

Tgruppenabgang::Tgruppenabgang(const AppState &state, const QStringList &loms, QWidget *parent)
    : EntryDialog(QStringLiteral("Abgangsmeldung"), QStringLiteral("Abgangsmeldung"), parent), m_state(state)
{
    setObjectName(QStringLiteral("Tgruppenabgang"));
    allowResizing();
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    CheckListBox1 = checkList(this, loms, true);
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    addRow(QStringLiteral("Datum:"), DateTimePicker1);
    addRow(QStringLiteral("Tiere:"), CheckListBox1);
    addButtons(BitBtn1, BitBtn2);
    DateTimePicker1->setDate(todayDate());

    connect(BitBtn1, &QPushButton::clicked, this, &Tgruppenabgang::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tgruppenabgang::FormActivate()
{
    DateTimePicker1->setDate(todayDate());
    for (int row = 0; row < CheckListBox1->count(); ++row)
        CheckListBox1->item(row)->setCheckState(Qt::Checked);
}

void Tgruppenabgang::BitBtn1Click()
{
    // The dialog holds no lock while it is open; OK takes it for its checks and writes.
    runAsWriter(m_state, [&] {
        EntryData data;
        try {
            data = EntryData::load(m_state.files);
        } catch (const IoError &error) {
            showError(error.message());
            return;
        }
        const EntryAsk ask = prompterAsk();
        const QDate date = DateTimePicker1->date();
        QList<int> rows;
        QStringList loms;
        for (int row = 0; row < CheckListBox1->count(); ++row) {
            if (CheckListBox1->item(row)->checkState() == Qt::Checked) {
                rows.append(row);
                loms.append(CheckListBox1->item(row)->text());
            }
        }
        // Animals whose departure an earlier OK wrote before it stopped, and repeated entries, are done.
        const QList<bool> needed = groupDeparturesNeeded(loms, date, data.departures);
        for (qsizetype n = 0; n < rows.size(); ++n) {
            if (!needed.at(n))
                continue;
            const int row = rows.at(n);
            QListWidgetItem *item = CheckListBox1->item(row);
            if (const CheckFailure failure = groupDepartureCheck(item->text(), date, data, ask)) {
                selectItem(CheckListBox1, row);
                if (failure->focus == EntryControl::Date)
                    focusControl(DateTimePicker1);
                return;
            }
            try {
                writeDepartures(m_state.files, {item->text()}, date);
            } catch (const IoError &error) {
                showError(error.message());
                selectItem(CheckListBox1, row);
                return;
            }
            ++m_written;
        }
        accept();
    });
}

QWidget *Tgruppenabgang::control(EntryControl which) const
{
    if (which == EntryControl::Date)
        return DateTimePicker1;
    return CheckListBox1;
}

TTiergruppe::TTiergruppe(const AppState &state, QWidget *parent)
    : EntryDialog(QStringLiteral("Tiergruppe"), QStringLiteral("Tiergruppe"), parent), m_state(state)
{
    setObjectName(QStringLiteral("TTiergruppe"));
    auto *text = new QLabel(
        QStringLiteral("Sie haben die Möglichkeit, die eingegebenen Zugänge in einer Tiergruppe\n"
                       "zusammenzufassen. Dies ermöglicht die gesammelte Erstellung von Meldungen für\n"
                       "die Tiere dieser Gruppe (i.d.R. deren Abgang)."),
        this);
    text->setObjectName(QStringLiteral("explanationLabel"));
    addWide(text);
    CheckBox1 = new QCheckBox(QStringLiteral("Tiere in der Gruppe"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(CheckBox1);
    ComboBox1 = entryComboBox(this, "ComboBox1", {});
    ComboBox1->setEditable(true);
    ComboBox1->lineEdit()->setMaxLength(20);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    rowLayout->addWidget(ComboBox1, 1);
    rowLayout->addWidget(new QLabel(QStringLiteral("speichern"), row));
    addWide(row);
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    addButtons(BitBtn1, nullptr);

    connect(CheckBox1, &QCheckBox::toggled, this, &TTiergruppe::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TTiergruppe::BitBtn1Click);
}

void TTiergruppe::FormActivate()
{
    try {
        ComboBox1->addItems(
            groupNames(RecordFile<GruppeRecord>(m_state.files.path(FarmFile::Gruppen14)).readAll()));
    } catch (const IoError &error) {
        showError(error.message());
    }
    ComboBox1->setEditText(QStringLiteral("Zugänge ") + todayText());
}

bool TTiergruppe::keepInGroup() const
{
    return CheckBox1->isChecked();
}

QString TTiergruppe::groupName() const
{
    return ComboBox1->currentText();
}

void TTiergruppe::CheckBox1Click()
{
    ComboBox1->setEnabled(CheckBox1->isChecked());
}

void TTiergruppe::BitBtn1Click()
{
    if (CheckBox1->isChecked() && delspaces(ComboBox1->currentText()).isEmpty()) {
        showError(QStringLiteral("Sie haben keine Gruppe gewählt !"));
        return;
    }
    accept();
}

void offerArrivalGroup(const AppState &state, const QStringList &loms, QWidget *parent)
{
    TTiergruppe dialog(state, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.keepInGroup())
        return;
    try {
        addToGroup(state.files, dialog.groupName(), loms);
    } catch (const IoError &error) {
        showError(error.message());
    }
}

} // namespace bovalo
