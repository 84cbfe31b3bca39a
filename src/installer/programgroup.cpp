/*
 * Turns a small INI-like description of a program group into desktop menu files, and writes and
 * reads that description. Data runs from bovaloGroup through setupInfText to a text that
 * parseSetupInf turns back into a SetupInf, which createGroupEntries then puts on disk as one icon
 * and one .desktop file per usable entry. File names come from slug, while the values inside the
 * files go through stringValue or execArgument, since each place has its own escaping rules. No
 * state is kept between calls apart from the files themselves.
 */
#include "installer/programgroup.h"

#include "common/ioerror.h"
#include "common/savefile.h"
#include "platform/locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace bovalo::installer
{
namespace
{

// A system root takes precedence over the user's own data folder; applicationsFolder and
// iconFolder both build on this result, so menu files and icon move together.
QString dataFolder()
{
    const QString root = platform::systemRoot();
    if (!root.isEmpty())
        return root + QStringLiteral("/share");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// One argument of an Exec line: quoted, with the characters that are special inside quotes
// escaped, then escaped once more as a desktop-file string value; "%" doubled as field codes
// would take it.
QString execArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Has to follow the loop, so that the backslashes added there are doubled as well: a"b becomes
    // a\"b in the loop and a\\"b here, and a single backslash ends up as four.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A plain string value of a desktop file.
QString stringValue(const QString &value)
{
    // Only backslashes are escaped here. Line breaks would also need it, but createGroupEntries
    // skips entries whose title or target contains control characters.
    QString escaped = value;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return escaped;
}

// Lower-case letters and digits, anything else one "-".
QString slug(const QString &text)
{
    // The name is built so that a "-" is added neither at the start nor after another "-": "Bovalo
    // Hilfe!" gives "bovalo-hilfe-" here, and the loop below removes the last "-".
    QString name;
    for (const QChar c : text.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('-')))
            name += QLatin1Char('-');
    }
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    // Text without a single usable character still has to give a file name, hence the fixed
    // fallback.
    return name.isEmpty() ? QStringLiteral("gruppe") : name;
}

// A line break in a title would begin a new line, and so a new key, in the desktop file;
// characters below 0x20 are therefore refused as a whole.
bool hasControlCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

} // namespace

QByteArray setupInfText(const SetupInf &inf)
{
    QStringList lines;
    lines << QStringLiteral("[App]") << QStringLiteral("AppName=\"%1\"").arg(inf.appName)
          << QStringLiteral("[Group]") << QStringLiteral("Name=") + inf.groupName;
    for (const GroupEntry &entry : inf.entries)
        lines << QStringLiteral("Entry=%1, %2").arg(entry.title, entry.target);
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Section and key names are compared in lower case, values keep their case. A repeated AppName or
// Name replaces the earlier one, while each Entry adds to the list in file order. Missing keys
// leave their fields empty.
SetupInf parseSetupInf(const QByteArray &content)
{
    SetupInf inf;
    QString section;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Also removes the carriage return that a file with CRLF line ends leaves after the split
        // at the line feed.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with nothing before it (0).
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        QString value = line.mid(equals + 1).trimmed();
        if (section == QLatin1String("app") && key == QLatin1String("appname")) {
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            inf.appName = value;
        } else if (section == QLatin1String("group") && key == QLatin1String("name")) {
            inf.groupName = value;
        } else if (section == QLatin1String("group") && key == QLatin1String("entry")) {
            // The first comma separates title and target, so the target may contain further
            // commas. A comma in first place means an empty title, and the line is dropped like
            // one without a comma.
            const qsizetype comma = value.indexOf(QLatin1Char(','));
            if (comma <= 0)
                continue;
            inf.entries.append({value.left(comma).trimmed(), value.mid(comma + 1).trimmed()});
        }
    }
    return inf;
}

