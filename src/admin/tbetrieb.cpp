/*
 * Builds the farm dialog and moves one farm between its widgets and a plain FarmInput. setInput
 * fills the widgets and input() reads them back, with the record number carried in the hidden
 * Label12, where -1 stands for a new farm. OK collects the input, checks it against a freshly read
 * farm list and saves it; an error leaves the dialog open. The saved folder id and record number
 * are set just before accept(), so callers should look at saved() before using them. The AppState
 * is held by reference and must outlive the dialog.
 */
#include "admin/tbetrieb.h"

#include "common/ioerror.h"
#include "common/maskedit.h"
#include "common/prompter.h"
#include "platform/settings.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// Returned as a QLineEdit, so the rest of the dialog handles masked and plain fields alike.
QLineEdit *maskEdit(QWidget *parent, const char *name, const QString &mask)
{
    auto *edit = new MaskEdit(mask, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLabel *label(QWidget *parent, const QString &text, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// The widgets are created first, then laid out, then connected. setupNewFarm comes last because
// setInput writes to nearly all of them and the member pointers have no value before this.
TBetrieb::TBetrieb(const AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TBetrieb"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Betrieb"));

    auto *title = label(this, QStringLiteral("Betriebsdaten"), "titleLabel");
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // Scaled from the inherited size, so the title grows with the user's font: 10 points become
    // 14.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);

    MaskEdit1 = maskEdit(this, "MaskEdit1", QStringLiteral("99 999 999 9999"));

    // The radio buttons get a parent of their own, since Qt makes auto-exclusive buttons exclude
    // each other among siblings. It also lets addRow place all three as a single field.
    auto *kinds = new QWidget(this);
    kinds->setObjectName(QStringLiteral("farmKindBox"));
    RadioButton1 = new QRadioButton(QStringLiteral("Landwirtschaft"), kinds);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Viehhandel"), kinds);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("Schlachterei"), kinds);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    auto *kindLayout = new QHBoxLayout(kinds);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(RadioButton1);
    kindLayout->addWidget(RadioButton2);
    kindLayout->addWidget(RadioButton3);
    kindLayout->addStretch();

    Edit2 = lineEdit(this, "Edit2", 30);
    Edit3 = lineEdit(this, "Edit3", 30);
    Edit4 = lineEdit(this, "Edit4", 30);
    MaskEdit2 = maskEdit(this, "MaskEdit2", QStringLiteral("99999"));
    Edit5 = lineEdit(this, "Edit5", 30);
    Edit6 = lineEdit(this, "Edit6", 30);
    Edit7 = lineEdit(this, "Edit7", 30);
    Edit8 = lineEdit(this, "Edit8", 50);
    Edit9 = lineEdit(this, "Edit9", 30);
    // A secret is not shown to whoever looks over the farmer's shoulder, unless asked for.
    Edit9->setEchoMode(QLineEdit::Password);
    m_showPin = new QCheckBox(QStringLiteral("Anzeigen"), this);
    m_showPin->setObjectName(QStringLiteral("showPinCheckBox"));
    connect(m_showPin, &QCheckBox::toggled, this,
            [this](bool shown) { Edit9->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });

    CheckBox1 = new QCheckBox(QStringLiteral("Standardbetrieb"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(nameModeTexts());
    // Qt selects the first entry when items are added to an empty combo box; -1 takes that back,
    // so that no mode appears chosen.
    ComboBox1->setCurrentIndex(-1);

    // Label12 and Label14 stay hidden and serve as storage: the first holds the record number that
    // input() reads, the second receives the folder id of a newly saved farm.
    Label12 = label(this, QStringLiteral("-1"), "Label12");
    Label12->hide();
    Label14 = label(this, QString(), "Label14");
    Label14->hide();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *grid = new QGridLayout;
    int row = 0;
    // The lambda captures row by reference and moves it on, so calls to it can be mixed with the
    // direct addWidget calls, which must advance row themselves.
    auto addRow = [&](const QString &caption, QWidget *field) {
        grid->addWidget(label(this, caption), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Betriebsnummer:"), MaskEdit1);
    addRow(QStringLiteral("Art des Betriebes:"), kinds);
    addRow(QStringLiteral("Name:"), Edit2);
    addRow(QStringLiteral("Adresse:"), Edit3);
    grid->addWidget(Edit4, row++, 1);
    addRow(QStringLiteral("Plz:"), MaskEdit2);
    addRow(QStringLiteral("Ort:"), Edit5);
    addRow(QStringLiteral("Telefon:"), Edit6);
    addRow(QStringLiteral("Telefax:"), Edit7);
    addRow(QStringLiteral("eMail:"), Edit8);
    // Remembered because row moves on, while the hint is placed relative to the PIN line further
    // down.
    const int pinRow = row;
    auto *pinField = new QHBoxLayout;
    pinField->setContentsMargins(0, 0, 0, 0);
    pinField->addWidget(Edit9, 1);
    pinField->addWidget(m_showPin);
    grid->addWidget(label(this, QStringLiteral("HIT-PIN:")), row, 0);
    grid->addLayout(pinField, row, 1);
    ++row;
    grid->addWidget(CheckBox1, row++, 1);
    addRow(QStringLiteral("Tiername bei Geburten:"), ComboBox1);

    // Why a farm may leave its PIN out, beside the PIN field.
    auto *pinHint = new QVBoxLayout;
    pinHint->setSpacing(0);
    const QStringList hintLines = {
        QStringLiteral("Wenn Sie die HIT-PIN an"),
        QStringLiteral("dieser Stelle nicht angeben,"),
        QStringLiteral("wird sie bei jeder Online-"),
        QStringLiteral("Verbindung abgefragt."),
        QStringLiteral("Dies schützt Ihre HIT-Daten"),
        QStringLiteral("evtl. vor dem Zugriff"),
        QStringLiteral("Unberechtigter !"),
    };
    for (int i = 0; i < hintLines.size(); ++i) {
        const QByteArray name = "pinHintLabel" + QByteArray::number(i + 1);
        pinHint->addWidget(label(this, hintLines.at(i), name.constData()));
    }
    pinHint->addStretch();
    // The PIN is in row 10, so the hint starts two rows higher, in row 8, and spans six rows to
    // 13. Spreading it keeps its seven lines from stretching the PIN row alone. It uses column 2,
    // beside captions and fields.
    grid->addLayout(pinHint, pinRow - 2, 2, 6, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(Label12);
    buttons->addWidget(Label14);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TBetrieb::BitBtn1Click);
    // Cancelling bypasses BitBtn1Click, so nothing is written and saved() stays as it was.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setupNewFarm();
}

TBetrieb::~TBetrieb() = default;

void TBetrieb::setupNewFarm()
{
    // The defaults of FarmInput define the empty dialog: kind 0 checks the first radio button, and
    // record number -1 makes a later OK append a farm.
    setInput(FarmInput{});
}

void TBetrieb::setupFarm(const BetriebRecord &farm, int recordNumber)
{
    // The key must be the one BitBtn1Click passes to saveFarm, or the PIN shown would differ from
    // the one that was entered.
    setInput(farmInputFromRecord(farm, recordNumber, platform::pinKey()));
}

FarmInput TBetrieb::input() const
{
    FarmInput in;
    // The text was written by setInput from an int, so it converts back to the same number.
    in.recordNumber = Label12->text().toInt();
    in.farmNumber = MaskEdit1->text();
    in.farmKind = farmKind();
    in.name = Edit2->text();
    in.address1 = Edit3->text();
    in.address2 = Edit4->text();
    in.postcode = MaskEdit2->text();
    in.town = Edit5->text();
    in.phone = Edit6->text();
    in.fax = Edit7->text();
    in.email = Edit8->text();
    in.pin = Edit9->text();
    in.isDefault = CheckBox1->isChecked();
    // An empty selection gives -1, the same value FarmInput uses for no mode chosen.
    in.nameMode = ComboBox1->currentIndex();
    return in;
}

void TBetrieb::setInput(const FarmInput &in)
{
    Label12->setText(QString::number(in.recordNumber));
    MaskEdit1->setText(in.farmNumber);
    // A stored kind outside the three leaves every button unchecked, which an exclusive group
    // only allows while it is not exclusive.
    QRadioButton *const kinds[] = {RadioButton1, RadioButton2, RadioButton3};
    // All three are released and cleared before one is checked. Exclusivity returns only after
    // that, so a user's click again unchecks the other two.
    for (QRadioButton *button : kinds) {
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    // The array follows the values of farmKind, so kind 1 checks RadioButton2. For -1 none is
    // checked, and farmKind() then returns -1 as well.
    if (in.farmKind >= 0 && in.farmKind <= 2)
        kinds[in.farmKind]->setChecked(true);
    for (QRadioButton *button : kinds)
        button->setAutoExclusive(true);
    Edit2->setText(in.name);
    Edit3->setText(in.address1);
    Edit4->setText(in.address2);
    MaskEdit2->setText(in.postcode);
    Edit5->setText(in.town);
    Edit6->setText(in.phone);
    Edit7->setText(in.fax);
    Edit8->setText(in.email);
    Edit9->setText(in.pin);
    CheckBox1->setChecked(in.isDefault);
    // The bound is the number of entries in the box; a mode beyond them shows as no choice.
    ComboBox1->setCurrentIndex(in.nameMode >= 0 && in.nameMode < ComboBox1->count() ? in.nameMode : -1);
}

QString TBetrieb::farmNumber() const
{
    // Reads the widget as it stands, as do nameMode() and farmKind(), so these follow unsaved
    // edits, whereas folderId() and recordNumber() change only on a save.
    return MaskEdit1->text();
}

int TBetrieb::nameMode() const
{
    return ComboBox1->currentIndex();
}

int TBetrieb::farmKind() const
{
    // The inverse of the array in setInput: the third button gives 2, the first gives 0.
    if (RadioButton3->isChecked())
        return 2;
    if (RadioButton2->isChecked())
        return 1;
    if (RadioButton1->isChecked())
        return 0;
    return -1;
}

void TBetrieb::focusControl(FarmControl control)
{
    switch (control) {
    case FarmControl::FarmNumber:
        MaskEdit1->setFocus();
        break;
    case FarmControl::FarmKind:
        // The group has no single widget for its value, so the first button stands for it,
        // whichever one is checked.
        RadioButton1->setFocus();
        break;
    case FarmControl::Pin:
        Edit9->setFocus();
        break;
    case FarmControl::Name:
        Edit2->setFocus();
        break;
    }
}

void TBetrieb::BitBtn1Click()
{
    // One snapshot serves both the check and the save, so what was checked is what gets written.
    const FarmInput in = input();
    QList<BetriebRecord> farms;
    try {
        // Read at each OK, so that the duplicate checks see the list as it is on disk now. If
        // reading fails, nothing is saved.
        farms = readFarms(m_state.dataFolder());
    } catch (const IoError &e) {
        showError(e.message());
        return;
    }
    const QList<FarmCheckFailure> failures = checkFarm(in, farms);
    // Each failure is shown and focused in turn, so the focus ends on the last one: a new farm
    // whose number and name both exist gives two messages and leaves the cursor in the name field.
    for (const FarmCheckFailure &failure : failures) {
        showError(failure.message);
        focusControl(failure.focus);
    }
    if (!failures.isEmpty())
        return;

    const FarmSaveResult result = saveFarm(in, m_state.dataFolder(), platform::pinKey());
    if (!result.ok()) {
        showError(result.error);
        return;
    }
    // Set for new farms only; an edited farm keeps its folder, and its id is available through
    // folderId() alone.
    if (in.recordNumber < 0)
        Label14->setText(QString::number(result.folderId));
    m_folderId = result.folderId;
    m_recordNumber = result.recordNumber;
    // The results are stored before accept() closes the dialog, so they are ready when the caller
    // regains control.
    m_saved = true;
    accept();
}

} // namespace bovalo
