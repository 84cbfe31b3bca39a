#pragma once

#include <QDialog>

namespace bovalo
{

// The warning shown when test mode is switched on and before every send in test mode.
class TTestmodeinfo : public QDialog
{
    Q_OBJECT

public:
    explicit TTestmodeinfo(QWidget *parent = nullptr);

    static QStringList lines();
};

} // namespace bovalo
