#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace bovalo::installer
{

// "Install --silent --dir TARGET [--no-group] [--training]": the wizard's steps without windows, for
// administrators; --training makes a training installation with the training register. Overwrite questions
// are answered Yes for the chosen folder; the status lines go to out. Returns 0 when every step succeeded, 1
// when one failed, 2 for a wrong command line. arguments are those after the program name.
int installSilently(const QStringList &arguments, const QString &sourceFolder, const QString &startFolder,
                    QTextStream &out, QTextStream &err);

// True when the arguments ask for the unattended installation.
bool isSilentCommandLine(const QStringList &arguments);
// True when the arguments are "--training" alone: the wizard for a training installation.
bool isTrainingWizardCommandLine(const QStringList &arguments);

QString usageText();

} // namespace bovalo::installer
