#pragma once

// Java archives for the tests that read a client's manifest.

#include <QByteArray>

namespace bovalo::test
{

// A zip archive with one stored (uncompressed) entry, as jar files may hold their manifest.
inline QByteArray storedZip(const QByteArray &name, const QByteArray &content)
{
    auto le16 = [](QByteArray &out, quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray &out, quint32 v) {
        le16(out, quint16(v & 0xffff));
        le16(out, quint16(v >> 16));
    };
    QByteArray zip;
    le32(zip, 0x04034b50);
    for (int i = 0; i < 5; ++i)
        le16(zip, 0); // version, flags, method stored, time, date
    le32(zip, 0);     // crc (not checked)
    le32(zip, quint32(content.size()));
    le32(zip, quint32(content.size()));
    le16(zip, quint16(name.size()));
    le16(zip, 0);
    zip += name + content;
    const quint32 directoryAt = quint32(zip.size());
    QByteArray directory;
    le32(directory, 0x02014b50);
    for (int i = 0; i < 6; ++i)
        le16(directory, 0);
    le32(directory, 0);
    le32(directory, quint32(content.size()));
    le32(directory, quint32(content.size()));
    le16(directory, quint16(name.size()));
    for (int i = 0; i < 4; ++i)
        le16(directory, 0); // extra, comment, disk, internal attributes
    le32(directory, 0);     // external attributes
    le32(directory, 0);     // offset of the local header
    directory += name;
    zip += directory;
    le32(zip, 0x06054b50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, 1);
    le16(zip, 1);
    le32(zip, quint32(directory.size()));
    le32(zip, directoryAt);
    le16(zip, 0);
    return zip;
}

} // namespace bovalo::test
