#include "entry/groups.h"

#include "eartag/lomcoder.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

namespace bovalo
{
namespace
{

QString registerForm(const QString &lom)
{
    return lomnumeric(lom, "DE", true);
}

RecordFile<GruppeRecord> groupFile(const FarmFiles &files)
{
    return RecordFile<GruppeRecord>(files.path(FarmFile::Gruppen14));
}

} // namespace

QStringList groupNames(const QList<GruppeRecord> &records)
{
    QStringList names;
    for (const GruppeRecord &record : records) {
        if (!names.contains(record.groupName))
            names.append(record.groupName);
    }
    return names;
}

QStringList groupMembers(const QList<GruppeRecord> &records, const QString &group)
{
    QStringList members;
    for (const GruppeRecord &record : records) {
        if (record.groupName == group)
            members.append(record.LOM);
    }
    return members;
}

bool ingruppe(const QList<GruppeRecord> &records, const QString &lom, const QString &group)
{
    const QString wanted = registerForm(lom);
    for (const GruppeRecord &record : records) {
        if (record.groupName == group && registerForm(record.LOM) == wanted)
            return true;
    }
    return false;
}

bool ingruppe(const FarmFiles &files, const QString &lom, const QString &group)
{
    return ingruppe(groupFile(files).readAll(), lom, group);
}

QString dissolveGroupQuestion(const QString &group)
{
    return QStringLiteral("Soll die Gruppe \"") + group + QStringLiteral("\" wirklich aufgelöst werden ?");
}

QString removeMemberQuestion()
{
    return QStringLiteral("Soll das markierte Tier wirklich aus der Gruppe entfernt werden ?");
}

QString noMemberSelectedText()
{
    return QStringLiteral("Sie haben kein Tier ausgewählt !");
}

qsizetype dissolveGroup(const FarmFiles &files, const QString &group)
{
    return groupFile(files).deleteByCopy(
        files.tempPath(FarmFile::Gruppen14),
        [&group](qsizetype, const GruppeRecord &record) { return record.groupName != group; });
}

qsizetype removeGroupMember(const FarmFiles &files, const QString &group, const QString &lom)
{
    const QString wanted = registerForm(lom);
    return groupFile(files).deleteByCopy(
        files.tempPath(FarmFile::Gruppen14), [&group, &wanted](qsizetype, const GruppeRecord &record) {
            return !(record.groupName == group && registerForm(record.LOM) == wanted);
        });
}

bool addGroupMember(const FarmFiles &files, const QString &group, const QString &lom)
{
    const RecordFile<GruppeRecord> file = groupFile(files);
    if (ingruppe(file.readAll(), lom, group))
        return false;
    GruppeRecord record;
    record.groupName = group;
    record.LOM = lomnumeric(lom, "DE", false);
    file.append(record);
    return true;
}

} // namespace bovalo
