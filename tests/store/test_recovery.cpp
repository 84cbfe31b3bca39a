// What the next start clears away after a crash: the leftovers of steps that never reached their
// commit point go, what a journal still needs stays until the journal is carried out, and files of
// the user that only look alike are kept.

#include "common/durable.h"
#include "common/ioerror.h"
#include "store/farmcommit.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class Recovery : public ::testing::Test
{
protected:
    ~Recovery() override { faults::reset(); }

    bool there(const QString &relative) const { return QFileInfo::exists(env.path("inst/" + relative)); }
    void put(const QString &relative, const QByteArray &content = "x") const
    {
        env.writeFile("inst/" + relative, content);
    }

    TestEnv env;
    QString app = env.path("inst");
};

} // namespace

TEST_F(Recovery, LeftoversOfInterruptedStepsGoAndEverythingElseStays)
{
    const struct {
        const char *path;
        bool leftover;
    } files[] = {
        {"DATEN/1/GEBURT.TMP", true},  // delete-by-copy killed before its rename
        {"DATEN/1/GRUPPEN.TMP", true}, //
        {"DATEN/12/SCHLACHTUN.TMP", true},
        {"DATEN/BETRIEBE.TMP", true},                          // a farm deleted from the list
        {"DATEN/1/GEBURT14.DAT.NEW", true},                    // a commit that never wrote its journal
        {"DATEN/COMMIT.JNL.NEW", true},                        // its journal, not yet renamed
        {"DATEN/Sicherung/1/2026-12-15_103000.zip.NEW", true}, // a backup cut off
        {"Import/Weidlon/Geburt.in.NEW", true},
        {"DATEN/1/GEBURT14.DAT", false},
        {"DATEN/1/NOTIZ.TMP", false},         // not a name of ours
        {"DATEN/Vorlagen/GEBURT.TMP", false}, // not a farm folder
        {"DATEN/Sicherung/1/2026-12-14_090000.zip", false},
        {"Import/Weidlon/Geburt.in", false},
        {"Briefe/Antwort.NEW", false}, // outside the folders the program writes
    };
    for (const auto &file : files)
        put(QString::fromLatin1(file.path));
    EXPECT_TRUE(commitsToRecover(app));
    EXPECT_TRUE(recoverCommits(app));
    for (const auto &file : files)
        EXPECT_EQ(there(QString::fromLatin1(file.path)), !file.leftover) << file.path;
    EXPECT_FALSE(commitsToRecover(app));
    EXPECT_FALSE(recoverCommits(app));
}

// A complete journal names new files that hold the step's content: they are renamed into place,
// never cleared away, also when the first try fails and the next start tries again.
TEST_F(Recovery, WhatAJournalNamesIsCarriedOutBeforeAnythingIsCleared)
{
    put("DATEN/1/GEBURT14.DAT", "alt");
    put("DATEN/1/GEBURT14.DAT.NEW", "neu");
    put("DATEN/1/ZUGANG14.DAT", "alt");
    put("DATEN/1/ZUGANG14.DAT.NEW", "neu");
    put("DATEN/1/GEBURT.TMP", "halb");
    put("DATEN/COMMIT.JNL", "R\tDATEN/1/GEBURT14.DAT\nR\tDATEN/1/ZUGANG14.DAT\nENDE\n");

    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("fault at write point " + std::to_string(n) + " of the recovery");
        faults::failAt(n, EIO);
        EXPECT_THROW(recoverCommits(app), IoError);
        faults::reset();
        EXPECT_TRUE(there("DATEN/COMMIT.JNL"));
        // The journal's files are all there, old or renamed; none was removed.
        for (const char *name : {"DATEN/1/GEBURT14.DAT", "DATEN/1/ZUGANG14.DAT"}) {
            const QByteArray content = env.readFile("inst/" + QString::fromLatin1(name));
            const bool renamed = content == "neu" && !there(QString::fromLatin1(name) + ".NEW");
            const bool waiting = content == "alt" && there(QString::fromLatin1(name) + ".NEW");
            EXPECT_TRUE(renamed || waiting) << name;
        }
    }
    EXPECT_TRUE(recoverCommits(app));
    EXPECT_EQ(env.readFile("inst/DATEN/1/GEBURT14.DAT"), "neu");
    EXPECT_EQ(env.readFile("inst/DATEN/1/ZUGANG14.DAT"), "neu");
    EXPECT_FALSE(there("DATEN/COMMIT.JNL"));
    EXPECT_FALSE(there("DATEN/1/GEBURT.TMP"));
    EXPECT_EQ(QDir(env.path("inst/DATEN/1")).entryList(QDir::Files).size(), 2);
}
