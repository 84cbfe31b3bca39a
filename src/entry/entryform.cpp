#include "entry/entryform.h"

#include "common/dateedit.h"
#include "eartag/lomcoder.h"
#include "platform/windowmemory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

QString exitWatcherName()
{
    return QStringLiteral("exitWatcher");
}

// Runs a handler when the watched line edit loses the focus.
class ExitWatcher : public QObject
{
public:
    ExitWatcher(QLineEdit *edit, std::function<void()> handler) : QObject(edit), m_handler(std::move(handler))
    {
        setObjectName(exitWatcherName());
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

EntryDialog::EntryDialog(const QString &caption, const QString &heading, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("headingLabel"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);

    // Under the heading: why the register refused the message being corrected; hidden otherwise.
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("refusalLabel"));
    m_refusal->setWordWrap(true);
    QPalette refusalPalette = m_refusal->palette();
    refusalPalette.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
    m_refusal->setPalette(refusalPalette);
    m_refusal->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_refusal);
    m_grid = new QGridLayout;
    layout->addLayout(m_grid);
    platform::fixWindowSize(this);
}

void EntryDialog::showRefusal(int status, const QString &registerText)
{
    const bool refused = status == StatusRejected;
    m_refusal->setText(refused ? QStringLiteral("Vom Register abgelehnt: ") + registerText.trimmed()
                               : QString());
    m_refusal->setVisible(refused);
}

void EntryDialog::allowResizing()
{
    platform::rememberWindow(this);
}

EntryDialog::~EntryDialog()
{
    // The fields lose the focus while the widgets go; the exit handlers of the derived dialog are
    // gone by then.
    qDeleteAll(findChildren<QObject *>(exitWatcherName()));
}

bool EntryDialog::passed(const CheckFailure &failure)
{
    if (!failure)
        return true;
    if (QWidget *widget = control(failure->focus))
        focusControl(widget);
    return false;
}

void EntryDialog::addRow(const QString &caption, QWidget *field)
{
    // A list's caption stands at its top.
    const bool tall = qobject_cast<QAbstractItemView *>(field) != nullptr;
    m_grid->addWidget(new QLabel(caption, this), m_row, 0, tall ? Qt::AlignTop : Qt::Alignment());
    m_grid->addWidget(field, m_row, 1);
    ++m_row;
}

void EntryDialog::addWide(QWidget *widget)
{
    m_grid->addWidget(widget, m_row++, 0, 1, 2);
}

void EntryDialog::addSubheading(const QString &text)
{
    auto *label = new QLabel(text, this);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    addWide(label);
}

void EntryDialog::addButtons(QPushButton *ok, QPushButton *cancel, QPushButton *extra)
{
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    if (extra)
        row->addWidget(extra);
    row->addStretch();
    row->addWidget(ok);
    if (cancel)
        row->addWidget(cancel);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void EntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

QLineEdit *entryLineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QDateEdit *entryDateEdit(QWidget *parent, const char *name)
{
    auto *edit = new DateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox *entryComboBox(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

QPushButton *entryButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

void showLomDisplay(QLineEdit *edit)
{
    edit->setText(lomdisplay(edit->text(), "DE", true));
}

void onExit(QLineEdit *edit, const std::function<void()> &handler)
{
    new ExitWatcher(edit, handler);
}

QWidget *controlIn(EntryControl which, std::initializer_list<std::pair<EntryControl, QWidget *>> controls)
{
    for (const auto &[control, widget] : controls) {
        if (control == which)
            return widget;
    }
    return nullptr;
}

} // namespace bovalo
