#pragma once

// A temporary installation with one farm, its batch directory with the real substitute client and the
// simulated register beside it, as the exchange tests need it.

#include "registerseed.h"
#include "testenv.h"

#include "common/cp1252.h"
#include "common/scramble.h"
#include "exchange/batchfiles.h"
#include "platform/settings.h"
#include "store/appstate.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace bovalo::test
{

inline const QString kFarm = QStringLiteral("05 766 012 3456"); // Hof Sonnenwiese, PIN 135790
inline const QString kFarmRegister = QStringLiteral("276057660123456");
inline const QString kAbattoir = QStringLiteral("05 554 800 0010"); // PIN 475869
inline const QString kPin = QStringLiteral("135790");

inline const QString kCow = QStringLiteral("276000576600200"); // on the farm since 01.03.2020, female
inline const QString kBull =
    QStringLiteral("276000576600300"); // born here, on the second farm since 05.03.2026
inline const QString kSteer = QStringLiteral("276000576600301"); // slaughtered 01.06.2025
inline const QString kDead = QStringLiteral("276000576600302");  // died 20.03.2025
inline const QString kDutch = QStringLiteral("528000123456789"); // on the farm since 02.06.2023

class ExchangeFixture : public ::testing::Test
{
public:
    // The two forms of the register's batch client.
    enum class ClientForm { TwoArchives, Complete };
    // How the substitute writes its protocol: renamed into place when the run is over, or as the run
    // goes, as the register's own client does ("protocol-live"), so that it can be read while the
    // client still runs.
    enum class ProtocolWay { Renamed, Live };

protected:
    TestEnv env;
    AppState state;
    ProtocolWay protocolWay = ProtocolWay::Renamed;

    void SetUp() override
    {
        qputenv("HIT_SIM_TODAY", "15.12.2026");
        qunsetenv("HIT_SIM_REGISTER");
        makeInstallation(kFarm, 0, 0, kPin);
    }
    void TearDown() override { qunsetenv("HIT_SIM_TODAY"); }

    QString app(const QString &relative = {}) const
    {
        return env.path(QStringLiteral("inst") +
                        (relative.isEmpty() ? QString() : QLatin1Char('/') + relative));
    }
    QString batch(const QString &file = {}) const
    {
        return app(QStringLiteral("Client/HitBatch") +
                   (file.isEmpty() ? QString() : QLatin1Char('/') + file));
    }

    // One farm (folder id 1) with its PIN stored, when pin is not empty.
    void makeInstallation(const QString &farmNumber, int farmKind, int nameMode, const QString &pin)
    {
        QDir().mkpath(app(QStringLiteral("DATEN")));
        QDir().mkpath(batch());
        state = AppState();
        state.appFolder = app();
        state.batchDir = batch();
        state.programFolder = app() + QLatin1Char('/');
        BetriebRecord farm;
        farm.BNR15 = farmNumber;
        farm.folderId = 1;
        farm.farmKind = farmKind;
        farm.isDefault = -1;
        farm.NAME =
            farmKind == 2 ? QStringLiteral("Schlachthof Coesfeld") : QStringLiteral("Hof Sonnenwiese");
        farm.nameMode = nameMode;
        if (!pin.isEmpty())
            farm.storedPin = scrambleAdd(cp1252::encode(pin), platform::pinKey());
        RecordFile<BetriebRecord>(state.farmListPath()).rebuild({farm});
        state.takeFarm(farm);
        state.openFarmFiles();
        // A stand-in for the client, outside the batch folder: runs with a fake process only need
        // an archive to exist. installClient() puts the real one in its place.
        if (!QFileInfo::exists(batch(QStringLiteral("HitBatch.jar"))) &&
            !QFileInfo::exists(batch(QStringLiteral("hitbatch-complete.jar"))))
            env.writeFile(QStringLiteral("inst/Client/hitbatch-complete.jar"), "jar");
    }

    // The real substitute client in the given form (the other form's archives removed) and its
    // register.
    void installClient(ClientForm form = ClientForm::TwoArchives) const
    {
        QDir().mkpath(app(QStringLiteral("Client/HitUpros")));
        for (const QString &archive :
             {batch(QStringLiteral("HitBatch.jar")), batch(QStringLiteral("hitbatch-complete.jar")),
              app(QStringLiteral("Client/HitUpros/HitUpros.jar")),
              app(QStringLiteral("Client/hitbatch-complete.jar"))})
            QFile::remove(archive);
        if (form == ClientForm::TwoArchives) {
#ifdef HITBATCH_JAR
            EXPECT_TRUE(QFile::copy(QStringLiteral(HITBATCH_JAR), batch(QStringLiteral("HitBatch.jar"))));
            EXPECT_TRUE(QFile::copy(QStringLiteral(HITUPROS_JAR),
                                    app(QStringLiteral("Client/HitUpros/HitUpros.jar"))));
#endif
        } else {
#ifdef HITBATCH_COMPLETE_JAR
            EXPECT_TRUE(QFile::copy(QStringLiteral(HITBATCH_COMPLETE_JAR),
                                    batch(QStringLiteral("hitbatch-complete.jar"))));
#else
            ADD_FAILURE() << "the single-archive client is not built";
#endif
        }
        env.writeFile(QStringLiteral("inst/Client/register/farms.txt"), kRegisterFarms);
        env.writeFile(QStringLiteral("inst/Client/register/animals.txt"), kRegisterAnimals);
        env.writeFile(QStringLiteral("inst/Client/register/movements.txt"), kRegisterMovements);
        setFaults({});
    }

    // The faults of the register, after the line of the protocol's way (which the test system
    // follows as well).
    void setFaults(const QByteArray &faults) const
    {
        const QByteArray way =
            protocolWay == ProtocolWay::Live ? QByteArray("protocol-live\n") : QByteArray();
        env.writeFile(QStringLiteral("inst/Client/register/faults.txt"), way + faults);
        if (!way.isEmpty())
            env.writeFile(QStringLiteral("inst/Client/register-test/faults.txt"), way);
    }

    QStringList registerMovements() const
    {
        return QString::fromUtf8(env.readFile(QStringLiteral("inst/Client/register/movements.txt")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    template <class R> QList<R> records(FarmFile file) const
    {
        return RecordFile<R>(state.files.path(file)).readAll();
    }
    template <class R> void add(FarmFile file, const R &record) const
    {
        RecordFile<R>(state.files.path(file)).append(record);
    }

    void writeBatchFile(const QString &name, const QStringList &lines) const
    {
        env.writeFile(QStringLiteral("inst/Client/HitBatch/") + name, encodeLines(lines));
    }
};

inline const char *protocolWayName(ExchangeFixture::ProtocolWay way)
{
    return way == ExchangeFixture::ProtocolWay::Live ? "LiveProtocol" : "RenamedProtocol";
}

inline void PrintTo(ExchangeFixture::ProtocolWay way, std::ostream *out)
{
    *out << protocolWayName(way);
}

} // namespace bovalo::test
