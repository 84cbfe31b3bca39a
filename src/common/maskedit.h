#pragma once

#include <QLineEdit>

namespace bovalo
{

// A line edit with an input mask ("99 999 999 9999", "99.99.9999") whose cursor never rests
// behind the typed characters: focus or a click into the empty part puts it right after the
// last character typed, so typing always fills the mask from where the entry stands.
class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskEdit(const QString &mask, QWidget *parent = nullptr);

    // Position right after the last character the user typed (0 for an empty entry).
    int typedEnd() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void clampCursor();
};

} // namespace bovalo
