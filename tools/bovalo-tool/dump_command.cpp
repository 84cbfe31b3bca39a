#include "commands.h"

#include "common/ioerror.h"
#include "store/farmcheck.h"
#include "store/recordfile.h"
#include "store/recordtypes.h"

#include <QFileInfo>
#include <QTextStream>

namespace bovalo::tool
{

// A value holding ";", a double quote or a line break is quoted as in CSV (inner quotes doubled),
// so every record stays one line with the header's columns.
static QString dumpField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// bovalo-tool dump FILE: the records of a record file as ";"-separated text, one header line of
// field names, then one line per whole record. The record type follows from the file's name. The
// records are shown as stored, impossible values included; a file that ends inside a record is
// told as the window tells it, and the exit status says so.
static int runDump(const QStringList &args, Streams streams)
{
    if (args.size() != 1)
        return Usage{"dump", "usage: bovalo-tool dump FILE\n"}.show(streams.err);
    const QString path = args.first();
    const RecordType *type = recordTypeForFile(path);
    if (!type) {
        streams.err << "unknown record file: " << QFileInfo(path).fileName() << "\nknown files:";
        for (const RecordType &known : recordTypes())
            streams.err << ' ' << known.fileNames.join(QLatin1Char(' '));
        streams.err << "\n";
        return 2;
    }

    QList<QByteArray> records;
    try {
        records = RawRecordFile(path, type->recordSize).readAll();
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    FarmCheckResult partial;
    if (QFileInfo(path).size() % type->recordSize != 0) {
        streams.err << "warning: file size is not a multiple of " << type->recordSize << " bytes\n";
        for (const Finding &finding : checkRecordFile(path, *type, path).findings) {
            if (finding.kind == Finding::Kind::PartialRecord)
                partial.findings.append(finding);
        }
        if (!partial.isEmpty())
            streams.err << damageReport(partial) << "\n";
        streams.err.flush();
    }

    streams.out << type->fieldNames().join(QLatin1Char(';')) << "\n";
    for (const QByteArray &bytes : records) {
        QStringList texts = type->decodeTexts(bytes.constData());
        for (QString &text : texts)
            text = dumpField(text);
        streams.out << texts.join(QLatin1Char(';')) << "\n";
    }
    streams.out.flush();
    return partial.isEmpty() ? 0 : damagedDataExitCode;
}

BOVALO_TOOL_COMMAND("dump", "dump FILE                     decode a record file into ';'-separated text",
                    runDump);

} // namespace bovalo::tool
