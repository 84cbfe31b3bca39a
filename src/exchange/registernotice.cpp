#include "exchange/registernotice.h"

#include "exchange/registerclient.h"
#include "store/appstate.h"

#include <QBoxLayout>
#include <QEvent>

namespace bovalo
{

QLabel *registerNoticeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("RegisterNotice"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xd0, 0x10, 0x10));
    label->setPalette(palette);
    return label;
}

void addTrainingRegisterNotice(QBoxLayout *layout, QWidget *parent, bool shown)
{
    if (shown)
        layout->addWidget(registerNoticeLabel(QString::fromUtf8(trainingRegisterNotice), parent));
}

RegisterClientMark::RegisterClientMark(const AppState &state, QWidget *parent)
    : QLabel(parent), m_state(state), m_window(parent->window())
{
    setObjectName(QStringLiteral("RegisterNotice"));
    QFont markFont = font();
    markFont.setPointSize(12);
    markFont.setBold(true);
    setFont(markFont);
    QPalette markPalette = palette();
    markPalette.setColor(QPalette::WindowText, QColor(0xff, 0xd0, 0x40));
    setPalette(markPalette);
    // Hidden, the mark gets no show event of its own: it watches its window instead.
    setVisible(false);
    m_window->installEventFilter(this);
}

void RegisterClientMark::refresh()
{
    // Before the start has found the folders there is nothing to look at.
    const QString notice = m_state.batchDir.isEmpty()
                               ? QString()
                               : registerClientNotice(m_state.programFolder, m_state.batchDir);
    setText(notice);
    setVisible(!notice.isEmpty());
}

bool RegisterClientMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
        refresh();
    return QLabel::eventFilter(watched, event);
}

} // namespace bovalo
