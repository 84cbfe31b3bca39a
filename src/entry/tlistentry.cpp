#include "entry/tlistentry.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycommands.h"
#include "entry/trebooking.h"
#include "store/appstate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace bovalo
{
namespace
{

QListWidget *listBox(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    list->setFont(font);
    // As wide as the longest line it lists ("Abgang von  DE 01 234 56789     am 01.12.2026"), with room
    // for the scroll bar: the date is never cut.
    const QString longest = listEntryLine(true, {QStringLiteral("276000000000000"), QDate(2000, 12, 31)});
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(longest) + 2 * list->frameWidth() + 12 +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return list;
}

QStringList entryLoms(const QList<ListEntry> &entries)
{
    QStringList loms;
    for (const ListEntry &entry : entries)
        loms.append(entry.lom);
    return loms;
}

} // namespace

TBewegungsmeldungen::TBewegungsmeldungen(const AppState &state, QWidget *parent)
    : EntryDialog(QStringLiteral("Bewegungsmeldungen"), QStringLiteral("Bewegungsmeldungen"), parent),
      m_state(state)
{
    setObjectName(QStringLiteral("TBewegungsmeldungen"));
    allowResizing();
    ComboBox1 = entryComboBox(this, "ComboBox1", {QStringLiteral("Abgang"), QStringLiteral("Zugang")});
    MaskEdit1 = entryLineEdit(this, "MaskEdit1");
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    Button1 = entryButton(this, "Button1", QStringLiteral("Hinzufügen"));
    Button2 = entryButton(this, "Button2", QStringLiteral("Verwerfen"));
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    ListBox2 = listBox(this, "ListBox2");
    ListBox1 = listBox(this, "ListBox1");

    addRow(QStringLiteral("Art der Bewegung:"), ComboBox1);
    addRow(QStringLiteral("Ohrmarkennummer:"), MaskEdit1);
    addRow(QStringLiteral("Datum:"), DateTimePicker1);
    auto *buttons = new QWidget(this);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(Button1);
    buttonLayout->addWidget(Button2);
    buttonLayout->addStretch();
    addWide(buttons);
    addRow(QStringLiteral("Zugänge:"), ListBox2);
    addRow(QStringLiteral("Abgänge:"), ListBox1);
    addButtons(BitBtn1, BitBtn2);
    // Enter adds the animal, the quick way of entering many in a row; OK is clicked.
    BitBtn1->setDefault(false);
    Button1->setDefault(true);

    try {
        m_data = EntryData::load(state.files);
    } catch (const IoError &error) {
        showError(error.message());
    }

    // FormCreate
    DateTimePicker1->setDate(todayDate());
    ComboBox1->setFocus();

    onExit(MaskEdit1, [this] { showLomDisplay(MaskEdit1); });
    connect(Button1, &QPushButton::clicked, this, &TBewegungsmeldungen::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TBewegungsmeldungen::Button2Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TBewegungsmeldungen::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TBewegungsmeldungen::ListBox2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TBewegungsmeldungen::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TBewegungsmeldungen::refill()
{
    ListBox1->clear();
    for (const ListEntry &entry : m_list.departures)
        ListBox1->addItem(listEntryLine(true, entry));
    ListBox2->clear();
    for (const ListEntry &entry : m_list.arrivals)
        ListBox2->addItem(listEntryLine(false, entry));
}

void TBewegungsmeldungen::resetEntry(const QString &caption)
{
    m_editState = 0;
    m_changing = -1;
    Button1->setText(caption);
    ListBox1->clearSelection();
    ListBox2->clearSelection();
}

void TBewegungsmeldungen::Button1Click()
{
    const auto kind = static_cast<MovementList::Kind>(ComboBox1->currentIndex());
    const QDate date = DateTimePicker1->date();
    const CheckFailure failure =
        m_list.check(kind, MaskEdit1->text(), date, m_editState == 1 ? m_changing : -1,
                     m_editState == 2 ? m_changing : -1, m_data, prompterAsk());
    if (!passed(failure))
        return;
    if (m_editState == 1)
        m_list.departures.removeAt(m_changing);
    else if (m_editState == 2)
        m_list.arrivals.removeAt(m_changing);
    const ListEntry entry{lomnumeric(MaskEdit1->text(), "DE", false), date};
    if (kind == MovementList::Kind::Departure)
        m_list.departures.append(entry);
    else
        m_list.arrivals.append(entry);
    refill();
    MaskEdit1->clear();
    resetEntry(QStringLiteral("Hinzufügen"));
    MaskEdit1->setFocus();
}

void TBewegungsmeldungen::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= m_list.departures.size())
        return;
    ListBox2->clearSelection();
    m_editState = 1;
    m_changing = row;
    Button1->setText(QStringLiteral("Ändern"));
    ComboBox1->setCurrentIndex(0);
    MaskEdit1->setText(lomdisplay(m_list.departures[row].lom, "DE", true));
    DateTimePicker1->setDate(m_list.departures[row].date);
    ComboBox1->setFocus();
}

void TBewegungsmeldungen::ListBox2Click()
{
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= m_list.arrivals.size())
        return;
    ListBox1->clearSelection();
    m_editState = 2;
    m_changing = row;
    Button1->setText(QStringLiteral("Ändern"));
    ComboBox1->setCurrentIndex(1);
    MaskEdit1->setText(lomdisplay(m_list.arrivals[row].lom, "DE", true));
    DateTimePicker1->setDate(m_list.arrivals[row].date);
    ComboBox1->setFocus();
}

