#pragma once

#include "entry/entryform.h"
#include "entry/movements.h"
#include "store/recordidentity.h"

#include <functional>
#include <memory>

namespace bovalo
{

struct AppState;

// The arrival, departure and death dialogs: one design, the differences told by the kind.
class TMovementDialog : public EntryDialog
{
    Q_OBJECT

public:
    // Fills the dialog from a stored message; index -1 for a new record (import), else the record
    // number being edited.
    void load(const MovementInput &input, int index);
    // The pending message being edited, as it was read: OK finds it again by it.
    void setEdited(const RecordIdentity &edited);
    // All checks with their message boxes; true when the entries may be saved.
    bool pruefen();
    // Writes the entries into the kind's open file at index, or appends them for -1. Throws IoError.
    void speichern(int index);
    // How OK stores the checked entries instead of writing them into the kind's open file at the
    // edited record (or at its end): an import hands them to its commit. Throws IoError.
    void storeWith(std::function<void()> store) { m_store = std::move(store); }

    MovementInput input() const;
    MessageKind kind() const { return m_kind; }
    bool editing() const { return m_editIndex >= 0; }
    int editIndex() const { return m_editIndex; }

    void BitBtn1Click();
    void MaskEdit1Exit();

protected:
    TMovementDialog(MessageKind kind, const AppState &state, const QString &selectedStockLom,
                    QWidget *parent);
    void FormActivate() override;
    QWidget *control(EntryControl which) const override;
    void done(int result) override;

private:
    MessageKind m_kind;
    const AppState &m_state;
    QString m_selectedStockLom;
    bool m_loaded = false;
    int m_editIndex = -1;
    RecordIdentity m_edited;
    QString m_originalLom;
    std::function<void()> m_store;

    QLineEdit *m_lom; // "Maskedit1" in the departure dialog, "MaskEdit1" in the others
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox4 = nullptr; // deaths only
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

// The arrival dialog "Zugang".
class TZugang : public TMovementDialog
{
    Q_OBJECT

public:
    explicit TZugang(const AppState &state, QWidget *parent = nullptr);
    void zugangladen(const ZugangRecord &record, int index) { load(movementInput(record, index), index); }
    bool zugangpruefen() { return pruefen(); }
    void zugangspeichern(int index) { speichern(index); }
};

// The departure dialog "Abgang".
class TAbgang : public TMovementDialog
{
    Q_OBJECT

public:
    explicit TAbgang(const AppState &state, const QString &selectedStockLom = {}, QWidget *parent = nullptr);
    void abgangladen(const AbgangRecord &record, int index) { load(movementInput(record, index), index); }
    bool abgangpruefen() { return pruefen(); }
    void abgangspeichern(int index) { speichern(index); }
};

// The death dialog "Verendung" (died or slaughtered at home).
class TVerendung : public TMovementDialog
{
    Q_OBJECT

public:
    explicit TVerendung(const AppState &state, const QString &selectedStockLom = {},
                        QWidget *parent = nullptr);
    void todladen(const TodRecord &record, int index) { load(movementInput(record, index), index); }
    bool todpruefen() { return pruefen(); }
    void todspeichern(int index) { speichern(index); }
};

// The dialog of the kind, as a new window opens it (arrivals take no selected animal).
std::unique_ptr<TMovementDialog> movementDialog(MessageKind kind, const AppState &state,
                                                const QString &selectedStockLom, QWidget *parent);

} // namespace bovalo
