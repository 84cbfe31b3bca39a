// The detail pane of the main window: one page per kind of record, filled from the record behind
// the selected row of the list.
#include "app/detailcards.h"
#include "app/recordlistmodel.h"
#include "app/startup.h"
#include "app/tmainform.h"
#include "common/ioerror.h"
#include "common/linklabel.h"
#include "common/prompter.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycheck.h"
#include "entry/groups.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "store/recordfile.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace bovalo
{

namespace
{

const char makerAddress[] = "Varnholt Software · Bovalo\nAm Mühlenbach 4\n27283 Verden (Aller)";

QLabel *valueLabel(QWidget *page, const char *name)
{
    auto *label = new QLabel(page);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

LinkLabel *link(QWidget *page, const char *name, const QString &caption)
{
    auto *label = new LinkLabel(caption, page);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel *errorLabel(QWidget *page, const char *name)
{
    QLabel *label = valueLabel(page, name);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(0xc0, 0x10, 0x10));
    label->setPalette(colours);
    return label;
}

QLabel *title(QWidget *page, const QString &text, const char *name = nullptr)
{
    auto *label = new QLabel(text, page);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget *newPage(QStackedWidget *notebook, const char *name)
{
    auto *page = new QWidget(notebook);
    page->setObjectName(QString::fromLatin1(name));
    notebook->addWidget(page);
    return page;
}

// A row of links under a card.
QHBoxLayout *linkRow(std::initializer_list<QWidget *> links)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : links)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

} // namespace

void TMainForm::buildDetailPane()
{
    // Start page.
    {
        QWidget *page = newPage(Notebook1, "Main");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, QStringLiteral("Bovalo")));
        auto *address = new QLabel(QString::fromUtf8(makerAddress), page);
        address->setObjectName(QStringLiteral("MakerAddress"));
        layout->addWidget(address);
        LinkLabel *web = link(page, "MainWeb", QString::fromLatin1(makerWebAddress));
        LinkLabel *mail = link(page, "MainMail", QString::fromLatin1(makerMailAddress));
        connect(web, &LinkLabel::clicked, this, [] {
            platform::openDocument(QStringLiteral("http://") + QString::fromLatin1(makerWebAddress));
        });
        connect(mail, &LinkLabel::clicked, this,
                [] { platform::openMail(QString::fromLatin1(makerMailAddress)); });
        layout->addWidget(web);
        layout->addWidget(mail);
        layout->addStretch(1);
    }

    // Birth card.
    {
        QWidget *page = newPage(Notebook1, "Geburtskarte");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, QStringLiteral("Geburtsmeldung")));
        auto *form = new QFormLayout;
        LinkLabel *calf = link(page, "lab_LOMKalb", {});
        LinkLabel *mother = link(page, "lab_LOMMutter", {});
        connect(calf, &LinkLabel::clicked, this, [this, calf] { jumpToAnimal(calf->text()); });
        connect(mother, &LinkLabel::clicked, this, [this, mother] { jumpToAnimal(mother->text()); });
        form->addRow(QStringLiteral("Ohrmarkennummer:"), calf);
        form->addRow(QStringLiteral("Ohrmarkennummer der Mutter:"), mother);
        form->addRow(QStringLiteral("Geburtsdatum:"), valueLabel(page, "GebDatum"));
        form->addRow(QStringLiteral("Name:"), valueLabel(page, "GebName"));
        form->addRow(QStringLiteral("Rasse:"), valueLabel(page, "GebRasse"));
        form->addRow(QStringLiteral("Geschlecht:"), valueLabel(page, "GebGeschlecht"));
        form->addRow(QStringLiteral("Einling/Mehrling:"), valueLabel(page, "GebMehrling"));
        form->addRow(QStringLiteral("Geburtsverlauf:"), valueLabel(page, "GebVerlauf"));
        form->addRow(QStringLiteral("Verbleib des Kalbes"), valueLabel(page, "GebVerbleib"));
        form->addRow(QStringLiteral("Kalb aus Embryotransfer:"), valueLabel(page, "GebET"));
        form->addRow(QStringLiteral("Status:"), valueLabel(page, "GebStatus"));
        form->addRow(QStringLiteral("Eingabedatum:"), valueLabel(page, "GebEingabe"));
        layout->addLayout(form);
        layout->addWidget(errorLabel(page, "Label43"));
        LinkLabel *remove = link(page, "Label85", QStringLiteral("Löschen"));
        LinkLabel *print = link(page, "Label70", QStringLiteral("Drucken"));
        connect(print, &LinkLabel::clicked, this, &TMainForm::Image2Click);
        connect(remove, &LinkLabel::clicked, this, &TMainForm::deleteBirth);
        layout->addLayout(linkRow({remove, print}));
        layout->addStretch(1);
    }

    // Movement card: arrivals, departures and deaths.
    {
        QWidget *page = newPage(Notebook1, "Bewegungskarte");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, {}, "Bewegungsart"));
        auto *form = new QFormLayout;
        LinkLabel *earTag = link(page, "BewOhr", {});
        connect(earTag, &LinkLabel::clicked, this, [this, earTag] { jumpToAnimal(earTag->text()); });
        form->addRow(QStringLiteral("Ohrmarkennummer:"), earTag);
        form->addRow(QStringLiteral("Datum:"), valueLabel(page, "BewDatum"));
        form->addRow(QStringLiteral("Status:"), valueLabel(page, "BewStatus"));
        auto *deathCaption = new QLabel(QStringLiteral("Todesart:"), page);
        deathCaption->setObjectName(QStringLiteral("TodesartCaption"));
        form->addRow(deathCaption, valueLabel(page, "BewTodesart"));
        form->addRow(QStringLiteral("Eingabedatum:"), valueLabel(page, "BewEingabe"));
        layout->addLayout(form);
        layout->addWidget(errorLabel(page, "Label44"));
        LinkLabel *remove = link(page, "Label86", QStringLiteral("Löschen"));
        LinkLabel *print = link(page, "Label87", QStringLiteral("Drucken"));
        LinkLabel *origin = link(page, "Label92", QStringLiteral("Herkunft"));
        LinkLabel *whereabouts = link(page, "Label93", QStringLiteral("Verbleib"));
        connect(origin, &LinkLabel::clicked, this, [this, earTag] { openOrigin(earTag->text()); });
        connect(whereabouts, &LinkLabel::clicked, this, [this, earTag] { openWhereabouts(earTag->text()); });
        connect(print, &LinkLabel::clicked, this, &TMainForm::Image4Click);
        connect(remove, &LinkLabel::clicked, this, &TMainForm::deleteMovement);
        layout->addLayout(linkRow({remove, print, origin, whereabouts}));
        layout->addStretch(1);
    }

    // Slaughter card.
    {
        QWidget *page = newPage(Notebook1, "Schlachtungskarte");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, QStringLiteral("Schlachtung")));
        auto *form = new QFormLayout;
        LinkLabel *earTag = link(page, "Label28", {});
        connect(earTag, &LinkLabel::clicked, this, [this, earTag] { jumpToAnimal(earTag->text()); });
        form->addRow(QStringLiteral("Ohrmarkennummer:"), earTag);
        form->addRow(QStringLiteral("Schlachtnummer:"), valueLabel(page, "SchlNummer"));
        form->addRow(QStringLiteral("Schlachtdatum:"), valueLabel(page, "SchlDatum"));
        form->addRow(QStringLiteral("Kategorie:"), valueLabel(page, "SchlKategorie"));
        form->addRow(QStringLiteral("Schlachtgewicht:"), valueLabel(page, "SchlGewicht"));
        form->addRow(QStringLiteral("Lebendgewicht:"), valueLabel(page, "SchlLebend"));
        form->addRow(QStringLiteral("Status:"), valueLabel(page, "SchlStatus"));
        form->addRow(QStringLiteral("Eingabedatum:"), valueLabel(page, "SchlEingabe"));
        layout->addLayout(form);
        layout->addWidget(errorLabel(page, "Label45"));
        LinkLabel *remove = link(page, "Label88", QStringLiteral("Löschen"));
        LinkLabel *print = link(page, "Label89", QStringLiteral("Drucken"));
        connect(print, &LinkLabel::clicked, this, &TMainForm::BitBtn6Click);
        connect(remove, &LinkLabel::clicked, this, &TMainForm::deleteSlaughter);
        layout->addLayout(linkRow({remove, print}));
        layout->addStretch(1);
    }

    // Farm data.
    {
        QWidget *page = newPage(Notebook1, "Betriebsdaten");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, QStringLiteral("Betriebsdaten")));
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Name:"), valueLabel(page, "Label18"));
        form->addRow(QStringLiteral("Anschrift:"), valueLabel(page, "Label20"));
        form->addRow(QString(), valueLabel(page, "Label21"));
        form->addRow(QString(), valueLabel(page, "Label22"));
        form->addRow(QStringLiteral("Betriebsnummer:"), valueLabel(page, "Label24"));
        layout->addLayout(form);
        layout->addStretch(1);
    }

    // Animal details.
    {
        QWidget *page = newPage(Notebook1, "Tierdetails");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, QStringLiteral("Tierdaten")));
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Ohrmarkennummer:"), valueLabel(page, "TierOhrmarke"));
        LinkLabel *mother = link(page, "Label50", {});
        connect(mother, &LinkLabel::clicked, this, [this, mother] { jumpToAnimal(mother->text()); });
        form->addRow(QStringLiteral("Ohrmarkennummer der Mutter:"), mother);
        form->addRow(QStringLiteral("alte Ohrmarkennummer:"), valueLabel(page, "TierAlteOhrmarke"));
        form->addRow(QStringLiteral("Geburtsdatum:"), valueLabel(page, "TierGeburt"));
        form->addRow(QStringLiteral("Rasse:"), valueLabel(page, "TierRasse"));
        form->addRow(QStringLiteral("Geschlecht:"), valueLabel(page, "TierGeschlecht"));
        form->addRow(QStringLiteral("Ursprungsland:"), valueLabel(page, "TierLand"));
        form->addRow(QStringLiteral("Zugangsart:"), valueLabel(page, "TierZugangsart"));
        form->addRow(QStringLiteral("Zugangsdatum:"), valueLabel(page, "TierZugang"));
        form->addRow(QStringLiteral("Abgangsart:"), valueLabel(page, "TierAbgangsart"));
        form->addRow(QStringLiteral("Abgangsdatum:"), valueLabel(page, "TierAbgang"));
        layout->addLayout(form);
        LinkLabel *origin = link(page, "Label84", QStringLiteral("Herkunft"));
        LinkLabel *whereabouts = link(page, "Label63", QStringLiteral("Verbleib"));
        LinkLabel *print = link(page, "Label64", QStringLiteral("Drucken"));
        const auto shownTag = [page] {
            return page->findChild<QLabel *>(QStringLiteral("TierOhrmarke"))->text();
        };
        connect(origin, &LinkLabel::clicked, this, [this, shownTag] { openOrigin(shownTag()); });
        connect(whereabouts, &LinkLabel::clicked, this, [this, shownTag] { openWhereabouts(shownTag()); });
        connect(print, &LinkLabel::clicked, this, &TMainForm::BitBtn7Click);
        layout->addLayout(linkRow({origin, whereabouts, print}));
        layout->addStretch(1);
    }

    // The stock register's print page.
    {
        QWidget *page = newPage(Notebook1, "Bestand");
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(title(page, QStringLiteral("Bestandsverzeichnis")));
        layout->addWidget(
            new QLabel(QStringLiteral("Das Bestandsverzeichnis des Betriebes mit allen Tieren."), page));
        LinkLabel *print = link(page, "Label69", QStringLiteral("Drucken"));
        connect(print, &LinkLabel::clicked, this, &TMainForm::BitBtn8Click);
        layout->addLayout(linkRow({print}));
        layout->addStretch(1);
    }

    newPage(Notebook1, "NoEntry");

    // Group members.
    {
        QWidget *page = newPage(Notebook1, "Gruppen");
        auto *layout = new QVBoxLayout(page);
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Titel der Gruppe:"), valueLabel(page, "GruppeTitel"));
        layout->addLayout(form);
        ListBox2 = new QListWidget(page);
        ListBox2->setObjectName(QStringLiteral("ListBox2"));
        ListBox2->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        layout->addWidget(ListBox2, 1);
        LinkLabel *dissolve = link(page, "Label107", QStringLiteral("Löschen"));
        LinkLabel *removeMember = link(page, "Label108", QStringLiteral("Tier Löschen"));
        LinkLabel *report = link(page, "Label109", QStringLiteral("Bericht"));
        connect(report, &LinkLabel::clicked, this, &TMainForm::openGroupReport);
        connect(dissolve, &LinkLabel::clicked, this, &TMainForm::dissolveGroup);
        connect(removeMember, &LinkLabel::clicked, this, &TMainForm::removeGroupMember);
        layout->addLayout(linkRow({dissolve, removeMember, report}));
    }

    Label25 = new QLabel(this);
    Label25->setObjectName(QStringLiteral("Label25"));
    Label25->setVisible(false);

    BestPopup = new QMenu(this);
    BestPopup->setObjectName(QStringLiteral("BestPopup"));
    QAction *print = BestPopup->addAction(QStringLiteral("Drucken"));
    print->setObjectName(QStringLiteral("BestPopupDrucken"));
    BestPopup->addSeparator();
    QAction *origin = BestPopup->addAction(QStringLiteral("Herkunft"));
    origin->setObjectName(QStringLiteral("BestPopupHerkunft"));
    QAction *whereabouts = BestPopup->addAction(QStringLiteral("Verbleib"));
    whereabouts->setObjectName(QStringLiteral("BestPopupVerbleib"));
    // The context menu acts on the animal the "Tierdetails" page shows.
    const auto shownTag = [this] {
        return Notebook1->findChild<QLabel *>(QStringLiteral("TierOhrmarke"))->text();
    };
    connect(origin, &QAction::triggered, this, [this, shownTag] { openOrigin(shownTag()); });
    connect(whereabouts, &QAction::triggered, this, [this, shownTag] { openWhereabouts(shownTag()); });
    connect(print, &QAction::triggered, this, &TMainForm::BitBtn7Click);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_kindCaption == QLatin1String("Bestand") && m_model->rowCount() > 0)
            BestPopup->popup(ListView1->viewport()->mapToGlobal(at));
    });
}

