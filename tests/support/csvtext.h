#pragma once

#include "store/csvtable.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

namespace bovalo::test
{

// The table of a text, read as from a file of that name.
inline CsvTable tableOf(const QByteArray &text, const QString &fileName = QStringLiteral("test.Out"))
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    CsvTable table;
    table.loadTable(buffer, fileName);
    return table;
}

} // namespace bovalo::test
