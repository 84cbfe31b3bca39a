#include "app/detailpane.h"

#include "app/startup.h"
#include "common/linklabel.h"
#include "platform/shell.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace bovalo
{

namespace
{

const char makerAddress[] = "Varnholt Software · Bovalo\nAm Mühlenbach 4\n27283 Verden (Aller)";

// What a link under a card asks for.
enum class LinkAction { Correct, Delete, Print, Origin, Whereabouts };

struct CardLink {
    const char *name;
    const char *caption;
    LinkAction action;
};

struct CardPage {
    const char *page;      // objectName of the page
    const char *title;     // the page's heading; the movement card shows the movement's kind instead
    const char *titleName; // objectName of the heading, when it changes with the record
    const char *errorName; // objectName of the register's error or hint; nullptr: none
    QList<CardLink> links;
};

const CardPage &cardPage(CardKind kind)
{
    static const CardPage pages[cardKindCount] = {
        {"Geburtskarte",
         "Geburtsmeldung",
         nullptr,
         "Label43",
         {{"correctBirthLink", "Korrigieren", LinkAction::Correct},
          {"Label85", "Löschen", LinkAction::Delete},
          {"Label70", "Drucken", LinkAction::Print}}},
        {"Bewegungskarte",
         "",
         "Bewegungsart",
         "Label44",
         {{"correctMovementLink", "Korrigieren", LinkAction::Correct},
          {"Label86", "Löschen", LinkAction::Delete},
          {"Label87", "Drucken", LinkAction::Print},
          {"Label92", "Herkunft", LinkAction::Origin},
          {"Label93", "Verbleib", LinkAction::Whereabouts}}},
        {"Schlachtungskarte",
         "Schlachtung",
         nullptr,
         "Label45",
         {{"correctSlaughterLink", "Korrigieren", LinkAction::Correct},
          {"Label88", "Löschen", LinkAction::Delete},
          {"Label89", "Drucken", LinkAction::Print}}},
        {"Tierdetails",
         "Tierdaten",
         nullptr,
         nullptr,
         {{"Label84", "Herkunft", LinkAction::Origin},
          {"Label63", "Verbleib", LinkAction::Whereabouts},
          {"Label64", "Drucken", LinkAction::Print}}},
    };
    return pages[static_cast<int>(kind)];
}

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

// A row of links under a card.
QHBoxLayout *linkRow(const QList<QWidget *> &links)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : links)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

template <class W = QLabel> W *child(QWidget *root, const char *name)
{
    return root->findChild<W *>(QString::fromLatin1(name));
}

} // namespace

DetailPane::DetailPane(QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("Notebook1"));
    buildStartPage();
    for (CardKind kind : {CardKind::Birth, CardKind::Movement, CardKind::Slaughter})
        buildCardPage(kind);
    buildFarmPage();
    buildCardPage(CardKind::Animal);
    buildStockRegisterPage();
    addPage("NoEntry");
    buildGroupPage();
}

QWidget *DetailPane::addPage(const char *name)
{
    auto *page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(name));
    addWidget(page);
    return page;
}

void DetailPane::buildStartPage()
{
    QWidget *page = addPage("Main");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(title(page, QStringLiteral("Bovalo")));
    auto *address = new QLabel(QString::fromUtf8(makerAddress), page);
    address->setObjectName(QStringLiteral("MakerAddress"));
    layout->addWidget(address);
    LinkLabel *web = link(page, "MainWeb", QString::fromLatin1(makerWebAddress));
    LinkLabel *mail = link(page, "MainMail", QString::fromLatin1(makerMailAddress));
    connect(web, &LinkLabel::clicked, this,
            [] { platform::openDocument(QStringLiteral("http://") + QString::fromLatin1(makerWebAddress)); });
    connect(mail, &LinkLabel::clicked, this,
            [] { platform::openMail(QString::fromLatin1(makerMailAddress)); });
    layout->addWidget(web);
    layout->addWidget(mail);
    layout->addStretch(1);
}

void DetailPane::buildCardPage(CardKind kind)
{
    const CardPage &info = cardPage(kind);
    QWidget *page = addPage(info.page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(title(page, QString::fromUtf8(info.title), info.titleName));
    auto *form = new QFormLayout;
    const QList<CardItem> &items = cardItems(kind);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CardItem &item = items.at(i);
        QLabel *value = nullptr;
        if (item.link) {
            LinkLabel *earTag = link(page, item.name, {});
            connect(earTag, &LinkLabel::clicked, this, [this, i] {
                if (m_card && i < m_card->texts.size())
                    Q_EMIT animalRequested(m_card->texts.at(i));
            });
            value = earTag;
        } else {
            value = valueLabel(page, item.name);
        }
        auto *caption = new QLabel(QString::fromUtf8(item.paneCaption), page);
        if (item.captionName)
            caption->setObjectName(QString::fromLatin1(item.captionName));
        form->addRow(caption, value);
    }
    layout->addLayout(form);
    if (info.errorName)
        layout->addWidget(errorLabel(page, info.errorName));
    QList<QWidget *> links;
    for (const CardLink &entry : info.links) {
        LinkLabel *label = link(page, entry.name, QString::fromUtf8(entry.caption));
        switch (entry.action) {
        case LinkAction::Delete:
            connect(label, &LinkLabel::clicked, this, &DetailPane::deleteRequested);
            break;
        case LinkAction::Correct:
            connect(label, &LinkLabel::clicked, this, &DetailPane::correctRequested);
            break;
        case LinkAction::Print:
            connect(label, &LinkLabel::clicked, this, &DetailPane::printRequested);
            break;
        case LinkAction::Origin:
            connect(label, &LinkLabel::clicked, this, [this] {
                if (m_card)
                    Q_EMIT originRequested(m_card->earTag);
            });
            break;
        case LinkAction::Whereabouts:
            connect(label, &LinkLabel::clicked, this, [this] {
                if (m_card)
                    Q_EMIT whereaboutsRequested(m_card->earTag);
            });
            break;
        }
        links.append(label);
    }
    layout->addLayout(linkRow(links));
    layout->addStretch(1);
}

