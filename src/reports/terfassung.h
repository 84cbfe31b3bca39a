#pragma once

#include "reports/tmeldungsliste.h"

namespace bovalo
{

// The common base of the origin and whereabouts views: the report window with the title
// "Ersterfassungsdaten". Never opened by itself.
class TErsterfassung : public TMeldungsliste
{
    Q_OBJECT

public:
    TErsterfassung(AppState &state, MainWindowHooks hooks, QWidget *parent = nullptr);
};

// The holders an animal had before it came to the farm ("Herkunft"). The ear tag is the one shown
// on the "Tierdaten" page, in any form the coder reads.
class THerkunft : public TErsterfassung
{
    Q_OBJECT

public:
    THerkunft(AppState &state, const QString &earTag, MainWindowHooks hooks = {}, QWidget *parent = nullptr);
    // Builds the document afresh and loads it; false (with the error shown) when a file cannot be read.
    bool FormActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString originLom; // register form
};

// Where an animal went after the farm and how its life ended ("Verbleib").
class TVerbleib : public TErsterfassung
{
    Q_OBJECT

public:
    TVerbleib(AppState &state, const QString &earTag, MainWindowHooks hooks = {}, QWidget *parent = nullptr);
    bool FormActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString whereaboutsLom; // register form
};

} // namespace bovalo
