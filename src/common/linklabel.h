#pragma once

#include <QLabel>

namespace bovalo
{

// A label that acts on a click, drawn like a web link; a disabled link is grey and does nothing.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    // What a click does, for code and tests.
    void click();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateLook();
};

} // namespace bovalo
