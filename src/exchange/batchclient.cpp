#include "exchange/batchclient.h"

#include "platform/javaruntime.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

namespace bovalo
{
namespace
{

QString existing(const QString &base, const QString &relative)
{
    const QString path = platform::findPathIgnoringCase(base, relative);
    return QFileInfo(path).isFile() ? QDir::cleanPath(path) : QString();
}

// The newest Bouncy Castle provider in the folder, by name (bcprov-jdk18on-176.jar before -177).
QString bouncyCastleBeside(const QString &archive)
{
    QDir folder = QFileInfo(archive).dir();
    QStringList names =
        folder.entryList({QStringLiteral("bcprov*.jar")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty())
        return {};
    return QDir::cleanPath(folder.filePath(names.last()));
}

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Inflates a raw deflate stream of known size.
QByteArray inflateRaw(const QByteArray &compressed, qsizetype size)
{
    QByteArray out(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || qsizetype(stream.total_out) != size)
        return {};
    return out;
}

// The manifest of a zip archive: found through the central directory at the archive's end.
QByteArray manifestOf(const QString &archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 fileSize = file.size();
    // The end record lies within the last 64 KB plus its own 22 bytes (its comment is at most 64 KB).
    const qint64 tailSize = qMin<qint64>(fileSize, 65535 + 22);
    file.seek(fileSize - tailSize);
    const QByteArray tail = file.read(tailSize);
    const qsizetype end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > tail.size())
        return {};
    const quint16 entries = le16(tail, end + 10);
    const quint32 directorySize = le32(tail, end + 12);
    const quint32 directoryOffset = le32(tail, end + 16);
    if (qint64(directoryOffset) + directorySize > fileSize || directorySize > 64 * 1024 * 1024)
        return {};
    file.seek(directoryOffset);
    const QByteArray directory = file.read(directorySize);
    qsizetype at = 0;
    for (int i = 0; i < entries && at + 46 <= directory.size(); ++i) {
        if (le32(directory, at) != 0x02014b50)
            return {};
        const quint16 method = le16(directory, at + 10);
        const quint32 compressedSize = le32(directory, at + 20);
        const quint32 size = le32(directory, at + 24);
        const quint16 nameLength = le16(directory, at + 28);
        const quint16 extraLength = le16(directory, at + 30);
        const quint16 commentLength = le16(directory, at + 32);
        const quint32 localOffset = le32(directory, at + 42);
        const QByteArray name = directory.mid(at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        if (name.compare("META-INF/MANIFEST.MF", Qt::CaseInsensitive) != 0)
            continue;
        if (size > 1024 * 1024 || compressedSize > 1024 * 1024)
            return {};
        QByteArray local;
        if (!file.seek(localOffset) || (local = file.read(30)).size() != 30 || le32(local, 0) != 0x04034b50)
            return {};
        file.seek(qint64(localOffset) + 30 + le16(local, 26) + le16(local, 28));
        const QByteArray data = file.read(compressedSize);
        if (data.size() != qsizetype(compressedSize))
            return {};
        if (method == 0)
            return data;
        if (method == 8)
            return inflateRaw(data, size);
        return {};
    }
    return {};
}

} // namespace

QString jarMainClass(const QString &archivePath)
{
    const QByteArray manifest = manifestOf(archivePath);
    // "Main-Class: a.b.C", continued on lines that start with a blank.
    const QList<QByteArray> lines = manifest.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.toLower().startsWith("main-class:"))
            continue;
        QByteArray value = line.mid(11);
        for (qsizetype j = i + 1; j < lines.size() && lines.at(j).startsWith(' '); ++j)
            value += lines.at(j).mid(1).trimmed();
        return QString::fromUtf8(value.trimmed());
    }
    return {};
}

QByteArray jarManifest(const QString &archivePath)
{
    return manifestOf(archivePath);
}

BatchClient findBatchClient(const QString &programFolder, const QString &batchDir)
{
    BatchClient client;
    const QString name = QString::fromLatin1(completeClientName);
    QString complete = existing(batchDir, name);
    if (complete.isEmpty())
        complete = existing(programFolder, QStringLiteral("Client/") + name);
    if (!complete.isEmpty()) {
        client.form = BatchClient::Form::Complete;
        client.archive = complete;
        client.bouncyCastle = bouncyCastleBeside(complete);
        if (!client.bouncyCastle.isEmpty())
            client.mainClass = jarMainClass(complete);
        return client;
    }
    const QString upros = existing(programFolder, QStringLiteral("Client/HitUpros/HitUpros.jar"));
    const QString batch = existing(programFolder, QStringLiteral("Client/HitBatch/HitBatch.jar"));
    if (!upros.isEmpty() && !batch.isEmpty()) {
        client.form = BatchClient::Form::TwoArchives;
        client.archive = batch;
        client.uprosArchive = upros;
    }
    return client;
}

QStringList BatchClient::launchArguments() const
{
    const QString separator = platform::classPathSeparator();
    switch (form) {
    case Form::Complete:
        if (!bouncyCastle.isEmpty() && !mainClass.isEmpty())
            return {QStringLiteral("-cp"), bouncyCastle + separator + archive, mainClass};
        return {QStringLiteral("-jar"), archive};
    case Form::TwoArchives:
        return {QStringLiteral("-classpath"), uprosArchive + separator + archive,
                QString::fromLatin1(twoArchiveMainClass)};
    case Form::None:
        break;
    }
    return {};
}

QString BatchClient::description() const
{
    switch (form) {
    case Form::Complete: {
        QString text = QStringLiteral("Batch-Client: hitbatch-complete.jar (ab Version 60) in ") +
                       QDir::toNativeSeparators(QFileInfo(archive).absolutePath());
        if (!bouncyCastle.isEmpty()) {
            text += QStringLiteral(", mit Bouncy Castle (") + QFileInfo(bouncyCastle).fileName() +
                    (mainClass.isEmpty() ? QStringLiteral(", Hauptklasse nicht lesbar: wird nicht geladen)")
                                         : QStringLiteral(")"));
        }
        return text;
    }
    case Form::TwoArchives: {
        QDir client = QFileInfo(uprosArchive).dir();
        client.cdUp();
        return QStringLiteral("Batch-Client: HitUpros.jar und HitBatch.jar (bis Version 58) in ") +
               QDir::toNativeSeparators(client.absolutePath());
    }
    case Form::None:
        break;
    }
    return QStringLiteral("Batch-Client: nicht gefunden (hitbatch-complete.jar gehört in den Ordner "
                          "Client/HitBatch oder Client)");
}

} // namespace bovalo