SetupInf bovaloGroup(const QString &target)
{
    const QString program = target + QStringLiteral("/Bovalo/");
    return {QStringLiteral("Bovalo"),
            QStringLiteral("Bovalo"),
            {{QStringLiteral("Bovalo"), program + QStringLiteral("bovalo")},
             {QStringLiteral("Bovalo Hilfe"), program + QStringLiteral("Hilfe/index.html")},
             {QStringLiteral("InstantUpdate"), program + QStringLiteral("instup")}}};
}

QString applicationsFolder()
{
    return dataFolder() + QStringLiteral("/applications");
}

QString iconFolder()
{
    return dataFolder() + QStringLiteral("/icons/hicolor/scalable/apps");
}

// For the group "Bovalo" the title "Bovalo" gives "bovalo.desktop", and "InstantUpdate" gives
// "bovalo-instantupdate.desktop".
QString desktopFileName(const QString &groupName, const QString &title)
{
    // The group's main entry ("Bovalo" in the group "Bovalo") is named after the group alone.
    if (title.compare(groupName, Qt::CaseInsensitive) == 0)
        return slug(groupName) + QStringLiteral(".desktop");
    return slug(groupName) + QLatin1Char('-') + slug(title) + QStringLiteral(".desktop");
}

QString desktopEntryText(const GroupEntry &entry, const QString &groupName, const QString &iconPath)
{
    const QFileInfo target(entry.target);
    QStringList lines;
    lines << QStringLiteral("[Desktop Entry]") << QStringLiteral("Type=Application")
          << QStringLiteral("Name=") + stringValue(entry.title)
          << QStringLiteral("Comment=") + stringValue(groupName);
    // The kind of entry is decided by the file on disk, so the target must already be installed
    // when this runs. isFile is needed because folders usually carry the execute permission too.
    if (target.isFile() && target.isExecutable()) {
        lines << QStringLiteral("Exec=") + execArgument(target.absoluteFilePath())
              << QStringLiteral("Path=") + stringValue(target.absolutePath());
    } else {
        lines << QStringLiteral("Exec=xdg-open ") + execArgument(target.absoluteFilePath());
    }
    lines << QStringLiteral("Icon=") + stringValue(iconPath) << QStringLiteral("Terminal=false")
          << QStringLiteral("Categories=Office;");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Both folders are made before anything is written, so a failure there leaves no files behind. An
// unusable entry is only reported in skipped and does not stop the rest.
GroupResult createGroupEntries(const SetupInf &inf, const QByteArray &iconSvg)
{
    GroupResult result;
    // A description without a group name falls back to the application name, which then also
    // determines the file names.
    const QString groupName = inf.groupName.isEmpty() ? inf.appName : inf.groupName;
    const QString icons = iconFolder();
    const QString applications = applicationsFolder();
    if (!QDir().mkpath(icons))
        throw IoError(QStringLiteral("%1: Das Verzeichnis kann nicht angelegt werden.").arg(icons));
    if (!QDir().mkpath(applications))
        throw IoError(QStringLiteral("%1: Das Verzeichnis kann nicht angelegt werden.").arg(applications));
    // The icon is written first because each menu file refers to it by its full path.
    const QString iconPath = icons + QLatin1Char('/') + slug(groupName) + QStringLiteral(".svg");
    saveFileAtomically(iconPath, iconSvg);

    for (const GroupEntry &entry : inf.entries) {
        if (entry.title.isEmpty() || hasControlCharacters(entry.title) ||
            hasControlCharacters(entry.target) || !QFileInfo::exists(entry.target)) {
            result.skipped.append(entry.title + QStringLiteral(", ") + entry.target);
            continue;
        }
        const QString file = applications + QLatin1Char('/') + desktopFileName(groupName, entry.title);
        saveFileAtomically(file, desktopEntryText(entry, groupName, iconPath).toUtf8());
        result.created.append(file);
    }
    return result;
}

} // namespace bovalo::installer
