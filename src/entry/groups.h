#pragma once

#include "store/stockrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bovalo
{

class FarmFiles;

// Animal groups in GRUPPEN14.DAT: one record per membership; a group exists while it has a member.
// Group names are compared exactly.

// Every distinct group name, in the order of first occurrence.
QStringList groupNames(const QList<GruppeRecord> &records);
// The members' ear tags as stored, in file order.
QStringList groupMembers(const QList<GruppeRecord> &records, const QString &group);

// ingruppe: whether the group has a member with the register form of lom. Throws IoError.
bool ingruppe(const FarmFiles &files, const QString &lom, const QString &group);
bool ingruppe(const QList<GruppeRecord> &records, const QString &lom, const QString &group);

// The questions asked before a group changes.
QString dissolveGroupQuestion(const QString &group);
QString removeMemberQuestion();
QString noMemberSelectedText();

// Removes every membership of the group (through GRUPPEN.TMP). Returns the number removed.
qsizetype dissolveGroup(const FarmFiles &files, const QString &group);
// Removes the membership of the animal (register form of lom) in this group only; the animal stays
// in any other group. Returns the number removed.
qsizetype removeGroupMember(const FarmFiles &files, const QString &group, const QString &lom);
// Appends a membership unless the animal is a member already; true when one was written.
bool addGroupMember(const FarmFiles &files, const QString &group, const QString &lom);

} // namespace bovalo
