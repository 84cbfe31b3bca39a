/*
 * Searches the current farm's records for a text and lists the hits, from which a record can be
 * opened. TSuchen reads text and kinds from its widgets, runs the search under a progress window
 * and moves the hits into a TSuchergebnis made for that one search. A double-click there goes
 * through the hooks to the main window. The result window runs inside the search dialog's OK
 * handler, so the search dialog closes after it.
 */
#include "reports/tsuchen.h"

#include "common/dialogbuttons.h"
#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "reports/htmlreport.h"
#include "reports/searchhitmodel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{

TSuchergebnis::TSuchergebnis(const QString &typedText, MainWindowHooks hooks, QWidget *parent)
    : QDialog(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TSuchergebnis"));
    setWindowTitle(QStringLiteral("Suchergebnis"));
    resize(760, 420);
    platform::rememberWindow(this);

    Label2 = new QLabel(QStringLiteral("Suchwort:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(QLatin1Char('"') + typedText + QLatin1Char('"'), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // QLabel guesses the format of its text by default. A search text that looks like markup would
    // then be rendered instead of being shown as typed.
    Label1->setTextFormat(Qt::PlainText);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(palette);

    m_model = new SearchHitModel(this);
    ListBox1 = new QListView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setModel(m_model);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use its size for the others, which spares it measuring a
    // long hit list row by row.
    ListBox1->setUniformItemSizes(true);
    // A hit line is wider than the window; it scrolls rather than losing its end.
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The hit lines are laid out in columns of blanks.
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // A search without hits says so in a line of its own.
    emptyLabel = new QLabel(searchEmptyText(), this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    // Hidden until setHits has found the list empty, so the window does not report a missing hit
    // before it has been given a result.
    emptyLabel->setVisible(false);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));

    auto *head = new QHBoxLayout;
    head->addWidget(Label2);
    head->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(emptyLabel);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);

    connect(ListBox1, &QListView::doubleClicked, this, &TSuchergebnis::ListBox1DblClick);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TSuchergebnis::setHits(QList<SearchHit> hits)
{
    m_model->setHits(std::move(hits));
    // The count is asked of the model, because hits has been moved from and no longer tells how
    // many there were.
    emptyLabel->setVisible(m_model->rowCount() == 0);
}

// Works on the current row, not on an index from the signal, so it can also be called directly.
void TSuchergebnis::ListBox1DblClick()
{
    const QModelIndex current = ListBox1->currentIndex();
    // A row can remain current after its selection was removed, so both are required before a
    // record is opened.
    if (!current.isValid() || !ListBox1->selectionModel()->isSelected(current))
        return;
    // The row number serves directly as the index into hits(), so the model has to keep one row
    // per hit in the same order.
    const SearchHit &hit = m_model->hits().at(current.row());
    // When the main window does not show the record, the list stays open and another hit can be
    // tried.
    if (m_hooks.callOpenRecord(hit.file, hit.recordNumber))
        accept();
}

TSuchen::TSuchen(AppState &state, MainWindowHooks hooks, QWidget *parent)
    : QDialog(parent), m_state(state), m_hooks(std::move(hooks)),
      m_showResults([](TSuchergebnis &results) { results.exec(); })
{
    setObjectName(QStringLiteral("TSuchen"));
    setWindowTitle(QStringLiteral("Suchen"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto box = [this](const QString &text, const char *name) {
        auto *check = new QCheckBox(text, this);
        check->setObjectName(QLatin1String(name));
        // Every kind starts ticked, so a search covers all of them until the user narrows it.
        check->setChecked(true);
        return check;
    };
    CheckBox1 = box(QStringLiteral("Geburten"), "CheckBox1");
    CheckBox2 = box(QStringLiteral("Abgänge"), "CheckBox2");
    CheckBox3 = box(QStringLiteral("Zugänge"), "CheckBox3");
    CheckBox4 = box(QStringLiteral("Verendungen/Hausschlachtungen"), "CheckBox4");
    CheckBox5 = box(QStringLiteral("Schlachtungen"), "CheckBox5");
    CheckBox6 = box(QStringLiteral("Bestandsverzeichnis"), "CheckBox6");

    const OkCancelButtons buttons = okCancelButtons(this);
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    BitBtn2->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Suchtext:"), this));
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("Suchen in:"), this));
    for (QCheckBox *check : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        layout->addWidget(check);
    layout->addLayout(buttons.row);

    // BitBtn1Click does not close the dialog itself; accept() here does so however the search
    // ended, with hits, a cancel or an error.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
}

SearchKinds TSuchen::kinds() const
{
    SearchKinds k;
    k.births = CheckBox1->isChecked();
    k.departures = CheckBox2->isChecked();
    k.arrivals = CheckBox3->isChecked();
    k.deaths = CheckBox4->isChecked();
    k.slaughters = CheckBox5->isChecked();
    k.stock = CheckBox6->isChecked();
    return k;
}

void TSuchen::BitBtn1Click()
{
    QList<SearchHit> hits;
    try {
        // The progress window ends with this block, before the result window or an error message
        // appears.
        ProgressWindow progress(this, QStringLiteral("Suchen"), ProgressWindow::Cancel::Offered);
        hits = searchRecords(m_state.files, BreedList::fromEntries(m_state.breeds), Edit1->text(), kinds(),
                             &progress);
    } catch (const JobCancelled &) {
        // A cancel throws before hits is assigned, so hits found up to then are dropped and no
        // result window opens.
        return;
    } catch (const IoError &error) {
        showError(error.message());
        return;
    } catch (const html::ConversionError &error) {
        showError(error.message());
        return;
    }
    // The result window is a local object and is gone when this method returns. Whatever is set as
    // m_showResults must therefore finish with it before returning and must not keep the
    // reference.
    TSuchergebnis results(Edit1->text(), m_hooks, this);
    results.setHits(std::move(hits));
    m_showResults(results);
}

} // namespace bovalo
