// Build-time generator of the shipped reference lists: turns the readable UTF-8 sources of this
// folder into the files the program reads (Windows-1252 texts and the binary name list).
//
//   bovalo-datagen rassen|laender|namen SOURCE OUTPUT
//
// Every malformed source line stops the build with its line number.

#include "common/cp1252.h"
#include "store/recordlayout.h"
#include "store/referencelists.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace
{

using bovalo::NamenRecord;

struct SourceLine {
    int number;
    QStringList cells;
};

[[noreturn]] void bad(const QString &source, int line, const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(what).toStdString());
}

// The non-empty, non-comment lines of a UTF-8 source, split at ";".
QList<SourceLine> readSource(const QString &path, int cellCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    QList<SourceLine> lines;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char(';'));
        if (cells.size() != cellCount)
            bad(path, number, QStringLiteral("expected %1 fields separated by ';'").arg(cellCount));
        lines.append({number, cells});
    }
    return lines;
}

int readNumber(const QString &path, const SourceLine &line, int index, int low, int high)
{
    bool ok = false;
    const int value = line.cells.at(index).toInt(&ok);
    if (!ok || value < low || value > high)
        bad(path, line.number, QStringLiteral("number %1 to %2 expected").arg(low).arg(high));
    return value;
}

QString readName(const QString &path, const SourceLine &line, int index, int maxLength)
{
    const QString name = line.cells.at(index);
    if (name.isEmpty() || name.size() > maxLength)
        bad(path, line.number, QStringLiteral("name of 1 to %1 characters expected").arg(maxLength));
    if (bovalo::cp1252::decode(bovalo::cp1252::encode(name)) != name)
        bad(path, line.number, QStringLiteral("name not representable in Windows-1252"));
    return name;
}

QByteArray rassen(const QString &path)
{
    std::map<int, QString> names;
    for (const SourceLine &line : readSource(path, 2)) {
        const int code = readNumber(path, line, 0, 1, bovalo::BreedList::entryCount);
        if (names.count(code))
            bad(path, line.number, QStringLiteral("code %1 given twice").arg(code));
        names[code] = readName(path, line, 1, bovalo::BreedList::nameLength);
    }
    QByteArray out;
    for (int code = 1; code <= bovalo::BreedList::entryCount; ++code) {
        const auto it = names.find(code);
        if (it != names.end())
            out += bovalo::cp1252::encode(it->second);
        out += "\r\n";
    }
    return out;
}

QByteArray laender(const QString &path)
{
    QByteArray out;
    for (const SourceLine &line : readSource(path, 2)) {
        const int code = readNumber(path, line, 0, 1, 999);
        const QString name = readName(path, line, 1, 40);
        if (name.contains(QLatin1Char(' ')))
            bad(path, line.number, QStringLiteral("blanks are removed when a name is looked up"));
        out += bovalo::cp1252::encode(
            QStringLiteral("%1  %2").arg(code, 3, 10, QLatin1Char('0')).arg(name, -40));
        out += "\r\n";
    }
    return out;
}

QByteArray namen(const QString &path)
{
    QByteArray out;
    for (const SourceLine &line : readSource(path, 3)) {
        NamenRecord record;
        record.listKind = readNumber(path, line, 0, 1, 255);
        record.nameNumber = readNumber(path, line, 1, 1, 999999);
        record.name = readName(path, line, 2, 15);
        out += bovalo::encodeRecord(record);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bovalo-datagen rassen|laender|namen SOURCE OUTPUT\n");
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    try {
        QByteArray bytes;
        if (kind == QLatin1String("rassen"))
            bytes = rassen(source);
        else if (kind == QLatin1String("laender"))
            bytes = laender(source);
        else if (kind == QLatin1String("namen"))
            bytes = namen(source);
        else
            throw std::runtime_error("unknown list: " + kind.toStdString());

        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(QStringLiteral("%1: %2").arg(output, file.errorString()).toStdString());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bovalo-datagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
