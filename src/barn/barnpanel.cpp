#include "barn/barnpanel.h"

#include "common/ioerror.h"
#include "common/prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

namespace bovalo
{

BarnPanel::BarnPanel(QString appFolder, QWidget *parent)
    : QGroupBox(QStringLiteral("Erfassung im Stall"), parent), m_appFolder(std::move(appFolder))
{
    barnEnabled = new QCheckBox(QStringLiteral("Erfassung mit dem Handy erlauben"), this);
    barnEnabled->setObjectName(QStringLiteral("barnEnabled"));
    barnPort = new QSpinBox(this);
    barnPort->setObjectName(QStringLiteral("barnPort"));
    barnPort->setRange(1024, 65535);
    barnPort->setValue(barn::defaultPort);
    barnQr = new QLabel(this);
    barnQr->setObjectName(QStringLiteral("barnQr"));
    barnAddress = new QLabel(this);
    barnAddress->setObjectName(QStringLiteral("barnAddress"));
    barnAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    barnAddress->setWordWrap(true);
    barnNewCode = new QPushButton(QStringLiteral("Neuer Code"), this);
    barnNewCode->setObjectName(QStringLiteral("barnNewCode"));
    barnNewCode->setAutoDefault(false);
    barnDevices = new QListWidget(this);
    barnDevices->setObjectName(QStringLiteral("barnDevices"));
    barnDevices->setMaximumHeight(90);
    barnRevoke = new QPushButton(QStringLiteral("Handy entfernen"), this);
    barnRevoke->setObjectName(QStringLiteral("barnRevoke"));
    barnRevoke->setAutoDefault(false);
    connect(barnRevoke, &QPushButton::clicked, this, &BarnPanel::revokeClick);
    connect(barnNewCode, &QPushButton::clicked, this, &BarnPanel::newCodeClick);

    auto *grid = new QGridLayout(this);
    grid->addWidget(barnEnabled, 0, 0);
    auto *portLabel = new QLabel(QStringLiteral("Port:"), this);
    portLabel->setBuddy(barnPort);
    grid->addWidget(portLabel, 0, 1, Qt::AlignRight);
    grid->addWidget(barnPort, 0, 2);
    grid->addWidget(barnQr, 1, 0, 3, 1);
    grid->addWidget(barnAddress, 1, 1, 1, 2);
    grid->addWidget(barnNewCode, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Gekoppelte Handys:"), this), 4, 0);
    grid->addWidget(barnDevices, 5, 0, 1, 2);
    grid->addWidget(barnRevoke, 5, 2, Qt::AlignTop);
    refresh();
}

void BarnPanel::refresh()
{
    const barn::BarnSetting setting = barn::barnSetting();
    barnEnabled->setChecked(setting.enabled);
    barnPort->setValue(setting.port);
    barnDevices->clear();
    try {
        for (const barn::PairedDevice &device : barn::pairedDevices(m_appFolder)) {
            auto *item = new QListWidgetItem(device.name + QStringLiteral(" (gekoppelt am ") +
                                             device.pairedOn + QLatin1Char(')'));
            item->setData(Qt::UserRole, device.tokenHash);
            barnDevices->addItem(item);
        }
    } catch (const IoError &error) {
        showError(error.message());
    }
    barnRevoke->setEnabled(barnDevices->count() > 0);
    showServer();
}

void BarnPanel::showServer()
{
    barn::BarnHost *host = barn::BarnHost::installed();
    barn::Server *server = host ? host->server() : nullptr;
    barnNewCode->setEnabled(server != nullptr);
    if (!server) {
        barnQr->clear();
        barnAddress->setText(QStringLiteral("Die Erfassung mit dem Handy ist ausgeschaltet."));
        return;
    }
    const QString address = host->pageAddress();
    const QImage code = barn::qrCode(address);
    barnQr->setPixmap(QPixmap::fromImage(code.scaled(code.size() * 4)));
    barnAddress->setText(QStringLiteral("Seite: %1\nCode zum Koppeln: %2 (gültig bis %3 Uhr)")
                             .arg(address, server->pairing().code(),
                                  server->pairing().codeExpires().toString(QStringLiteral("hh:mm"))));
}

bool BarnPanel::save()
{
    const barn::BarnSetting setting{barnEnabled->isChecked(), static_cast<quint16>(barnPort->value())};
    if (setting != barn::barnSetting() && !barn::setBarnSetting(setting)) {
        showError(QStringLiteral("Die Erfassung mit dem Handy konnte nicht in den Einstellungen der "
                                 "Installation gespeichert werden."));
        return false;
    }
    if (barn::BarnHost *host = barn::BarnHost::installed()) {
        if (const QString problem = host->apply(setting); !problem.isEmpty()) {
            showError(problem);
            showServer();
            return false;
        }
    }
    showServer();
    return true;
}

void BarnPanel::revokeClick()
{
    QListWidgetItem *item = barnDevices->currentItem();
    if (!item)
        return;
    if (!askYesNo(QStringLiteral("Soll das Handy \"%1\" entfernt werden? Es kann dann nichts mehr erfassen.")
                      .arg(item->text())))
        return;
    try {
        barn::revokeDevice(m_appFolder, item->data(Qt::UserRole).toByteArray());
    } catch (const IoError &error) {
        showError(error.message());
    }
    refresh();
}

void BarnPanel::newCodeClick()
{
    if (barn::BarnHost *host = barn::BarnHost::installed(); host && host->server())
        host->server()->pairing().newCode();
    showServer();
}

} // namespace bovalo
