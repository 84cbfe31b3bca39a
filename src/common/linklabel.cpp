/*
 * Turns a label into a link: a mouse release goes through click(), which emits clicked() only
 * while enabled.
 */
#include "common/linklabel.h"

#include <QEvent>
#include <QMouseEvent>

namespace bovalo
{

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
    updateLook();
}

void LinkLabel::click()
{
    if (isEnabled())
        Q_EMIT clicked();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The position is relative to the label, so a press dragged off and released outside emits
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void LinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // updateLook() sets font and palette, which send change events themselves; answering only
    // EnabledChange keeps it from re-entering.
    if (event->type() == QEvent::EnabledChange)
        updateLook();
}

void LinkLabel::updateLook()
{
    QFont linkFont = font();
    linkFont.setUnderline(isEnabled());
    setFont(linkFont);
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, isEnabled() ? QColor(0x1a, 0x4f, 0xa0) : QColor(0x9a, 0x9a, 0x9a));
    setPalette(colours);
}

} // namespace bovalo