void TBewegungsmeldungen::Button2Click()
{
    ComboBox1->setCurrentIndex(-1);
    MaskEdit1->clear();
    DateTimePicker1->setDate(todayDate());
    if (m_editState == 1)
        m_list.departures.removeAt(m_changing);
    else if (m_editState == 2)
        m_list.arrivals.removeAt(m_changing);
    refill();
    resetEntry(QStringLiteral("Hinzufügen"));
    ComboBox1->setFocus();
}

void TBewegungsmeldungen::BitBtn1Click()
{
    // The dialog holds no lock while it is open; OK takes it for its checks and writes.
    runAsWriter(m_state, [&] {
        try {
            m_list.write(m_state.files);
        } catch (const IoError &error) {
            showError(error.message());
            accept();
            return;
        }
        if (!m_list.arrivals.isEmpty())
            offerArrivalGroup(m_state, entryLoms(m_list.arrivals), this);
        accept();
    });
}

QWidget *TBewegungsmeldungen::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Lom, MaskEdit1},
                             {EntryControl::Date, DateTimePicker1},
                             {EntryControl::MovementKind, ComboBox1}});
}

Tzugaabga::Tzugaabga(const AppState &state, QWidget *parent)
    : EntryDialog(QStringLiteral("Zugangs-Abgangs-Kombi"), QStringLiteral("Zugangs-Abgangs-Kombi"), parent),
      m_state(state)
{
    setObjectName(QStringLiteral("Tzugaabga"));
    MaskEdit1 = entryLineEdit(this, "MaskEdit1");
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    DateTimePicker2 = entryDateEdit(this, "DateTimePicker2");
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    addRow(QStringLiteral("Ohrmarkennummer:"), MaskEdit1);
    addRow(QStringLiteral("Zugangsdatum:"), DateTimePicker1);
    addRow(QStringLiteral("Abgangsdatum:"), DateTimePicker2);
    addButtons(BitBtn1, BitBtn2);
    DateTimePicker1->setDate(todayDate());
    DateTimePicker2->setDate(todayDate());

    onExit(MaskEdit1, [this] { showLomDisplay(MaskEdit1); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tzugaabga::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tzugaabga::BitBtn1Click()
{
    // The dialog holds no lock while it is open; OK takes it for its checks and writes.
    runAsWriter(m_state, [&] {
        if (!passed(zugaabgapruefen(MaskEdit1->text(), DateTimePicker1->date(), DateTimePicker2->date(),
                                    prompterAsk())))
            return;
        try {
            zugaabgaspeichern(m_state.files, MaskEdit1->text(), DateTimePicker1->date(),
                              DateTimePicker2->date());
        } catch (const IoError &error) {
            showError(error.message());
            return;
        }
        accept();
    });
}

QWidget *Tzugaabga::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Lom, MaskEdit1},
                             {EntryControl::Date, DateTimePicker1},
                             {EntryControl::SecondDate, DateTimePicker2}});
}

