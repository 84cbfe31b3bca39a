#pragma once

#include <QDialog>

namespace bovalo
{

// The about box: product, version and the maker's addresses.
class Tabout : public QDialog
{
    Q_OBJECT

public:
    explicit Tabout(QWidget *parent = nullptr);
};

} // namespace bovalo
