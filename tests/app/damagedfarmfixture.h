#pragma once

// The farm the damaged-file tests start from, in the window and in the tool.

#include "farmfixture.h"
#include "store/writerlock.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace bovalo::test
{

// The calves of the damaged farm; a test takes their short names with using namespace.
namespace damaged
{
inline const QString calf1 = QStringLiteral("276000123456789"); // DE 01 234 56789
inline const QString calf2 = QStringLiteral("276000987654321"); // DE 09 876 54321
} // namespace damaged

// Farm 1 with two open births, an animal and, when asked, an arrival in its archive, every file of
// the farm, the settings and the writer lock's file in place as any earlier writer leaves them:
// whatever only reads changes nothing.
struct DamagedFarm {
    DamagedFarm(TestEnv &env, bool archivedArrival) : inst(env)
    {
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
        inst.write(1, "GEBURT14.DAT",
                   QList<GeburtRecord>{birth(0, "05.11.2026", damaged::calf1),
                                       birth(3, "06.11.2026", damaged::calf2)});
        if (archivedArrival)
            inst.write(1, "ZUGANG15.DAT",
                       QList<ZugangRecord>{movement<ZugangRecord>(1, "03.12.2026", damaged::calf1)});
        inst.write(1, "BESTAND14.DAT", QList<BestandRecord>{animal(damaged::calf1, "05.11.2026")});
        inst.setHideDeparted(0);
        openFarmFiles(inst.folder(), inst.folder() + "/Client/HitBatch", 1);
        const WriterLock lock(inst.folder(), "Test");
    }
    QString file(const QString &name) const { return inst.farmFolder(1) + "/" + name; }
    QMap<QString, QByteArray> tree() const { return treeOf(inst.folder()); }
    QByteArray bytes(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void appendBytes(const QString &name, const QByteArray &more) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(more);
    }
    // Damage that the window's and the tool's tests both make: a plain file where the farm folder
    // belongs, a folder in place of a record file, the country list gone.
    void farmFolderAsPlainFile() const
    {
        QDir(inst.farmFolder(1)).removeRecursively();
        QFile plain(inst.farmFolder(1));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("kein Ordner");
    }
    void folderInPlaceOf(const QString &name) const
    {
        QFile::remove(file(name));
        QDir().mkpath(file(name));
    }
    void removeCountryList() const { ASSERT_TRUE(QFile::remove(inst.folder() + "/laender.dat")); }
    void setNameMode(int mode) const
    {
        RecordFile<BetriebRecord> farms(inst.folder() + "/DATEN/BETRIEBE.DAT");
        BetriebRecord farm = farms.read(0);
        farm.nameMode = mode;
        farms.overwrite(0, farm);
    }
    ToolRun run(const QStringList &args, const ToolOptions &options = {}) const
    {
        return runTool(inst.folder(), args, options);
    }

    Installation inst;
};

// The farm as a type that a test makes from the folder alone.
template <bool archivedArrival> struct DamagedFarmOf : DamagedFarm {
    explicit DamagedFarmOf(TestEnv &env) : DamagedFarm(env, archivedArrival) {}
};

} // namespace bovalo::test
