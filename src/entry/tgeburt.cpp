#include "entry/tgeburt.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "eartag/lomcoder.h"
#include "entry/lockedwrite.h"
#include "entry/stocklookup.h"
#include "platform/paths.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"
#include "store/recordfile.h"
#include "store/referencelists.h"
#include "store/valuetexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

int s_lastLoadedBreed = 0;

QString namenPath(const AppState &state)
{
    return platform::findPathIgnoringCase(state.appFolder, QStringLiteral("namen.dat"));
}

} // namespace

TNameWahl::TNameWahl(const QString &path, int nameMode, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNameWahl"));
    platform::rememberWindow(this);
    setWindowTitle(QStringLiteral("Name wählen"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn1->setEnabled(false);
    BitBtn1->setDefault(true);
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TNameWahl::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TNameWahl::BitBtn2Click);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (const NamenRecord &name : loadNames(path, nameMode)) {
            auto *item = new QListWidgetItem(name.name, ListBox1);
            item->setData(Qt::UserRole, name.nameNumber);
        }
    } catch (const IoError &error) {
        QApplication::restoreOverrideCursor();
        showError(error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

QString TNameWahl::chosenName() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

int TNameWahl::chosenNumber() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void TNameWahl::ListBox1Click()
{
    BitBtn1->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TNameWahl::BitBtn2Click()
{
    reject();
}

void TNameWahl::done(int result)
{
    if (result != QDialog::Accepted)
        ListBox1->clearSelection();
    QDialog::done(result);
}

TGeburt::TGeburt(const AppState &state, const QString &selectedStockLom, QWidget *parent)
    : EntryDialog(QStringLiteral("Geburt"), QStringLiteral("Geburtsmeldung"), parent), m_state(state),
      m_selectedStockLom(selectedStockLom)
{
    setObjectName(QStringLiteral("TGeburt"));
    MaskEdit1 = entryLineEdit(this, "MaskEdit1");
    MaskEdit2 = entryLineEdit(this, "MaskEdit2");
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    ComboBox1 = entryComboBox(this, "ComboBox1", {});
    ComboBox2 = entryComboBox(this, "ComboBox2", valuetext::sexChoices());
    ComboBox3 = entryComboBox(this, "ComboBox3", valuetext::multipleBirthChoices());
    Edit1 = entryLineEdit(this, "Edit1");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    ComboBox4 = entryComboBox(this, "ComboBox4", valuetext::calvingChoices());
    ComboBox5 = entryComboBox(this, "ComboBox5", valuetext::calfWhereaboutsChoices());
    ComboBox6 = entryComboBox(this, "ComboBox6", valuetext::embryoTransferChoices());
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    m_nextCalf = entryButton(this, "nextCalfButton", QStringLiteral("Weiteres Kalb"));
    m_nextCalf->setToolTip(
        QStringLiteral("Dieses Kalb speichern und ein weiteres Kalb derselben Geburt erfassen"));

    auto *nameRow = new QWidget(this);
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(Edit1);
    nameLayout->addWidget(SpeedButton1);

    addRow(QStringLiteral("Ohrmarkennummer des Kalbes:"), MaskEdit1);
    addRow(QStringLiteral("Ohrmarkennummer der Mutter:"), MaskEdit2);
    addRow(QStringLiteral("Geburtsdatum:"), DateTimePicker1);
    addRow(QStringLiteral("Rasse des Kalbes:"), ComboBox1);
    addRow(QStringLiteral("Geschlecht:"), ComboBox2);
    addRow(QStringLiteral("Einling/Mehrling:"), ComboBox3);
    addRow(QStringLiteral("Name:"), nameRow);
    addSubheading(QStringLiteral("freiwillige Angaben:"));
    addRow(QStringLiteral("Geburtsverlauf:"), ComboBox4);
    addRow(QStringLiteral("Verbleib des Kalbes:"), ComboBox5);
    addRow(QStringLiteral("Kalb aus Embryotransfer:"), ComboBox6);
    addButtons(BitBtn1, BitBtn2, m_nextCalf);

    onExit(MaskEdit1, [this] { showLomDisplay(MaskEdit1); });
    onExit(MaskEdit2, [this] { showLomDisplay(MaskEdit2); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { m_nameNumber = 0; });
    connect(SpeedButton1, &QToolButton::clicked, this, &TGeburt::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TGeburt::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nextCalf, &QPushButton::clicked, this, &TGeburt::nextCalfClick);
}

TGeburt::~TGeburt() = default;

int TGeburt::lastLoadedBreed()
{
    return s_lastLoadedBreed;
}

void TGeburt::resetLastLoadedBreed()
{
    s_lastLoadedBreed = 0;
}

void TGeburt::fillBreeds()
{
    ComboBox1->clear();
    const QString selected = BreedList::fromEntries(m_state.breeds).breedName(s_lastLoadedBreed);
    for (int code = 1; code <= BreedList::entryCount && code <= m_state.breeds.size(); ++code) {
        if (!m_state.breeds[code - 1].isEmpty())
            ComboBox1->addItem(m_state.breeds[code - 1]);
    }
    ComboBox1->setCurrentIndex(selected.isEmpty() ? -1 : ComboBox1->findText(selected));
}

bool TGeburt::motherOnFarm(const QString &lom) const
{
    // An animal that left the farm, or a male, is no mother of a calf born here today; an
    // unreadable stock register pre-fills nothing and is reported by the checks.
    try {
        return isFemaleOnFarm(RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll(),
                              lom, todayDate());
    } catch (const IoError &) {
        return false;
    }
}

void TGeburt::FormActivate()
{
    if (m_state.nameMode == 0) {
        Edit1->setEnabled(false);
        SpeedButton1->setEnabled(false);
    } else if (m_state.nameMode == 2 || m_state.nameMode == 3) {
        Edit1->setEnabled(false);
    }
    if (m_loaded || editing()) {
        if (editing())
            m_originalLom = MaskEdit1->text();
    } else {
        DateTimePicker1->setDate(todayDate());
        ComboBox3->setCurrentIndex(0);
        ComboBox4->setCurrentIndex(0);
        ComboBox5->setCurrentIndex(0);
        ComboBox6->setCurrentIndex(0);
        const QString mother = lomdisplay(m_selectedStockLom, "DE", true);
        if (mother.startsWith(QStringLiteral("DE")) && motherOnFarm(m_selectedStockLom)) {
            MaskEdit2->setText(mother);
            MaskEdit2->setEnabled(false);
        }
    }
    if (!m_loaded)
        fillBreeds();
    MaskEdit1->setFocus();
}

void TGeburt::geburtladen(const GeburtRecord &record, int index)
{
    m_loaded = true;
    m_editIndex = index < 0 ? -1 : index;
    m_edited = index < 0 ? RecordIdentity() : identityOf(record, index);
    showRefusal(record.status, record.errorText);
    // A stored or imported birth is one calf: its siblings are messages of their own.
    m_nextCalf->hide();
    const BirthInput input = birthInputFromRecord(record, index, m_state.breeds);
    MaskEdit1->setText(input.lom);
    MaskEdit2->setText(input.motherLom);
    if (input.date.isValid())
        DateTimePicker1->setDate(input.date);
    else
        showError(birthDateMissingText());
    bool numeric = false;
    const int breed = record.RASSE.trimmed().toInt(&numeric);
    s_lastLoadedBreed = numeric ? breed : 0;
    ComboBox2->setCurrentIndex(input.sex >= 0 && input.sex < 2 ? input.sex : -1);
    ComboBox3->setCurrentIndex(input.multiple);
    ComboBox4->setCurrentIndex(input.course);
    ComboBox5->setCurrentIndex(input.whereabouts);
    ComboBox6->setCurrentIndex(input.embryoTransfer);
    Edit1->setText(input.name);
    m_nameNumber = input.nameNumber;
    fillBreeds();
    if (editing())
        m_originalLom = MaskEdit1->text();
}

BirthInput TGeburt::input() const
{
    BirthInput input;
    input.lom = MaskEdit1->text();
    input.motherLom = MaskEdit2->text();
    input.date = DateTimePicker1->date();
    input.breed = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    input.sex = ComboBox2->currentIndex();
    input.multiple = qMax(0, ComboBox3->currentIndex());
    input.course = qMax(0, ComboBox4->currentIndex());
    input.whereabouts = qMax(0, ComboBox5->currentIndex());
    input.embryoTransfer = qMax(0, ComboBox6->currentIndex());
    input.name = Edit1->text();
    input.nameNumber = m_nameNumber;
    input.editIndex = m_editIndex;
    input.originalLom = m_originalLom;
    return input;
}

bool TGeburt::geburtpruefen()
{
    try {
        return passed(bovalo::geburtpruefen(input(), EntryData::load(m_state.files), prompterAsk()));
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
}

void TGeburt::geburtspeichern(int index)
{
    bovalo::geburtspeichern(m_state.files, input(), m_state.breeds, m_state.nameMode, index);
}

std::pair<int, QString> TGeburt::namewaehlen()
{
    if (!m_picker)
        m_picker = std::make_unique<TNameWahl>(namenPath(m_state), m_state.nameMode, this);
    m_picker->exec();
    return {m_picker->chosenNumber(), m_picker->chosenName()};
}

void TGeburt::SpeedButton1Click()
{
    const auto [number, name] = namewaehlen();
    Edit1->setText(name);
    m_nameNumber = number;
}

bool TGeburt::store()
{
    // A write that fails keeps the dialog open with everything typed, so the entry is not lost.
    try {
        int at = m_editIndex;
        const LockedWrite done = checkThenWrite(
            m_state.appFolder,
            [&](const EntryAsk &ask) {
                BirthInput entered = input();
                if (!m_edited.isNull())
                    entered.editIndex = at =
                        static_cast<int>(locateOpenMessage(m_state.files, MessageKind::Birth, m_edited));
                return bovalo::geburtpruefen(entered, EntryData::load(m_state.files), ask);
            },
            prompterAsk(),
            [&] {
                if (m_store)
                    m_store();
                else
                    geburtspeichern(at);
            });
        if (!done.written) {
            passed(done.failure);
            return false;
        }
    } catch (const RecordChanged &changed) {
        showInfo(changed.message());
        reject();
        return false;
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
    return true;
}

void TGeburt::BitBtn1Click()
{
    if (store())
        accept();
}

void TGeburt::nextCalfClick()
{
    // A calf that has a sibling is one of a multiple birth.
    ComboBox3->setCurrentIndex(1);
    if (!store())
        return;
    ++m_calvesStored;
    MaskEdit1->clear();
    ComboBox2->setCurrentIndex(-1);
    Edit1->clear();
    m_nameNumber = 0;
    MaskEdit1->setFocus();
}

void TGeburt::done(int result)
{
    m_loaded = false;
    m_picker.reset();
    EntryDialog::done(result);
}

QWidget *TGeburt::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Lom, MaskEdit1},
                             {EntryControl::MotherLom, MaskEdit2},
                             {EntryControl::Date, DateTimePicker1},
                             {EntryControl::Breed, ComboBox1},
                             {EntryControl::Sex, ComboBox2}});
}

} // namespace bovalo
