/*
 * Builds one table that describes the record types at run time, so that callers can pick a type by
 * record name or file name and read its records without knowing the C++ type. Templates turn each
 * type's compile-time field table into plain data plus a function pointer that decodes one record.
 * The table is built on first use and then shared by both lookups, which search it from front to
 * back.
 */
#include "store/recordtypes.h"

#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/referencelists.h"
#include "store/stockrecords.h"

#include <QFileInfo>

namespace bovalo
{
namespace
{

// Instantiated once per record type; data must point to at least R::recordSize readable bytes,
// since no length is passed that could be checked.
template <class R> QStringList decodeTextsOf(const char *data)
{
    const R record = decodeRecord<R>(data);
    QStringList texts = fieldTexts<R>(record);
    // fieldTexts gives one text per field in table order, so i walks the texts in step with
    // R::fields().
    int i = 0;
    for (const Field<R> &f : R::fields()) {
        if (f.kind == FieldKind::RawText && !texts.at(i).isEmpty())
            texts[i] = QStringLiteral("***");
        ++i;
    }
    return texts;
}

template <class R> RecordType makeType(const char *recordName, QStringList fileNames)
{
    RecordType type;
    type.recordName = QString::fromLatin1(recordName);
    type.recordSize = R::recordSize;
    type.fileNames = std::move(fileNames);
    for (const Field<R> &f : R::fields())
        type.fields.append(FieldInfo{QString::fromLatin1(f.name), f.offset, f.kind, f.size});
    // This pointer is what keeps the link to R once the type is erased.
    type.decodeTexts = &decodeTextsOf<R>;
    return type;
}

QList<RecordType> buildTypes()
{
    using L = QStringList;
    // Each file name must stand under one type only, because recordTypeForFile returns the first
    // match.
    return {
        makeType<GeburtRecord>("GeburtRecord", L{"GEBURT14.DAT", "GEBURT15.DAT", "GEBURT.TMP"}),
        makeType<ZugangRecord>("ZugangRecord", L{"ZUGANG14.DAT", "ZUGANG15.DAT", "ZUGANG.TMP"}),
        makeType<AbgangRecord>("AbgangRecord", L{"ABGANG14.DAT", "ABGANG15.DAT", "ABGANG.TMP"}),
        makeType<TodRecord>("TodRecord", L{"TOD14.DAT", "TOD15.DAT", "TOD.TMP"}),
        makeType<SchlachtungRecord>("SchlachtungRecord",
                                    L{"SCHLACHTUN14.DAT", "SCHLACHTUN15.DAT", "SCHLACHTUN.TMP"}),
        makeType<BestandRecord>("BestandRecord", L{"BESTAND14.DAT"}),
        makeType<VorbesitzerRecord>("VorbesitzerRecord", L{"VBS14.DAT"}),
        makeType<NachbesitzerRecord>("NachbesitzerRecord", L{"NBS14.DAT"}),
        makeType<VerbleibRecord>("VerbleibRecord", L{"ENDE14.DAT"}),
        makeType<LomSerieRecord>("LomSerieRecord", L{"LOMSERIE14.DAT"}),
        makeType<GruppeRecord>("GruppeRecord", L{"GRUPPEN14.DAT", "GRUPPEN.TMP"}),
        makeType<BetriebRecord>("BetriebRecord", L{"BETRIEBE.DAT", "BETRIEBE.TMP"}),
        makeType<SetupRecord>("SetupRecord", L{"SETUP.DAT"}),
        makeType<NamenRecord>("NamenRecord", L{"namen.dat"}),
    };
}

} // namespace

QStringList RecordType::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : fields)
        names.append(f.name);
    return names;
}

const QList<RecordType> &recordTypes()
{
    // Built once and never changed, so the pointers handed out by the lookups stay valid until
    // static objects are destroyed.
    static const QList<RecordType> types = buildTypes();
    return types;
}

const RecordType *recordTypeByName(const QString &recordName)
{
    for (const RecordType &type : recordTypes()) {
        if (type.recordName == recordName)
            return &type;
    }
    return nullptr;
}

const RecordType *recordTypeForFile(const QString &filePath)
{
    const QString name = QFileInfo(filePath).fileName();
    for (const RecordType &type : recordTypes()) {
        for (const QString &fileName : type.fileNames) {
            // "geburt14.dat" therefore finds the entry "GEBURT14.DAT".
            if (name.compare(fileName, Qt::CaseInsensitive) == 0)
                return &type;
        }
    }
    return nullptr;
}

} // namespace bovalo