QString TMainForm::currentPage() const
{
    QWidget *page = Notebook1->currentWidget();
    return page ? page->objectName() : QString();
}

void TMainForm::showPage(const QString &name)
{
    if (auto *page = Notebook1->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        Notebook1->setCurrentWidget(page);
}

QString TMainForm::laenderPath() const
{
    return platform::findPathIgnoringCase(m_state.appFolder, QStringLiteral("laender.dat"));
}

namespace
{

void setText(QObject *root, const char *name, const QString &text)
{
    if (auto *label = root->findChild<QLabel *>(QString::fromLatin1(name)))
        label->setText(text);
}

void showWidget(QObject *root, const char *name, bool visible)
{
    if (auto *widget = root->findChild<QWidget *>(QString::fromLatin1(name)))
        widget->setVisible(visible);
}

} // namespace

void TMainForm::ListView1SelectItem(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    ListView1->scrollTo(m_model->index(row, 0));
    const qsizetype number = rowRecordNumber(row);
    try {
        if (m_kindCaption == QLatin1String("Geburten"))
            showBirth(number);
        else if (m_kindCaption == QStringLiteral("Zugänge"))
            showMovement(MessageKind::Arrival, number);
        else if (m_kindCaption == QStringLiteral("Abgänge"))
            showMovement(MessageKind::Departure, number);
        else if (m_kindCaption == QLatin1String("Verendungen"))
            showMovement(MessageKind::Death, number);
        else if (m_kindCaption == QLatin1String("Schlachtungen"))
            showSlaughter(number);
        else if (m_kindCaption == QLatin1String("Bestand"))
            showAnimalDetails(number);
        else if (m_kindCaption == QLatin1String("Gruppen"))
            showGroup(m_model->entry(row));
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TMainForm::showBirth(qsizetype number)
{
    setText(Notebook1, "Label43", {});
    const bool open = m_listSource == QLatin1String("Ausgang");
    const FarmFile file = open ? FarmFile::Geburt14 : FarmFile::Geburt15;
    const GeburtRecord record = RecordFile<GeburtRecord>(m_state.files.path(file)).read(number);
    if (open) {
        m_shownRecordNumber = number;
        Label25->setText(QString::number(number));
    }
    showWidget(Notebook1, "Label85", open);
    showPage(QStringLiteral("Geburtskarte"));
    const BirthCard card = birthCard(record, m_state.breeds);
    setText(Notebook1, "Label43", card.errorText);
    setText(Notebook1, "lab_LOMKalb", card.calf);
    setText(Notebook1, "lab_LOMMutter", card.mother);
    setText(Notebook1, "GebDatum", card.birthDate);
    setText(Notebook1, "GebName", card.name);
    setText(Notebook1, "GebRasse", card.breed);
    setText(Notebook1, "GebGeschlecht", card.sex);
    setText(Notebook1, "GebMehrling", card.multiple);
    setText(Notebook1, "GebVerlauf", card.calving);
    setText(Notebook1, "GebVerbleib", card.whereabouts);
    setText(Notebook1, "GebET", card.embryoTransfer);
    setText(Notebook1, "GebStatus", card.status);
    setText(Notebook1, "GebEingabe", card.entryDate);
}

void TMainForm::showMovement(MessageKind kind, qsizetype number)
{
    setText(Notebook1, "Label44", {});
    const bool open = m_listSource == QLatin1String("Ausgang");
    showWidget(Notebook1, "Label92", false);
    showWidget(Notebook1, "Label93", false);
    const bool death = kind == MessageKind::Death;
    showWidget(Notebook1, "TodesartCaption", death);
    showWidget(Notebook1, "BewTodesart", death);

    MovementCard card;
    const FarmFiles &files = m_state.files;
    switch (kind) {
    case MessageKind::Arrival:
        card =
            movementCard(RecordFile<ZugangRecord>(files.path(open ? FarmFile::Zugang14 : FarmFile::Zugang15))
                             .read(number));
        showWidget(Notebook1, "Label92", !open);
        break;
    case MessageKind::Departure:
        card =
            movementCard(RecordFile<AbgangRecord>(files.path(open ? FarmFile::Abgang14 : FarmFile::Abgang15))
                             .read(number));
        showWidget(Notebook1, "Label93", !open);
        break;
    default:
        card = movementCard(
            RecordFile<TodRecord>(files.path(open ? FarmFile::Tod14 : FarmFile::Tod15)).read(number));
        break;
    }
    if (open) {
        m_shownRecordNumber = number;
        Label25->setText(QString::number(number));
    }
    showWidget(Notebook1, "Label86", open);
    setText(Notebook1, "Bewegungsart", card.title);
    setText(Notebook1, "BewOhr", card.earTag);
    setText(Notebook1, "BewDatum", card.date);
    setText(Notebook1, "Label44", card.errorText);
    setText(Notebook1, "BewStatus", card.status);
    setText(Notebook1, "BewTodesart", card.deathKind);
    setText(Notebook1, "BewEingabe", card.entryDate);
    showPage(QStringLiteral("Bewegungskarte"));
}

void TMainForm::showSlaughter(qsizetype number)
{
    setText(Notebook1, "Label45", {});
    const bool open = m_listSource == QLatin1String("Ausgang");
    const FarmFile file = open ? FarmFile::Schlachtung14 : FarmFile::Schlachtung15;
    const SlaughterCard card =
        slaughterCard(RecordFile<SchlachtungRecord>(m_state.files.path(file)).read(number));
    if (open) {
        m_shownRecordNumber = number;
        Label25->setText(QString::number(number));
    }
    showWidget(Notebook1, "Label88", open);
    setText(Notebook1, "Label28", card.earTag);
    setText(Notebook1, "SchlNummer", card.number);
    setText(Notebook1, "SchlDatum", card.date);
    setText(Notebook1, "SchlKategorie", card.category);
    setText(Notebook1, "SchlGewicht", card.carcassWeight);
    setText(Notebook1, "SchlLebend", card.liveWeight);
    setText(Notebook1, "Label45", card.errorText);
    setText(Notebook1, "SchlStatus", card.status);
    setText(Notebook1, "SchlEingabe", card.entryDate);
    showPage(QStringLiteral("Schlachtungskarte"));
}

void TMainForm::showAnimalDetails(qsizetype number)
{
    showPage(QStringLiteral("Tierdetails"));
    const BestandRecord record =
        RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).read(number);
    const AnimalCard card = animalCard(record, m_state.breeds, laenderPath());
    m_selectedStockLom = card.registerForm;
    setText(Notebook1, "TierOhrmarke", card.earTag);
    setText(Notebook1, "Label50", card.mother);
    setText(Notebook1, "TierAlteOhrmarke", card.oldEarTag);
    setText(Notebook1, "TierGeburt", card.birthDate);
    setText(Notebook1, "TierRasse", card.breed);
    setText(Notebook1, "TierGeschlecht", card.sex);
    setText(Notebook1, "TierZugangsart", card.arrivalKind);
    setText(Notebook1, "TierAbgangsart", card.departureKind);
    setText(Notebook1, "TierZugang", card.arrivalDate);
    setText(Notebook1, "TierAbgang", card.departureDate);
    setText(Notebook1, "TierLand", card.country);
}

void TMainForm::showGroup(const QString &group)
{
    showPage(QStringLiteral("Gruppen"));
    setText(Notebook1, "GruppeTitel", group);
    fillGroupMembers(group);
}

void TMainForm::fillGroupMembers(const QString &group)
{
    m_shownGroup = group;
    ListBox2->clear();
    const QList<GruppeRecord> records =
        RecordFile<GruppeRecord>(m_state.files.path(FarmFile::Gruppen14)).readAll();
    // The stock register is read and indexed once for every member line.
    EntryData stock;
    stock.stock = RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll();
    stock.index();
    m_shownGroupMembers = groupMembers(records, group);
    for (const QString &member : std::as_const(m_shownGroupMembers))
        ListBox2->addItem(groupMemberLine(member, stock, m_state.breeds));
}

void TMainForm::jumpToAnimal(const QString &earTag)
{
    if (!showAnimal(earTag))
        showInfo(QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
}

bool TMainForm::showAnimal(const QString &earTag)
{
    const QString wanted = lomdisplay(earTag, "DE", true);
    int found = -1;
    for (qsizetype i = 0; i < m_lists.animals.size(); ++i) {
        if (animalEntryLom(m_lists.animals.at(i)) == wanted) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found < 0)
        return false;
    selectNode(TreeNode::Tierdaten);
    ListView1->clearSelection();
    selectRow(found);
    ListView1->setFocus();
    return true;
}

} // namespace bovalo
