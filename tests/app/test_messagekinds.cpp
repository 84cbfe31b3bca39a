#include "testenv.h"

#include "eartag/lomcoder.h"
#include "exchange/batchfiles.h"
#include "exchange/sendreport.h"
#include "farmview/farmlists.h"
#include "reports/search.h"
#include "store/messagekind.h"
#include "transfer/export.h"
#include "transfer/import.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// "GEBURT14.DAT" -> "GEBURT": the name without its number and extension.
QString fileStem(FarmFile file)
{
    QString name = FarmFiles::fileName(file);
    name.chop(QStringLiteral("14.DAT").size());
    return name;
}

} // namespace

TEST(MessageKinds, EachKindOwnsAnOpenAndAnArchiveFileOfTheFarm)
{
    TestEnv env;
    const FarmFiles files = openFarmFiles(env.path(), env.path(QStringLiteral("batch")), 1);
    QSet<int> seen; // the files, by their number
    for (const MessageKind kind : messageKinds) {
        const MessageKindInfo &row = messageKindInfo(kind);
        EXPECT_EQ(row.kind, kind);
        SCOPED_TRACE(row.toolName);
        // Open and archive file: the same stem, 14 and 15, both created with the farm.
        EXPECT_TRUE(FarmFiles::fileName(row.openFile).endsWith(QStringLiteral("14.DAT")));
        EXPECT_EQ(FarmFiles::fileName(row.archiveFile), fileStem(row.openFile) + QStringLiteral("15.DAT"));
        EXPECT_TRUE(QFileInfo(files.path(row.openFile)).isFile());
        EXPECT_TRUE(QFileInfo(files.path(row.archiveFile)).isFile());
        EXPECT_EQ(QFileInfo(files.tempPath(row.openFile)).fileName(),
                  fileStem(row.openFile) + QStringLiteral(".TMP"));
        EXPECT_FALSE(seen.contains(static_cast<int>(row.openFile)));
        EXPECT_FALSE(seen.contains(static_cast<int>(row.archiveFile)));
        seen << static_cast<int>(row.openFile) << static_cast<int>(row.archiveFile);
        EXPECT_EQ(messageKindOfFile(row.openFile), kind);
        EXPECT_EQ(messageKindOfFile(row.archiveFile), kind);
        // The batch run reads the same files.
        EXPECT_EQ(openFileOf(kind), row.openFile);
        EXPECT_EQ(archiveFileOf(kind), row.archiveFile);
    }
    EXPECT_EQ(messageKindOfFile(FarmFile::Bestand14), std::nullopt);
    EXPECT_EQ(messageKindOfFile(FarmFile::Gruppen14), std::nullopt);
}

TEST(MessageKinds, TheTreeAndTheListsShowTheKindsCaptions)
{
    for (const MessageKind kind : messageKinds) {
        const MessageKindInfo &row = messageKindInfo(kind);
        SCOPED_TRACE(row.toolName);
        for (const bool archive : {false, true}) {
            const TreeNode node = messageNode(kind, archive);
            EXPECT_EQ(nodeMessageKind(node), kind);
            EXPECT_EQ(nodeIsArchive(node), archive);
            EXPECT_EQ(treeNodeCaption(node), text(row.nodeCaption));
            EXPECT_EQ(nodeColumns(node).captions.value(0), text(row.columnCaption));
        }
        EXPECT_EQ(kindCaption(kind), text(row.plural));
        // The tree names a kind by its caption; only deaths add home slaughter.
        EXPECT_TRUE(text(row.nodeCaption).startsWith(text(row.caption)));
        EXPECT_TRUE(text(row.messageName).startsWith(text(row.caption)));
    }
    // The nodes not listing messages have no kind.
    for (const TreeNode node :
         {TreeNode::Ausgang, TreeNode::Gesendet, TreeNode::Tierdaten, TreeNode::Gruppen})
        EXPECT_EQ(nodeMessageKind(node), std::nullopt);
    EXPECT_EQ(treeNodePath(messageNode(MessageKind::Death, true)), "Gesendet/Verendung/Hausschlachtung");
    EXPECT_EQ(treeNodePath(messageNode(MessageKind::Arrival, false)), "Ausgang/Zugang");
    EXPECT_EQ(kindCaption(MessageKind::Departure), "Abgänge");
    EXPECT_EQ(kindColumnCaption(MessageKind::Death), "Datum");
    EXPECT_EQ(kindColumnCaption(MessageKind::Birth), "Geburt");
}

