#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The program group description (setup.inf) that the installer leaves for the group helper, and
// the desktop menu entries the helper makes of it.
namespace bovalo::installer
{

struct GroupEntry {
    QString title;  // link title
    QString target; // full path of the program or document
};

struct SetupInf {
    QString appName;
    QString groupName;
    QList<GroupEntry> entries;
};

// The setup.inf text: [App] AppName="...", [Group] Name=..., one "Entry=title, target" per entry.
QByteArray setupInfText(const SetupInf &inf);
// Reads a setup.inf; unknown lines and sections are ignored, "Entry=" lines without a comma too.
SetupInf parseSetupInf(const QByteArray &content);

// The entries of the Bovalo group for an installation below target (no trailing separator).
SetupInf bovaloGroup(const QString &target);

// Where the helper puts the menu entries and their icon: the user's applications folder and
// icon folder, or below <system root>/share when BOVALO_SYSTEM_ROOT is set.
QString applicationsFolder();
QString iconFolder();

// The text of one desktop menu entry: a program starts in its own folder, anything else opens
// with the desktop's default program.
QString desktopEntryText(const GroupEntry &entry, const QString &groupName, const QString &iconPath);
// The file name of the entry's menu file, e.g. "bovalo-bovalo-hilfe.desktop".
QString desktopFileName(const QString &groupName, const QString &title);

struct GroupResult {
    QStringList created; // paths of the menu files written
    QStringList skipped; // entries whose target does not exist, or which cannot be described
};

// Writes the icon (iconSvg) and one menu entry per entry whose target exists. Throws IoError when
// a file cannot be written.
GroupResult createGroupEntries(const SetupInf &inf, const QByteArray &iconSvg);

} // namespace bovalo::installer
