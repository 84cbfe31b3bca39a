#include "common/maskedit.h"

#include <QTimer>

namespace bovalo
{

MaskEdit::MaskEdit(const QString &mask, QWidget *parent) : QLineEdit(parent)
{
    setInputMask(mask);
}

int MaskEdit::typedEnd() const
{
    // displayText() shows unfilled positions as blanks and keeps the mask's separators.
    const QString shown = displayText();
    const QString mask = inputMask().section(QLatin1Char(';'), 0, 0);
    int end = 0;
    int position = 0;
    for (int i = 0; i < mask.size() && position < shown.size(); ++i) {
        const QChar m = mask.at(i);
        if (m == QLatin1Char('\\')) {
            ++i; // an escaped literal occupies one position
            ++position;
            continue;
        }
        if (QStringLiteral("<>!").contains(m))
            continue;
        const bool input = QStringLiteral("AaNnXx9D0dHhBb#").contains(m);
        if (input && shown.at(position) != QLatin1Char(' '))
            end = position + 1;
        ++position;
    }
    return end;
}

void MaskEdit::clampCursor()
{
    if (cursorPosition() > typedEnd() && !hasSelectedText())
        setCursorPosition(typedEnd());
}

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The line edit places the cursor after the focus event has been handled.
    QTimer::singleShot(0, this, &MaskEdit::clampCursor);
}

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    clampCursor();
}

} // namespace bovalo