TEST(MessageKinds, NamesOnTheCommandLineAndInFilesAreUniqueAndLeadBack)
{
    QSet<QString> toolNames, stems, exportFiles;
    int withoutImport = 0;
    for (const MessageKind kind : messageKinds) {
        const MessageKindInfo &row = messageKindInfo(kind);
        SCOPED_TRACE(row.toolName);
        toolNames << text(row.toolName);
        stems << messageStem(kind);
        exportFiles << text(row.exportFile);
        EXPECT_EQ(messageKindFromToolName(text(row.toolName)), kind);
        // The client's files and the farm's files share their stem: "tod" and TOD14.DAT.
        EXPECT_EQ(messageStem(kind), messageStem(kind).toLower());
        EXPECT_EQ(messageStem(kind).toUpper(), fileStem(row.openFile));
        // Captions and stems name the same kind; deaths are "tod" in files, "Verendung" on screen.
        if (kind != MessageKind::Death) {
            EXPECT_TRUE(text(row.caption).toLower().startsWith(messageStem(kind)));
        }

        // The export item of the same name writes the kind's archive.
        const std::optional<ExportItem> item = exportItemFromName(text(row.toolName));
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(exportItemInfo(*item).source, row.archiveFile);
        EXPECT_EQ(exportFileName(*item), text(row.exportFile));

        if (!row.importFile) {
            ++withoutImport;
            continue;
        }
        // "Geburt.in", "Tod.in": the stem with a capital.
        const QString stem = messageStem(kind);
        EXPECT_EQ(text(row.importFile), stem.left(1).toUpper() + stem.mid(1) + QStringLiteral(".in"));
    }
    EXPECT_EQ(toolNames.size(), messageKindCount);
    EXPECT_EQ(stems.size(), messageKindCount);
    EXPECT_EQ(exportFiles.size(), messageKindCount);
    EXPECT_EQ(withoutImport, 1) << "slaughters only";
    EXPECT_EQ(messageKindFromToolName(QStringLiteral("stock")), std::nullopt);
    EXPECT_EQ(messageKindFromToolName(QStringLiteral("Births")), std::nullopt);
    EXPECT_EQ(messageKindInfo(MessageKind::Slaughter).importFile, nullptr);

    // The import reads one file per importable kind, named by the table.
    for (const MessageKind kind :
         {MessageKind::Birth, MessageKind::Departure, MessageKind::Arrival, MessageKind::Death})
        EXPECT_EQ(importFileName(kind), text(messageKindInfo(kind).importFile));
    EXPECT_EQ(importFileName(MessageKind::Death), "Tod.in");
    EXPECT_EQ(messageStem(MessageKind::Slaughter), "schlachtun");
    EXPECT_EQ(FarmFiles::fileName(openFileOf(MessageKind::Arrival)), "ZUGANG14.DAT");
    EXPECT_EQ(exportFileName(MessageKind::Departure), "HITabga.csv");
}

TEST(MessageKinds, MessagesAreNamedAsTheTreeNamesTheirKind)
{
    const QString lom = QStringLiteral("276000576600901");
    const QString shown = lomdisplay(lom, "DE", true);
    TodRecord death;
    death.LOM = lom;
    death.TOD_DAT = QStringLiteral("15.12.2026");
    EXPECT_EQ(sendReportLine(death), "Verendung/Hausschlachtung von " + shown + " am 15.12.2026");
    AbgangRecord departure;
    departure.LOM = lom;
    departure.ABGA_DAT = QStringLiteral("01.12.2026");
    EXPECT_EQ(sendReportLine(departure), "Abgang von " + shown + " am 01.12.2026");
    SchlachtungRecord slaughter;
    slaughter.LOM = lom;
    slaughter.SCHL_DAT = QStringLiteral("02.12.2026");
    EXPECT_EQ(sendReportLine(slaughter), "Schlachtung von " + shown + " am 02.12.2026");
}

TEST(MessageKinds, WhichFarmsReportWhichKinds)
{
    for (const MessageKind kind : messageKinds) {
        for (int farmKind = 0; farmKind <= 2; ++farmKind)
            EXPECT_EQ(farmReports(kind, farmKind), newMessageRefusal(kind, farmKind).isEmpty())
                << int(kind) << " " << farmKind;
        // A farm kind outside the three is refused nothing here; the entry refuses it silently.
        EXPECT_EQ(newMessageRefusal(kind, 3), QString());
    }
    EXPECT_FALSE(farmReports(MessageKind::Birth, 2));
    EXPECT_TRUE(farmReports(MessageKind::Slaughter, 2));
    EXPECT_FALSE(farmReports(MessageKind::Slaughter, 1));
}
