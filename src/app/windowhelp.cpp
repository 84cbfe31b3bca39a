#include "app/windowhelp.h"

#include "app/helppages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace bovalo
{
namespace
{

// The box layout below layout that holds widget, searched through the nested layouts.
QBoxLayout *boxHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return qobject_cast<QBoxLayout *>(layout);
        if (QBoxLayout *inner = boxHolding(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

// The dialog's button that closes it with its answer: the default button, else the one reading "OK".
QPushButton *mainButton(QDialog &dialog)
{
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && button->window() == &dialog)
            return button;
    }
    for (QPushButton *button : buttons) {
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK") && button->window() == &dialog)
            return button;
    }
    return nullptr;
}

} // namespace

WindowHelp::WindowHelp(std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent), m_open(std::move(open))
{
}

void WindowHelp::install()
{
    qApp->installEventFilter(this);
}

bool WindowHelp::addHelpButton(QDialog &dialog)
{
    if (dialog.findChild<QPushButton *>(QStringLiteral("HelpButton")))
        return true;
    QPushButton *ok = mainButton(dialog);
    QBoxLayout *row = ok ? boxHolding(dialog.layout(), ok) : nullptr;
    if (!row)
        return false;
    auto *help = new QPushButton(QStringLiteral("Hilfe"), &dialog);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setAutoDefault(false);
    const QString name = dialog.objectName();
    connect(help, &QPushButton::clicked, this, [this, name] { m_open(name); });
    if (row->direction() == QBoxLayout::TopToBottom || row->direction() == QBoxLayout::BottomToTop) {
        // OK stands alone under the content: it gets a row of its own, "Hilfe" at the left.
        const int index = row->indexOf(ok);
        delete row->takeAt(index);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(help);
        buttons->addStretch();
        buttons->addWidget(ok);
        row->insertLayout(index, buttons);
    } else {
        row->insertWidget(0, help);
    }
    // Added while the dialog is being shown, the button would stay hidden on its own.
    if (dialog.isVisible())
        help->show();
    return true;
}

bool WindowHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && !windowHelpPage(dialog->objectName()).isEmpty())
            addHelpButton(*dialog);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        // The main window answers F1 with its own command ("Hilfe", "Inhalt"); a dialog with its page.
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *dialog = widget ? qobject_cast<QDialog *>(widget->window()) : nullptr;
        if (dialog) {
            m_open(dialog->objectName());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bovalo
