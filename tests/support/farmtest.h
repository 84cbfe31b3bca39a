#pragma once

#include "scriptedprompter.h"
#include "store/appstate.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"
#include "testenv.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <utility>

namespace bovalo::test
{

// Valid German ear tags in register form; their display forms in the comments.
inline const QString calfA = QStringLiteral("276000123456789"); // DE 01 234 56789
inline const QString calfB = QStringLiteral("276000561234567"); // DE 05 612 34567
inline const QString cowM = QStringLiteral("276000800000001");  // DE 08 000 00001
inline const QString cowN = QStringLiteral("276000913456789");  // DE 09 134 56789
inline const QString bullX = QStringLiteral("276001699999999"); // DE 16 999 99999

// A test on the files of an installation's farms: a temporary folder (today is 15.12.2026) that
// holds the installation, the scripted prompter and the application state. The records are put
// into and read from the farm folder DATEN/<folder id>, folder 1 unless told otherwise.
class FarmTest : public ::testing::Test
{
protected:
    // installation: the installation's folder inside the temporary folder (empty: the temporary
    // folder itself).
    explicit FarmTest(QString installation = {}) : m_installation(std::move(installation)) {}

    QString folder() const { return env.path(m_installation); }
    QString farmFolder(int folderId) const { return folder() + "/DATEN/" + QString::number(folderId); }

    template <class R> void put(FarmFile file, const QList<R> &records, int folderId = 1) const
    {
        RecordFile<R>(farmFolder(folderId) + "/" + FarmFiles::fileName(file)).rebuild(records);
    }
    template <class R> QList<R> stored(FarmFile file, int folderId = 1) const
    {
        return RecordFile<R>(farmFolder(folderId) + "/" + FarmFiles::fileName(file)).readAll();
    }

    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;

private:
    QString m_installation;
};

} // namespace bovalo::test
