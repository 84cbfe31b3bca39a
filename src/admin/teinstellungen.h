#pragma once

#include "admin/connectionsettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace bovalo
{

class BarnPanel;

// The connection settings of SETUP.DAT and the installation's reporting deadline. The fields show
// the stored values whenever the dialog becomes active (also after its own message box), so a
// failed "OK" shows what is stored.
class TEinstellungen : public QDialog
{
    Q_OBJECT

public:
    explicit TEinstellungen(QString setupPath, QWidget *parent = nullptr);

    // The installation and the tool the daily scheduled exchange runs; without them the schedule
    // is shown but cannot be changed.
    void setScheduleTarget(QString installationFolder, QString toolPath);

    ConnectionInput input() const;
    void setInput(const ConnectionInput &input);

    void FormActivate();
    void BitBtn1Click(); // OK: check and save
    void BitBtn2Click(); // Standard

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_setupPath;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QSpinBox *deadlineDays; // "Meldefrist": days after which an unsent message is pointed out
    QCheckBox *scheduleEnabled;
    QTimeEdit *scheduleTime;
    QString m_installationFolder;
    QString m_toolPath;
    BarnPanel *barnPanel; // "Erfassung mit dem Handy erlauben"
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *cancelButton;
};

} // namespace bovalo
