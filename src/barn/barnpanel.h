#pragma once

#include "barn/barnhost.h"

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace bovalo
{

// The part of "Einstellungen" that allows recording with the phone: the switch with its port, the
// page's QR code and pairing code while the server runs, and the paired phones with their
// revocation. The switch takes effect with the dialog's OK (save()).
class BarnPanel : public QGroupBox
{
    Q_OBJECT

public:
    // appFolder: the installation whose phones are listed.
    BarnPanel(QString appFolder, QWidget *parent = nullptr);

    // Shows the stored setting, the running server's address and code and the paired phones.
    void refresh();
    // Stores the switch and the port and starts, moves or stops the window's server. False (the
    // reason shown) when the setting cannot be stored or the server cannot listen.
    bool save();
    void revokeClick();
    void newCodeClick();

private:
    void showServer();

    QString m_appFolder;
    QCheckBox *barnEnabled;
    QSpinBox *barnPort;
    QLabel *barnQr;
    QLabel *barnAddress;
    QPushButton *barnNewCode;
    QListWidget *barnDevices;
    QPushButton *barnRevoke;
};

} // namespace bovalo
