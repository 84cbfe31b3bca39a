#include "entry/tschlachtung.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "common/maskedit.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/lockedwrite.h"
#include "store/appstate.h"
#include "store/valuetexts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace bovalo
{

QString weightFieldText(const QLineEdit *field)
{
    QString shown = field->displayText();
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown.left(5).leftJustified(5, QLatin1Char(' '));
}

void setWeightFieldText(QLineEdit *field, const QString &five)
{
    // Unfilled positions of the mask take the blank character, so blanks are given as that.
    QString text = five.leftJustified(5, QLatin1Char(' ')).left(5);
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    field->setText(text + QStringLiteral(" KG"));
}

TSchlachtung::TSchlachtung(const AppState &state, const QString &selectedStockLom, QWidget *parent)
    : EntryDialog(QStringLiteral("Schlachtung"), QStringLiteral("Schlachtung"), parent), m_state(state),
      m_selectedStockLom(selectedStockLom)
{
    setObjectName(QStringLiteral("TSchlachtung"));
    MaskEdit1 = entryLineEdit(this, "MaskEdit1");
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    ComboBox1 = entryComboBox(this, "ComboBox1", valuetext::slaughterCategories());
    MaskEdit4 = new MaskEdit(QStringLiteral("000000000000000; "), this);
    MaskEdit4->setObjectName(QStringLiteral("MaskEdit4"));
    MaskEdit2 = new MaskEdit(QStringLiteral("000,0 KG;_"), this);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    MaskEdit3 = new MaskEdit(QStringLiteral("000,0 KG;_"), this);
    MaskEdit3->setObjectName(QStringLiteral("MaskEdit3"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("OK"));
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("Abbrechen"));

    addRow(QStringLiteral("Ohrmarkennummer:"), MaskEdit1);
    addRow(QStringLiteral("Schlachtdatum:"), DateTimePicker1);
    addRow(QStringLiteral("Kategorie:"), ComboBox1);
    addRow(QStringLiteral("Schlachtnummer:"), MaskEdit4);
    addRow(QStringLiteral("Schlachtgewicht:"), MaskEdit2);
    addRow(QStringLiteral("Lebendgewicht:"), MaskEdit3);
    addButtons(BitBtn2, BitBtn1);

    onExit(MaskEdit1, [this] { MaskEdit1Exit(); });
    onExit(MaskEdit4, [this] { MaskEdit4Exit(); });
    onExit(MaskEdit2, [this] { MaskEdit2Exit(MaskEdit2); });
    onExit(MaskEdit3, [this] { MaskEdit2Exit(MaskEdit3); });
    connect(BitBtn2, &QPushButton::clicked, this, &TSchlachtung::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TSchlachtung::FormActivate()
{
    if (editing())
        return;
    DateTimePicker1->setDate(todayDate());
    MaskEdit1->setFocus();
    if (!delspaces(m_selectedStockLom).isEmpty()) {
        MaskEdit1->setText(lomdisplay(m_selectedStockLom, "DE", true));
        MaskEdit1->setEnabled(false);
        DateTimePicker1->setFocus();
    }
}

void TSchlachtung::fillForEdit(const SchlachtungRecord &record, int recordNumber)
{
    const SlaughterInput input = slaughterInput(record, recordNumber);
    MaskEdit1->setText(input.lom);
    ComboBox1->setCurrentIndex(input.category >= 0 && input.category < ComboBox1->count() ? input.category
                                                                                          : -1);
    MaskEdit4->setText(input.number);
    setWeightFieldText(MaskEdit2, input.carcassWeight);
    setWeightFieldText(MaskEdit3, input.liveWeight);
    if (input.date.isValid())
        DateTimePicker1->setDate(input.date);
    m_editIndex = recordNumber;
    m_edited = recordNumber < 0 ? RecordIdentity() : identityOf(record, recordNumber);
    showRefusal(record.status, record.errorText);
}

SlaughterInput TSchlachtung::input() const
{
    SlaughterInput input;
    input.lom = MaskEdit1->text();
    input.date = DateTimePicker1->date();
    input.category = ComboBox1->currentIndex();
    input.number = delspaces(MaskEdit4->displayText());
    input.carcassWeight = weightFieldText(MaskEdit2);
    input.liveWeight = weightFieldText(MaskEdit3);
    input.editIndex = m_editIndex;
    return input;
}

void TSchlachtung::MaskEdit1Exit()
{
    showLomDisplay(MaskEdit1);
}

void TSchlachtung::MaskEdit2Exit(QLineEdit *weight)
{
    setWeightFieldText(weight, normalizeWeight(weightFieldText(weight)));
}

void TSchlachtung::MaskEdit4Exit()
{
    MaskEdit4->setText(delspaces(MaskEdit4->displayText()));
}

void TSchlachtung::BitBtn2Click()
{
    MaskEdit2Exit(MaskEdit2);
    MaskEdit2Exit(MaskEdit3);
    // A write that fails keeps the dialog open with everything typed, so the entry is not lost.
    try {
        int at = m_editIndex;
        const LockedWrite done = checkThenWrite(
            m_state.appFolder,
            [&](const EntryAsk &ask) {
                SlaughterInput entered = input();
                if (!m_edited.isNull())
                    entered.editIndex = at =
                        static_cast<int>(locateOpenMessage(m_state.files, MessageKind::Slaughter, m_edited));
                return schlachtungpruefen(entered, ask);
            },
            prompterAsk(), [&] { schlachtungspeichern(m_state.files, input(), at); });
        if (!done.written) {
            passed(done.failure);
            return;
        }
    } catch (const RecordChanged &changed) {
        showInfo(changed.message());
        reject();
        return;
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    accept();
}

QWidget *TSchlachtung::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Lom, MaskEdit1},
                             {EntryControl::Date, DateTimePicker1},
                             {EntryControl::Category, ComboBox1},
                             {EntryControl::SlaughterNumber, MaskEdit4},
                             {EntryControl::CarcassWeight, MaskEdit2},
                             {EntryControl::LiveWeight, MaskEdit3}});
}

} // namespace bovalo
