#pragma once

#include "store/recordlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

// The record types by name, without their C++ types: which file holds which record, its size,
// its fields and their values as texts. Used by the dump and by anything that handles record
// files generically.
namespace bovalo
{

// One field of a layout, as the byte tables give it.
struct FieldInfo {
    QString name;
    int offset = 0;
    FieldKind kind = FieldKind::Byte;
    int size = 0;
};

struct RecordType {
    QString recordName; // "GeburtRecord"
    int recordSize = 0;
    QStringList fileNames; // the files that hold it, spelt as the program names them
    QList<FieldInfo> fields;
    // Field values of one record as texts, in field order: numbers in decimal, texts as stored.
    // Scrambled PIN fields give "***" when they hold something and empty when not, so a dump
    // never shows a secret.
    QStringList (*decodeTexts)(const char *data) = nullptr;

    QStringList fieldNames() const;
};

// All fourteen record types.
const QList<RecordType> &recordTypes();
// The type with this record name, or nullptr.
const RecordType *recordTypeByName(const QString &recordName);
// The type stored in a file of this name (the name only; any folder is ignored), compared without
// regard to case; nullptr when no record file has that name.
const RecordType *recordTypeForFile(const QString &filePath);

} // namespace bovalo
