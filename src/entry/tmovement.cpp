#include "entry/tmovement.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/lockedwrite.h"
#include "store/appstate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace bovalo
{
namespace
{

QString caption(MessageKind kind)
{
    return QString::fromUtf8(messageKindInfo(kind).caption);
}

// The heading names deaths as the tree does, the others as their message.
QString heading(MessageKind kind)
{
    const MessageKindInfo &row = messageKindInfo(kind);
    return QString::fromUtf8(kind == MessageKind::Death ? row.nodeCaption : row.messageName);
}

} // namespace

TMovementDialog::TMovementDialog(MessageKind kind, const AppState &state, const QString &selectedStockLom,
                                 QWidget *parent)
    : EntryDialog(caption(kind), heading(kind), parent), m_kind(kind), m_state(state),
      m_selectedStockLom(selectedStockLom)
{
    m_lom = entryLineEdit(this, kind == MessageKind::Departure ? "Maskedit1" : "MaskEdit1");
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    addRow(QStringLiteral("Ohrmarkennummer:"), m_lom);
    addRow(QStringLiteral("Datum:"), DateTimePicker1);
    if (kind == MessageKind::Death) {
        ComboBox4 = entryComboBox(this, "ComboBox4",
                                  {QStringLiteral("keine Angabe"), QStringLiteral("Verendung"),
                                   QStringLiteral("Hausschlachtung"), QStringLiteral("Tötung")});
        addSubheading(QStringLiteral("freiwillige Angaben:"));
        addRow(QStringLiteral("Todesart:"), ComboBox4);
    }
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    addButtons(BitBtn1, BitBtn2);

    onExit(m_lom, [this] { MaskEdit1Exit(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TMovementDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TMovementDialog::FormActivate()
{
    if (m_loaded || editing()) {
        m_originalLom = m_lom->text();
        return;
    }
    const bool useSelected = m_kind == MessageKind::Departure ? !m_selectedStockLom.isEmpty()
                             : m_kind == MessageKind::Death   ? !delspaces(m_selectedStockLom).isEmpty()
                                                              : false;
    m_lom->setFocus();
    if (useSelected) {
        m_lom->setText(lomdisplay(m_selectedStockLom, "DE", true));
        m_lom->setEnabled(false);
        DateTimePicker1->setFocus();
    }
    DateTimePicker1->setDate(todayDate());
    if (ComboBox4 && ComboBox4->currentIndex() < 0)
        ComboBox4->setCurrentIndex(0);
}

void TMovementDialog::load(const MovementInput &input, int index)
{
    m_loaded = true;
    m_editIndex = index < 0 ? -1 : index;
    m_lom->setText(lomdisplay(input.lom, "DE", true));
    if (input.date.isValid())
        DateTimePicker1->setDate(input.date);
    else
        showError(movementDateMissingText(m_kind));
    if (ComboBox4)
        ComboBox4->setCurrentIndex(input.deathKind);
    m_originalLom = m_lom->text();
}

void TMovementDialog::setEdited(const RecordIdentity &edited)
{
    m_edited = edited;
    visitMovementKind(m_kind, [&](auto type) {
        using R = typename decltype(type)::type;
        const R record = edited.record<R>();
        showRefusal(record.status, record.errorText);
    });
}

MovementInput TMovementDialog::input() const
{
    MovementInput input;
    input.kind = m_kind;
    input.lom = m_lom->text();
    input.date = DateTimePicker1->date();
    input.deathKind = ComboBox4 ? qMax(0, ComboBox4->currentIndex()) : 0;
    input.editIndex = m_editIndex;
    input.originalLom = m_originalLom;
    return input;
}

bool TMovementDialog::pruefen()
{
    try {
        return passed(movementCheck(input(), EntryData::load(m_state.files), prompterAsk()));
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
}

void TMovementDialog::speichern(int index)
{
    movementSave(m_state.files, input(), index);
}

void TMovementDialog::BitBtn1Click()
{
    // A write that fails keeps the dialog open with everything typed, so the entry is not lost.
    try {
        int at = m_editIndex;
        const LockedWrite done = checkThenWrite(
            m_state.appFolder,
            [&](const EntryAsk &ask) {
                MovementInput entered = input();
                if (!m_edited.isNull())
                    entered.editIndex = at =
                        static_cast<int>(locateOpenMessage(m_state.files, m_kind, m_edited));
                return movementCheck(entered, EntryData::load(m_state.files), ask);
            },
            prompterAsk(),
            [&] {
                if (m_store)
                    m_store();
                else
                    speichern(at);
            });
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

void TMovementDialog::MaskEdit1Exit()
{
    showLomDisplay(m_lom);
}

void TMovementDialog::done(int result)
{
    m_loaded = false;
    EntryDialog::done(result);
}

QWidget *TMovementDialog::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Lom, m_lom}, {EntryControl::Date, DateTimePicker1}});
}

TZugang::TZugang(const AppState &state, QWidget *parent)
    : TMovementDialog(MessageKind::Arrival, state, {}, parent)
{
    setObjectName(QStringLiteral("TZugang"));
}

TAbgang::TAbgang(const AppState &state, const QString &selectedStockLom, QWidget *parent)
    : TMovementDialog(MessageKind::Departure, state, selectedStockLom, parent)
{
    setObjectName(QStringLiteral("TAbgang"));
}

TVerendung::TVerendung(const AppState &state, const QString &selectedStockLom, QWidget *parent)
    : TMovementDialog(MessageKind::Death, state, selectedStockLom, parent)
{
    setObjectName(QStringLiteral("TVerendung"));
}

std::unique_ptr<TMovementDialog> movementDialog(MessageKind kind, const AppState &state,
                                                const QString &selectedStockLom, QWidget *parent)
{
    switch (kind) {
    case MessageKind::Arrival:
        return std::make_unique<TZugang>(state, parent);
    case MessageKind::Departure:
        return std::make_unique<TAbgang>(state, selectedStockLom, parent);
    default:
        break;
    }
    return std::make_unique<TVerendung>(state, selectedStockLom, parent);
}

} // namespace bovalo
