#include "exchange/logviews.h"

#include "exchange/batchfiles.h"
#include "exchange/exchangeprint.h"
#include "exchange/registerclient.h"
#include "exchange/registernotice.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"
#include "store/messagekind.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

// The logbook's tabs: each shows the client's files of a kind (its batch stem) under its plural.
const MessageKind tabKinds[] = {MessageKind::Departure, MessageKind::Birth, MessageKind::Arrival,
                                MessageKind::Death, MessageKind::Slaughter};

QString fileDate(const QString &path)
{
    return QFileInfo(path).lastModified().toString(QStringLiteral("dd.MM.yyyy"));
}

QPlainTextEdit *memo(QWidget *parent, bool fixedPitch)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QStringLiteral("Memo1"));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (fixedPitch)
        m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
}

// "Drucken" on the left, the default "OK" on the right, as both viewers show them.
void addPrintAndOkButtons(QDialog *dialog, QVBoxLayout *layout, QPushButton *&print, QPushButton *&ok)
{
    auto *buttons = new QHBoxLayout;
    print = new QPushButton(QStringLiteral("Drucken"), dialog);
    print->setObjectName(QStringLiteral("BitBtn2"));
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

} // namespace

QLabel *bigTitle(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label7"));
    QFont font = l->font();
    font.setPointSize(font.pointSize() + 8);
    font.setBold(true);
    l->setFont(font);
    return l;
}

QStringList protocolLines(const QString &batchDir, QString *dateText)
{
    const QString path = findFileIgnoringCase(batchDir, QStringLiteral("proto.hit"));
    if (path.isEmpty()) {
        if (dateText)
            dateText->clear();
        return {QStringLiteral("Keine Protokolldatei vorhanden")};
    }
    if (dateText)
        *dateText = fileDate(path);
    return readTextLines(path);
}

bool logbookLines(const QString &batchDir, const QString &stem, QStringList &lines, QString *dateText)
{
    lines.clear();
    const QString log = findFileIgnoringCase(batchDir, stem + QStringLiteral(".log"));
    if (!log.isEmpty()) {
        if (dateText)
            *dateText = fileDate(log);
        lines << readTextLines(log);
    }
    const QString bad = findFileIgnoringCase(batchDir, stem + QStringLiteral(".bad"));
    if (!bad.isEmpty())
        lines << readTextLines(bad);
    return !log.isEmpty();
}

TProtokoll::TProtokoll(const AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TProtokoll"));
    setWindowTitle(QStringLiteral("Protokoll"));
    setSizeGripEnabled(true);
    resize(640, 480);
    platform::rememberWindow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bigTitle(QStringLiteral("Sendeprotokoll"), this));
    addTrainingRegisterNotice(layout, this, trainingRegisterAnswered(state.batchDir));
    Label2 = new QLabel(QStringLiteral("Sendung vom "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    Memo1 = memo(this, true);
    layout->addWidget(Memo1);
    addPrintAndOkButtons(this, layout, BitBtn2, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TProtokoll::BitBtn2Click);

    QString date;
    m_lines = protocolLines(state.batchDir, &date);
    if (date.isEmpty()) {
        BitBtn2->setEnabled(false);
    } else {
        Label2->setText(QStringLiteral("Sendung vom ") + date);
    }
    Memo1->setPlainText(m_lines.join(QLatin1Char('\n')));
}

void TProtokoll::BitBtn2Click()
{
    printProtocolJob(m_state, m_lines, this);
}

TLogbuch::TLogbuch(const AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TLogbuch"));
    setWindowTitle(QStringLiteral("Logbuch"));
    setSizeGripEnabled(true);
    resize(640, 480);
    platform::rememberWindow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bigTitle(QStringLiteral("Logbuch"), this));
    Label2 = new QLabel(QStringLiteral("Sendung vom "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setShape(QTabBar::RoundedNorth);
    TabControl1->setDrawBase(false);
    for (MessageKind kind : tabKinds)
        TabControl1->addTab(QString::fromUtf8(messageKindInfo(kind).plural));
    layout->addWidget(TabControl1);
    Memo1 = memo(this, false);
    layout->addWidget(Memo1);
    addPrintAndOkButtons(this, layout, BitBtn2, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TLogbuch::BitBtn2Click);
    connect(TabControl1, &QTabBar::currentChanged, this, &TLogbuch::showTab);
    showTab(0);
}

void TLogbuch::showTab(int index)
{
    if (index < 0 || index >= TabControl1->count())
        return;
    if (TabControl1->currentIndex() != index) {
        TabControl1->setCurrentIndex(index); // comes back here through currentChanged
        return;
    }
    QString date;
    if (logbookLines(m_state.batchDir, QString::fromLatin1(messageKindInfo(tabKinds[index]).batchStem),
                     m_lines, &date))
        Label2->setText(QStringLiteral("Sendung vom ") + date);
    Memo1->setPlainText(m_lines.join(QLatin1Char('\n')));
}

void TLogbuch::BitBtn2Click()
{
    printLogbookJob(m_state, printTitle(), m_lines, this);
}

QString TLogbuch::printTitle() const
{
    return QStringLiteral("Logbuch (") + TabControl1->tabText(TabControl1->currentIndex()) + QLatin1Char(')');
}

} // namespace bovalo