void DetailPane::buildFarmPage()
{
    QWidget *page = addPage("Betriebsdaten");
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

void DetailPane::buildStockRegisterPage()
{
    QWidget *page = addPage("Bestand");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(title(page, QStringLiteral("Bestandsverzeichnis")));
    layout->addWidget(
        new QLabel(QStringLiteral("Das Bestandsverzeichnis des Betriebes mit allen Tieren."), page));
    LinkLabel *print = link(page, "Label69", QStringLiteral("Drucken"));
    connect(print, &LinkLabel::clicked, this, &DetailPane::printStockRegisterRequested);
    layout->addLayout(linkRow({print}));
    layout->addStretch(1);
}

void DetailPane::buildGroupPage()
{
    QWidget *page = addPage("Gruppen");
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Titel der Gruppe:"), valueLabel(page, "GruppeTitel"));
    layout->addLayout(form);
    m_members = new QListWidget(page);
    m_members->setObjectName(QStringLiteral("ListBox2"));
    m_members->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_members, 1);
    LinkLabel *dissolve = link(page, "Label107", QStringLiteral("Löschen"));
    LinkLabel *removeMember = link(page, "Label108", QStringLiteral("Tier Löschen"));
    LinkLabel *report = link(page, "Label109", QStringLiteral("Bericht"));
    connect(report, &LinkLabel::clicked, this, &DetailPane::groupReportRequested);
    connect(dissolve, &LinkLabel::clicked, this, &DetailPane::dissolveGroupRequested);
    connect(removeMember, &LinkLabel::clicked, this, &DetailPane::removeMemberRequested);
    layout->addLayout(linkRow({dissolve, removeMember, report}));
}

QString DetailPane::pageName() const
{
    QWidget *page = currentWidget();
    return page ? page->objectName() : QString();
}

void DetailPane::showPage(const QString &name)
{
    if (auto *page = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        setCurrentWidget(page);
}

void DetailPane::showStart()
{
    m_card.reset();
    showPage(QStringLiteral("Main"));
}

void DetailPane::showStockRegisterPage()
{
    m_card.reset();
    showPage(QStringLiteral("Bestand"));
}

void DetailPane::showFarm(const BetriebRecord &farm)
{
    m_card.reset();
    child(this, "Label18")->setText(farm.NAME);
    child(this, "Label20")->setText(farm.address1);
    child(this, "Label21")->setText(farm.address2);
    child(this, "Label22")->setText(farm.PLZ + QLatin1Char(' ') + farm.ORT);
    child(this, "Label24")->setText(farm.BNR15);
    showPage(QStringLiteral("Betriebsdaten"));
}

void DetailPane::showRecord(const ShownRecord &shown)
{
    if (!shown.card)
        return;
    m_card = shown.card;
    const Card &card = *m_card;
    const CardPage &info = cardPage(card.kind);
    QWidget *page = findChild<QWidget *>(QString::fromLatin1(info.page), Qt::FindDirectChildrenOnly);
    const QList<CardItem> &items = cardItems(card.kind);
    for (qsizetype i = 0; i < items.size() && i < card.texts.size(); ++i) {
        QLabel *value = child(page, items.at(i).name);
        value->setText(card.texts.at(i));
        const bool visible = card.shown.value(i, true);
        value->setVisible(visible);
        if (items.at(i).captionName)
            child(page, items.at(i).captionName)->setVisible(visible);
    }
    if (info.titleName)
        child(page, info.titleName)->setText(card.title);
    if (info.errorName)
        child(page, info.errorName)->setText(card.errorText);
    const bool animal = card.kind == CardKind::Animal;
    for (const CardLink &entry : info.links) {
        bool visible = true;
        if (entry.action == LinkAction::Delete || entry.action == LinkAction::Correct)
            visible = shown.isOpenMessage();
        else if (entry.action == LinkAction::Origin)
            visible = animal || shown.offersOrigin();
        else if (entry.action == LinkAction::Whereabouts)
            visible = animal || shown.offersWhereabouts();
        child(page, entry.name)->setVisible(visible);
    }
    setCurrentWidget(page);
}

void DetailPane::showGroup(const QString &group, const QStringList &memberLines)
{
    m_card.reset();
    child(this, "GruppeTitel")->setText(group);
    m_members->clear();
    m_members->addItems(memberLines);
    showPage(QStringLiteral("Gruppen"));
}

int DetailPane::chosenMember() const
{
    const int row = m_members->currentRow();
    if (row < 0 || m_members->selectedItems().isEmpty())
        return -1;
    return row;
}

int DetailPane::memberCount() const
{
    return m_members->count();
}

} // namespace bovalo