TBarcodescan::TBarcodescan(const AppState &state, QWidget *parent)
    : EntryDialog(QStringLiteral("Barcode-Eingabe"), QStringLiteral("Barcode-Eingabe"), parent),
      m_state(state)
{
    setObjectName(QStringLiteral("TBarcodescan"));
    allowResizing();
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ComboBox1 = entryComboBox(this, "ComboBox1", {QStringLiteral("Abgang"), QStringLiteral("Zugang")});
    DateTimePicker1 = entryDateEdit(this, "DateTimePicker1");
    BitBtn1 = entryButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = entryButton(this, "BitBtn2", QStringLiteral("Abbrechen"));
    Button2 = entryButton(this, "Button2", QStringLiteral("Verwerfen"));
    Button2->setEnabled(false);
    Button1 = entryButton(this, "Button1", QStringLiteral("Einlesen"));

    addWide(ListBox1);
    auto *scanRow = new QWidget(this);
    auto *scanLayout = new QHBoxLayout(scanRow);
    scanLayout->setContentsMargins(0, 0, 0, 0);
    scanLayout->addWidget(Button1);
    scanLayout->addWidget(Button2);
    scanLayout->addStretch();
    addWide(scanRow);
    addRow(QStringLiteral("Art der Bewegung:"), ComboBox1);
    addRow(QStringLiteral("Datum:"), DateTimePicker1);
    addButtons(BitBtn1, BitBtn2);
    setTabOrder(ListBox1, Button1);

    // Key preview: the dialog sees every key before its controls.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &TBarcodescan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TBarcodescan::Button2Click);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TBarcodescan::ListBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TBarcodescan::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TBarcodescan::~TBarcodescan()
{
    removeEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->removeEventFilter(this);
}

void TBarcodescan::FormActivate()
{
    DateTimePicker1->setDate(todayDate());
    ListBox1->setFocus();
}

bool TBarcodescan::scanning() const
{
    return Button1->text() == QStringLiteral("Fertig");
}

QStringList TBarcodescan::animals() const
{
    QStringList list;
    for (int row = 0; row < ListBox1->count(); ++row)
        list.append(ListBox1->item(row)->text());
    return list;
}

void TBarcodescan::Button1Click()
{
    const bool start = !scanning();
    Button1->setText(start ? QStringLiteral("Fertig") : QStringLiteral("Einlesen"));
    ListBox1->setFocus();
    Button2->setEnabled(!start && !ListBox1->selectedItems().isEmpty());
    BitBtn1->setEnabled(!start);
    DateTimePicker1->setEnabled(!start);
    ComboBox1->setEnabled(!start);
}

bool TBarcodescan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && scanning()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (FormKeyPress(key->text(), key->key()))
            return true;
    }
    return EntryDialog::eventFilter(watched, event);
}

bool TBarcodescan::FormKeyPress(const QString &text, int key)
{
    if (!scanning())
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString part = m_buffer.take();
        const QString form = lomnumeric(part, "DE", true);
        const QString message = lomcheck(form);
        if (!message.isEmpty()) {
            showError(message);
            return true;
        }
        for (const QString &animal : animals()) {
            if (lomnumeric(animal, "DE", true) == form)
                return true;
        }
        ListBox1->addItem(lomdisplay(part, "DE", true));
        return true;
    }
    // Digits are collected; every other key of a scan is swallowed.
    for (const QChar c : text)
        m_buffer.key(c);
    return true;
}

void TBarcodescan::ListBox1Click()
{
    Button2->setEnabled(!ListBox1->selectedItems().isEmpty() && !scanning());
}

void TBarcodescan::Button2Click()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    if (!askYesNo(QStringLiteral("Markiertes Tier löschen ?")))
        return;
    delete item;
    Button2->setEnabled(false);
}

void TBarcodescan::BitBtn1Click()
{
    // The dialog holds no lock while it is open; OK takes it for its checks and writes.
    runAsWriter(m_state, [&] {
        const EntryAsk ask = prompterAsk();
        CheckRun run(ask);
        if (ComboBox1->currentIndex() < 0) {
            run.error(QStringLiteral("Keine Bewegungsart gewählt"), EntryControl::MovementKind);
            passed(run.result());
            return;
        }
        const QStringList list = animals();
        if (list.isEmpty()) {
            run.error(QStringLiteral("Es wurden keine Ohrmarken eingelesen"), EntryControl::None);
            return;
        }
        const QDate date = DateTimePicker1->date();
        if (!checkDate(run, date, EntryControl::Date)) {
            passed(run.result());
            return;
        }
        const bool departure = ComboBox1->currentIndex() == 0;
        EntryData data;
        try {
            data = EntryData::load(m_state.files);
        } catch (const IoError &error) {
            showError(error.message());
            return;
        }
        for (int row = 0; row < list.size(); ++row) {
            if (barcodeAnimalCheck(departure, list[row], date, data, ask)) {
                ListBox1->setCurrentRow(row);
                Button2->setEnabled(true);
                return;
            }
        }
        try {
            if (departure) {
                writeDepartures(m_state.files, list, date);
            } else {
                writeArrivals(m_state.files, list, date);
                offerArrivalGroup(m_state, list, this);
            }
        } catch (const IoError &error) {
            showError(error.message());
        }
        accept();
    });
}

QWidget *TBarcodescan::control(EntryControl which) const
{
    return controlIn(which, {{EntryControl::Date, DateTimePicker1}, {EntryControl::MovementKind, ComboBox1}});
}

} // namespace bovalo
