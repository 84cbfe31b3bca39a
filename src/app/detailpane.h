#pragma once

#include "farmview/farmview.h"

#include <QStackedWidget>

#include <optional>

class QListWidget;

namespace bovalo
{

// The detail pane of the main window: one page per kind of record (its objectName names it:
// "Main", "Geburtskarte", "Bewegungskarte", "Schlachtungskarte", "Tierdetails", "Betriebsdaten",
// "Bestand", "Gruppen"). It draws what it is given and tells by signals what the user asked for.
class DetailPane : public QStackedWidget
{
    Q_OBJECT

public:
    explicit DetailPane(QWidget *parent = nullptr);

    void showStart();
    void showStockRegisterPage();
    void showFarm(const BetriebRecord &farm);
    // The card of a message or an animal; the members' page of a group is shown by showGroup.
    void showRecord(const ShownRecord &shown);
    void showGroup(const QString &group, const QStringList &memberLines);
    // The member row chosen in the group's member list; -1 when none is.
    int chosenMember() const;
    int memberCount() const;

    // The objectName of the page shown.
    QString pageName() const;
    // The card shown, if any.
    const std::optional<Card> &card() const { return m_card; }

Q_SIGNALS:
    void deleteRequested();
    void correctRequested(); // the open message shown, in its entry dialog
    void printRequested();   // the card shown
    void printStockRegisterRequested();
    void animalRequested(const QString &earTag);
    void originRequested(const QString &earTag);
    void whereaboutsRequested(const QString &earTag);
    void dissolveGroupRequested();
    void removeMemberRequested();
    void groupReportRequested();

private:
    QWidget *addPage(const char *name);
    void buildStartPage();
    void buildCardPage(CardKind kind);
    void buildFarmPage();
    void buildStockRegisterPage();
    void buildGroupPage();
    void showPage(const QString &name);

    std::optional<Card> m_card;
    QListWidget *m_members = nullptr;
};

} // namespace bovalo
