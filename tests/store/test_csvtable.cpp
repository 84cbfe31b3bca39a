#include "csvtext.h"
#include "testenv.h"

#include "common/ioerror.h"
#include "store/csvtable.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

QStringList rowOf(const CsvTable &table, int row)
{
    QStringList cells;
    for (int col = 0; col < table.columnCount(); ++col)
        cells.append(table.cell(col, row));
    return cells;
}

// A device whose reads fail.
class BrokenDevice : public QIODevice
{
public:
    BrokenDevice() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char *, qint64) override
    {
        setErrorString(QStringLiteral("Lesefehler"));
        return -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

TEST(CsvTable, TrailingSeparatorOrNotSplitsAlike)
{
    const CsvTable table = tableOf("LOM;GEB_DATR;RASSE\nDE0123;01.02.2026;01;\n");
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.lastRowIndex(), 0);
    EXPECT_EQ(table.columnName(0), QStringLiteral("LOM"));
    EXPECT_EQ(table.columnName(2), QStringLiteral("RASSE"));
    EXPECT_EQ(rowOf(table, 0),
              (QStringList{QStringLiteral("DE0123"), QStringLiteral("01.02.2026"), QStringLiteral("01")}));
}

TEST(CsvTable, CellByNameIgnoresCaseAndTakesTheLastColumnOfThatName)
{
    const CsvTable table = tableOf("LOM;Rasse;lom\r\nA;07;B\r\n");
    EXPECT_EQ(table.cellByName(QStringLiteral("rasse"), 0), QStringLiteral("07"));
    EXPECT_EQ(table.cellByName(QStringLiteral("RASSE"), 0), QStringLiteral("07"));
    EXPECT_EQ(table.cellByName(QStringLiteral("Lom"), 0), QStringLiteral("B"));
    EXPECT_EQ(table.cellByName(QStringLiteral("GESCHL_R"), 0), QString());
    EXPECT_EQ(table.cellByName(QStringLiteral("LOM"), 1), QString()); // no such row
}

TEST(CsvTable, ShortAndLongRowsGetExactlyOneCellPerColumn)
{
    const CsvTable table = tableOf("A;B;C\nx;y\n1;2;3;4;5\n;;\n");
    EXPECT_EQ(table.lastRowIndex(), 2);
    EXPECT_EQ(rowOf(table, 0), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QString()}));
    EXPECT_EQ(rowOf(table, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(rowOf(table, 2), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(table.cell(3, 1), QString());
    EXPECT_EQ(table.cell(-1, 0), QString());
}

TEST(CsvTable, RowCountsOfEmptyAndHeaderOnlyTables)
{
    struct Case {
        const char *text;
        int lastRow;
        int columns;
    };
    for (const Case &c : {Case{"", -2, 0}, Case{"\n\r\n", -2, 0}, Case{"A;B", -1, 2}, Case{"A;B;\n", -1, 2},
                          Case{"A;B\n1;2", 0, 2}, Case{"A\n\n1\n\n2\n\n", 1, 1}, Case{";", -1, 1}}) {
        SCOPED_TRACE(c.text);
        const CsvTable table = tableOf(c.text);
        EXPECT_EQ(table.lastRowIndex(), c.lastRow);
        EXPECT_EQ(table.columnCount(), c.columns);
    }
}

TEST(CsvTable, CellsKeepBlanksAndAreDecodedFromWindows1252)
{
    const CsvTable table = tableOf("NAME; ORT \nM\xFCller; Stra\xDF"
                                   "e 1 \n");
    EXPECT_EQ(table.columnName(1), QStringLiteral(" ORT "));
    EXPECT_EQ(table.cell(0, 0), QStringLiteral("Müller"));
    EXPECT_EQ(table.cell(1, 0), QStringLiteral(" Straße 1 "));
    EXPECT_EQ(table.cellByName(QStringLiteral("ORT"), 0), QString()); // names are not trimmed
}

TEST(CsvTable, LoadReplacesTheTableAndFailuresLeaveItEmpty)
{
    test::TestEnv env;
    CsvTable table;
    table.loadTable(env.writeFile(QStringLiteral("Geburt.Out"), "LOM\n1\n2\n"));
    EXPECT_EQ(table.lastRowIndex(), 1);
    table.loadTable(env.writeFile(QStringLiteral("Tod.Out"), "X;Y\n"));
    EXPECT_EQ(table.lastRowIndex(), -1);
    EXPECT_EQ(table.columnName(0), QStringLiteral("X"));

    EXPECT_THROW(table.loadTable(env.path(QStringLiteral("fehlt.Out"))), IoError);
    EXPECT_EQ(table.lastRowIndex(), -2);
    EXPECT_EQ(table.columnCount(), 0);

    table.loadTable(env.writeFile(QStringLiteral("Geburt.Out"), "LOM\n1\n"));
    BrokenDevice broken;
    try {
        table.loadTable(broken, QStringLiteral("Zugang.Out"));
        FAIL() << "no error";
    } catch (const IoError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Lesefehler"))) << error.what();
    }
    EXPECT_EQ(table.lastRowIndex(), -2);
}
