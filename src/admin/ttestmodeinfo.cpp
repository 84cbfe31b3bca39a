#include "admin/ttestmodeinfo.h"

#include "common/dialogbuttons.h"
#include "platform/windowmemory.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{

QStringList TTestmodeinfo::lines()
{
    return {
        QStringLiteral("Achtung ! Zur Zeit befinden Sie sich im Testmodus. Bovalo greift hierbei auf den"),
        QStringLiteral("Hi-Tier Testserver zu. Senden Sie also keine Echtdaten, denn jeder kann auf die"),
        QStringLiteral("von Ihnen gesendeten Daten zugreifen. Desweiteren werden die Bestandsdaten "),
        QStringLiteral("sowie das Archiv des aktuellen Betriebes überschrieben ! Die Daten können"),
        QStringLiteral("nach Deaktivierung des Testmodus wieder heruntergeladen werden."),
    };
}

TTestmodeinfo::TTestmodeinfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Testmodeinfo"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Achtung Testmodus"));

    auto *title = new QLabel(QStringLiteral("Testmodus"), this);
    title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    int number = 1;
    for (const QString &line : lines()) {
        auto *label = new QLabel(line, this);
        label->setObjectName(QStringLiteral("Line%1").arg(number++));
        layout->addWidget(label);
    }

    const OkCancelButtons buttons = okCancelButtons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons.row);
}

} // namespace bovalo
