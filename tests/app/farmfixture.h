/*
 * Builds a small installation in a test folder and fills it with records, so that tests start from
 * known files. The constructor of Installation writes the common files, addFarm adds a list entry
 * and the farm's folder, and write and read then reach that farm's record files by folder id. The
 * free functions make records for write, with fixed values in fields the caller does not choose.
 * Installation keeps only a reference to the TestEnv, which must outlive it.
 */
#pragma once

#include "admin/farms.h"
#include "app/tmainform.h"
#include "common/cp1252.h"
#include "messagerecords.h"
#include "startedwindow.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "testenv.h"

#include <QDir>

namespace bovalo::test
{

// An installation in a test folder: breed and country lists, a recent batch client and a farm
// list; each farm's files are written directly through the record layouts.
class Installation
{
public:
    explicit Installation(TestEnv &env) : m_env(env)
    {
        env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\r\nHolstein-Rotbunt\r\nFleckvieh\r\n");
        // Encoded explicitly because of the umlaut; the breed names above are plain ASCII and need
        // no conversion.
        env.writeFile("inst/laender.dat", cp1252::encode("040  Österreich\r\n276  Deutsch land\r\n"));
        env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
        QDir().mkpath(env.path("inst/DATEN"));
    }

    QString folder() const { return m_env.path("inst"); }

    // Adds a farm to BETRIEBE.DAT; the first one added is current unless another is the default.
    void addFarm(const QString &number, const QString &name, int folderId, int kind = 0,
                 bool isDefault = false)
    {
        BetriebRecord farm;
        farm.BNR15 = number;
        farm.NAME = name;
        // The folder id is independent of the record's position: the first farm is record 0 but
        // may well live in folder 1.
        farm.folderId = folderId;
        farm.farmKind = kind;
        // The flag is stored as -1 for yes and 0 for no.
        farm.isDefault = isDefault ? -1 : 0;
        farm.address1 = "Dorfstraße 1";
        farm.PLZ = "27283";
        farm.ORT = "Verden";
        prepareFarmList(folder() + "/DATEN"); // appends go to an existing file only
        RecordFile<BetriebRecord>(folder() + "/DATEN/BETRIEBE.DAT").append(farm);
        QDir().mkpath(farmFolder(folderId));
    }

    QString farmFolder(int folderId) const { return folder() + "/DATEN/" + QString::number(folderId); }

    template <class R> void write(int folderId, const QString &file, const QList<R> &records) const
    {
        // Replaces the whole content, so a second call does not append, and an empty list leaves
        // the file without records. R must be the layout that belongs to the file name; nothing
        // here checks it.
        RecordFile<R>(farmFolder(folderId) + "/" + file).rebuild(records);
    }
    template <class R> QList<R> read(int folderId, const QString &file) const
    {
        return RecordFile<R>(farmFolder(folderId) + "/" + file).readAll();
    }

    void setHideDeparted(int value) const
    {
        // The file is rebuilt with this one record, so every other setting goes back to its
        // default.
        SetupRecord setup = SetupRecord::defaults();
        setup.hideDeparted = value;
        RecordFile<SetupRecord>(folder() + "/SETUP.DAT").rebuild({setup});
    }

    StartOptions options() const { return startOptionsIn(folder()); }

private:
    TestEnv &m_env;
};

// A test folder with an installation whose one farm is "Hof Lindenau" (09 123 456 7890, folder 1).
struct LindenauInstallation {
    explicit LindenauInstallation(QDate today = QDate(2026, 12, 15)) : env(today)
    {
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    }
    // Must stay before inst: members are built in this order, and inst writes into env while it is
    // built.
    TestEnv env;
    Installation inst{env};
};

inline GeburtRecord birth(int status, const QString &date, const QString &lom, const QString &mother = {})
{
    GeburtRecord record;
    record.status = status;
    record.GEB_DATR = date;
    record.LOM = lom;
    record.LOM_MUT = mother;
    record.MELD_DAT = "01.12.2026";
    record.RASSE = "01";
    record.GESCHL_R = 2;
    return record;
}

// Only the field for the date differs between the record types. The last branch takes every type
// not named before it, so a type without SCHL_DAT does not compile.
template <class R> R movement(int status, const QString &date, const QString &lom)
{
    R record;
    record.status = status;
    record.LOM = lom;
    record.MELD_DAT = "02.12.2026";
    if constexpr (std::is_same_v<R, ZugangRecord>)
        record.ZUGA_DAT = date;
    else if constexpr (std::is_same_v<R, AbgangRecord>)
        record.ABGA_DAT = date;
    else if constexpr (std::is_same_v<R, TodRecord>)
        record.TOD_DAT = date;
    else
        record.SCHL_DAT = date;
    return record;
}

inline GruppeRecord member(const QString &group, const QString &lom)
{
    GruppeRecord record;
    record.groupName = group;
    record.LOM = lom;
    return record;
}

} // namespace bovalo::test
