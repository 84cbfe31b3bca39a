// The send report: the client's verdicts matched with the sent lines and written into the open files.

#include "exchangefixture.h"

#include "exchange/sendreport.h"
#include "exchange/takeover.h"
#include "store/movementrecords.h"

using namespace bovalo;
using namespace bovalo::test;

TEST(SendReportMatching, ErrorTextFromTheLog)
{
    const QStringList log = {
        QStringLiteral("Set-3 ABGANG *, Eingabe abgang.in, 15.12.2026"),
        QStringLiteral("*276000576600200;276057660123456;01.12.2026"),
        QStringLiteral("3003: Tier ist zu diesem Datum nicht im Bestand des Betriebes"),
        QStringLiteral(
            "*276000576609001;276057660123456;01.12.2026;01;2;276000576600200;1;1;0;0;0;Anna Lena"),
        QStringLiteral("2003: Muttertier: im Register nicht bekannt"),
        QStringLiteral("*27600 0576600201;276057660123456;02.12.2026"),
        QStringLiteral("9001"),
    };
    struct Case {
        QString line, text;
    } cases[] = {
        {"276000576600200;276057660123456;01.12.2026",
         "Tier ist zu diesem Datum nicht im Bestand des Betriebes"},
        // A line with a blank (a calf name) finds its text although the log and the line differ in blanks.
        {"276000576609001;276057660123456;01.12.2026;01;2;276000576600200;1;1;0;0;0;Anna Lena",
         "im Register nicht bekannt"},
        {"276000576600201;276057660123456; 02.12.2026", "9001"},
        {"276000576600999;276057660123456;01.12.2026", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusalText(log, c.line), c.text) << c.line.toStdString();
}

TEST(SendReportMatching, SeverityAndSystemReasonOfTheRegistersMessage)
{
    struct Case {
        const char *message;
        int severity;
        bool system;
        const char *remark;
    } cases[] = {
        {"Schwere 1, 1010: Meldung liegt bereits identisch vor", ClientAnswer::Hint, false,
         "Hinweis: Meldung liegt bereits identisch vor"},
        {"Schwere 2, 1203: Meldung nach Meldefrist", ClientAnswer::Warning, false,
         "Warnung: Meldung nach Meldefrist"},
        {"Schwere=1 7: kurz", ClientAnswer::Hint, false, "Hinweis: kurz"},
        {"Schwere 3, 3001: Tier im Register nicht bekannt", ClientAnswer::Error, false, ""},
        // Older clients wrote the code and the text only: an error.
        {"3003: Tier ist zu diesem Datum nicht im Bestand des Betriebes", ClientAnswer::Error, false, ""},
        {"Schwere 3, 9100: Satz aus Systemgründen nicht verarbeitet (Server ausgelastet)",
         ClientAnswer::Error, true, ""},
        {"Schwere 3, 9101: Satz aus Systemgründen nicht verarbeitet (Zeitüberschreitung)",
         ClientAnswer::Error, true, ""},
        {"9200: Block nicht vollständig übertragen", ClientAnswer::Error, true, ""},
        // A hint that merely mentions the server is no reason to send again.
        {"Schwere 1, 1011: Server hat die Meldung mit Verzögerung gespeichert", ClientAnswer::Hint, false,
         "Hinweis: Server hat die Meldung mit Verzögerung gespeichert"},
    };
    for (const Case &c : cases) {
        const ClientAnswer answer = readAnswer(QString::fromUtf8(c.message));
        EXPECT_EQ(answer.severity, c.severity) << c.message;
        EXPECT_EQ(answer.system, c.system) << c.message;
        EXPECT_EQ(answer.remark(), QString::fromUtf8(c.remark)) << c.message;
    }
    // The log is read once; the first answer to a line counts, lines with blanks find theirs.
    const ClientAnswers answers({QStringLiteral("*276000576600200;276057660123456;01.12.2026"),
                                 QStringLiteral("Schwere 1, 1010: Meldung liegt bereits identisch vor"),
                                 QStringLiteral("*276000576600200;276057660123456;01.12.2026"),
                                 QStringLiteral("Schwere 3, 3001: später"), QStringLiteral("*dangling")});
    EXPECT_EQ(answers.of(QStringLiteral("27600 0576600200;276057660123456;01.12.2026")).severity,
              ClientAnswer::Hint);
    EXPECT_FALSE(answers.of(QStringLiteral("dangling")).found);
    EXPECT_FALSE(answers.of(QStringLiteral("276000576600201;276057660123456;01.12.2026")).found);
}

TEST(SendReportMatching, IdenticalLinesAreSettledByOneAnswerLine)
{
    QStringList entries = {
        sentLineEntry(0, QStringLiteral("IS;276000576600200;276057660123456;01.12.2026")),
        sentLineEntry(2, QStringLiteral("IS;276000576600201;276057660123456;01.12.2026")),
        sentLineEntry(5, QStringLiteral("IS;276000576600200;276057660123456;01.12.2026")),
    };
    EXPECT_EQ(settleSentLines(entries, QStringLiteral("276000576600200;276057660123456;01.12.2026")),
              QList<qsizetype>({0, 2}));
    EXPECT_EQ(settleSentLines(entries, QStringLiteral("276000576600201 ; 276057660123456;01.12.2026")),
              QList<qsizetype>({1}));
    EXPECT_TRUE(settleSentLines(entries, QString()).isEmpty());
    entries[1].clear();
    EXPECT_TRUE(settleSentLines(entries, QString()).isEmpty()) << "an emptied entry never matches again";
}

class SendReportFiles : public ExchangeFixture
{
protected:
    static AbgangRecord departure(int status, const QString &lom, const QString &date)
    {
        AbgangRecord r;
        r.status = status;
        r.LOM = lom;
        r.ABGA_DAT = date;
        return r;
    }
    static QString line(const QString &lom, const QString &date)
    {
        return lom + QStringLiteral(";276057660123456;") + date;
    }
    // The verdicts of a run whose client ended before its queries: no fresh archive.
    SendReport settle(const SentLines &sent)
    {
        PendingRun run;
        run.folderId = state.folderId;
        run.farmNumber = kFarm;
        run.sent = sent;
        notePendingTakeover(state.files, run);
        const SendReport report = takeOver(batch(), state.files, run, false).report;
        EXPECT_FALSE(QFileInfo::exists(pendingTakeoverPath(state.files)));
        return report;
    }
};

TEST_F(SendReportFiles, AcceptedLeaveRefusedStayAndUnsettledAreKept)
{
    add(FarmFile::Abgang14, departure(StatusPending, kCow, QStringLiteral("01.12.2026"))); // accepted
    add(FarmFile::Abgang14,
        departure(StatusRejected, kBull, QStringLiteral("01.11.2026"))); // earlier refusal
    add(FarmFile::Abgang14, departure(StatusPending, kSteer, QStringLiteral("02.12.2026"))); // refused
    add(FarmFile::Abgang14, departure(StatusPending, kDutch, QStringLiteral("03.12.2026"))); // in no answer
    add(FarmFile::Abgang14, departure(StatusPending, kCow, QStringLiteral("01.12.2026"))); // same line again
    SentLines sent;
    sent.of(SentKind::Departure) = {
        sentLineEntry(0, QStringLiteral("IS;") + line(kCow, QStringLiteral("01.12.2026"))),
        sentLineEntry(2, QStringLiteral("IS;") + line(kSteer, QStringLiteral("02.12.2026"))),
        sentLineEntry(3, QStringLiteral("IS;") + line(kDutch, QStringLiteral("03.12.2026"))),
        sentLineEntry(4, QStringLiteral("IS;") + line(kCow, QStringLiteral("01.12.2026"))),
    };
    const QString longText =
        QStringLiteral("Tier ist zu diesem Datum nicht im Bestand des Betriebes, weil es "
                       "vorher schon geschlachtet wurde und nie zurückkam");
    writeBatchFile(QStringLiteral("abgang.god"), {line(kCow, QStringLiteral("01.12.2026"))});
    writeBatchFile(QStringLiteral("ABGANG.BAD"), {line(kSteer, QStringLiteral("02.12.2026"))});
    writeBatchFile(QStringLiteral("abgang.log"),
                   {QStringLiteral("*") + line(kSteer, QStringLiteral("02.12.2026")),
                    QStringLiteral("3003: ") + longText});

    const SendReport report = settle(sent);
    EXPECT_TRUE(report.read);
    EXPECT_EQ(report.accepted, QStringList({QStringLiteral("Abgang von DE 05 766 00200 am 01.12.2026"),
                                            QStringLiteral("Abgang von DE 05 766 00200 am 01.12.2026")}));
    EXPECT_EQ(report.refused, QStringList{QStringLiteral("Abgang von DE 05 766 00301 am 02.12.2026 (") +
                                          longText + QLatin1Char(')')});

    const QList<AbgangRecord> open = records<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(open.size(), 3);
    EXPECT_EQ(open.at(0).LOM, kBull);
    EXPECT_EQ(open.at(0).status, StatusRejected);
    EXPECT_EQ(open.at(1).LOM, kSteer);
    EXPECT_EQ(open.at(1).status, StatusRejected);
    EXPECT_EQ(open.at(1).errorText, longText.left(80));
    EXPECT_EQ(open.at(1).errorText.size(), 80);
    EXPECT_EQ(open.at(2).LOM, kDutch);
    EXPECT_EQ(open.at(2).status, StatusPending);
}

TEST_F(SendReportFiles, EachKindIsSettledWhateverTheOtherKindsAnswered)
{
    // The departure set left no answer at all; the birth the register accepted still leaves the
    // open file for the archive, exactly once.
    add(FarmFile::Abgang14, departure(StatusPending, kCow, QStringLiteral("01.12.2026")));
    GeburtRecord b;
    b.LOM = QStringLiteral("276000576609001");
    b.GEB_DATR = QStringLiteral("01.12.2026");
    add(FarmFile::Geburt14, b);
    const QString birth = messageLine(b, QStringLiteral("276057660123456"), 0);
    SentLines sent;
    sent.of(SentKind::Departure) = {
        sentLineEntry(0, QStringLiteral("IS;") + line(kCow, QStringLiteral("01.12.2026")))};
    sent.of(SentKind::Birth) = {sentLineEntry(0, birth)};
    writeBatchFile(QStringLiteral("geburt.god"), {birth.mid(3)});
    const SendReport report = settle(sent);
    EXPECT_EQ(report.accepted, QStringList{QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")});
    EXPECT_EQ(records<AbgangRecord>(FarmFile::Abgang14).size(), 1);
    EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty());
    const QList<GeburtRecord> archive = records<GeburtRecord>(FarmFile::Geburt15);
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(archive.at(0).LOM, b.LOM);
    EXPECT_EQ(archive.at(0).status, StatusKnown);
}

// The register's severities: a hint or a warning on an accepted message goes with it into the archive
// and the report; a line not processed for a system reason stays open and is sent again; an error
// refuses.
TEST_F(SendReportFiles, HintsAreKeptAndSystemRefusalsStayOpen)
{
    add(FarmFile::Abgang14, departure(StatusPending, kCow, QStringLiteral("01.12.2026")));   // hint
    add(FarmFile::Abgang14, departure(StatusPending, kSteer, QStringLiteral("02.12.2026"))); // busy
    add(FarmFile::Abgang14, departure(StatusPending, kDutch, QStringLiteral("03.12.2026"))); // error
    SentLines sent;
    sent.of(SentKind::Departure) = {
        sentLineEntry(0, QStringLiteral("IS;") + line(kCow, QStringLiteral("01.12.2026"))),
        sentLineEntry(1, QStringLiteral("IS;") + line(kSteer, QStringLiteral("02.12.2026"))),
        sentLineEntry(2, QStringLiteral("IS;") + line(kDutch, QStringLiteral("03.12.2026"))),
    };
    writeBatchFile(QStringLiteral("abgang.god"), {line(kCow, QStringLiteral("01.12.2026"))});
    writeBatchFile(QStringLiteral("abgang.bad"),
                   {line(kSteer, QStringLiteral("02.12.2026")), line(kDutch, QStringLiteral("03.12.2026"))});
    writeBatchFile(
        QStringLiteral("abgang.log"),
        {QStringLiteral("*") + line(kCow, QStringLiteral("01.12.2026")),
         QStringLiteral("Schwere 1, 1010: Meldung liegt bereits identisch vor"),
         QStringLiteral("*") + line(kSteer, QStringLiteral("02.12.2026")),
         QStringLiteral("Schwere 3, 9100: Satz aus Systemgründen nicht verarbeitet (Server ausgelastet)"),
         QStringLiteral("*") + line(kDutch, QStringLiteral("03.12.2026")),
         QStringLiteral("Schwere 3, 3003: Tier ist zu diesem Datum nicht im Bestand des Betriebes")});

    const SendReport report = settle(sent);
    EXPECT_EQ(report.accepted,
              QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 01.12.2026 (Hinweis: "
                                         "Meldung liegt bereits identisch vor)")});
    EXPECT_EQ(report.refused,
              QStringList{QStringLiteral("Abgang von NL 123 456 789 am 03.12.2026 (Tier "
                                         "ist zu diesem Datum nicht im Bestand des Betriebes)")});
    EXPECT_EQ(report.resend,
              QStringList{QStringLiteral("Abgang von DE 05 766 00301 am 02.12.2026 (nicht "
                                         "verarbeitet, wird erneut gesendet: Satz aus "
                                         "Systemgründen nicht verarbeitet (Server ausgelastet))")});

    const QList<AbgangRecord> open = records<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open.at(0).LOM, kSteer);
    EXPECT_EQ(open.at(0).status, StatusPending) << "sent again by the next run";
    EXPECT_EQ(open.at(1).LOM, kDutch);
    EXPECT_EQ(open.at(1).status, StatusRejected);
    const QList<AbgangRecord> archive = records<AbgangRecord>(FarmFile::Abgang15);
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(archive.at(0).status, StatusKnown);
    EXPECT_EQ(archive.at(0).errorText, QStringLiteral("Hinweis: Meldung liegt bereits identisch vor"));
}

// A verdict file no farm's run could produce (a line of a megabyte, a million lines) counts as an
// answer that did not come: its messages stay as they were, the takeover says so and is not
// complete, and the other kinds are settled all the same.
TEST_F(SendReportFiles, VerdictFilesBeyondTheLimitsCountAsNotCome)
{
    const QString sold = line(kCow, QStringLiteral("01.12.2026"));
    const QByteArray megabyte(1024 * 1024, 'x');
    QByteArray millionLines = cp1252::encode(sold) + "\r\n";
    for (int i = 0; i < 1000000; ++i)
        millionLines += "276000576600999;276057660123456;01.01.2020\r\n";
    struct Case {
        const char *file;
        QByteArray content;
        int status;            // of the departure afterwards
        const char *errorText; // of the departure afterwards
        const char *notice;
    } cases[] = {
        {"abgang.god", millionLines, StatusPending, "",
         "abgang.god: mehr als 200000 Zeilen – die Antwort wird nicht übernommen."},
        {"abgang.bad", cp1252::encode(sold) + "\r\n" + megabyte + "\r\n", StatusPending, "",
         "abgang.bad: Zeile 2 ist länger als 64 KB – die Antwort wird nicht übernommen."},
        // The refusal stands; its text came in the log, which did not come.
        {"abgang.log", "*" + cp1252::encode(sold) + "\r\n3003: Tier nicht im Bestand" + megabyte + "\r\n",
         StatusRejected, "", "abgang.log: Zeile 2 ist länger als 64 KB – die Antwort wird nicht übernommen."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QDir(batch()).removeRecursively();
        QDir().mkpath(batch());
        RecordFile<AbgangRecord>(state.files.path(FarmFile::Abgang14))
            .rebuild({departure(StatusPending, kCow, QStringLiteral("01.12.2026"))});
        GeburtRecord b;
        b.LOM = QStringLiteral("276000576609001");
        b.GEB_DATR = QStringLiteral("01.12.2026");
        RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt14)).rebuild({b});
        const QString birth = messageLine(b, kFarmRegister, 0);
        writeBatchFile(QStringLiteral("geburt.god"), {birth.mid(3)});
        if (QByteArray(c.file) == "abgang.log")
            writeBatchFile(QStringLiteral("abgang.bad"), {sold});
        env.writeFile(QStringLiteral("inst/Client/HitBatch/") + c.file, c.content);
        // The register's archive holds the birth; every other query is answered without rows.
        writeBatchFile(QStringLiteral("gebabf.out"),
                       {QStringLiteral("LOM;GEB_DATR"), QStringLiteral("276000576609001;01.12.2026")});
        for (const char *header :
             {"abgabf.out|LOM;ABGA_DAT", "zugabf.out|LOM;ZUGA_DAT", "todabf.out|LOM;TOD_DAT"}) {
            const QStringList parts = QString::fromLatin1(header).split('|');
            writeBatchFile(parts.at(0), {parts.at(1)});
        }
        for (const char *name : {"bestand.out", "nachbes.out", "vorbes.out", "verbleib.out"})
            writeBatchFile(QString::fromLatin1(name),
                           {QStringLiteral("LOM_X;X"), QStringLiteral("Ohrmarke;X")});

        PendingRun run;
        run.folderId = state.folderId;
        run.farmNumber = kFarm;
        run.sent.of(SentKind::Departure) = {sentLineEntry(0, QStringLiteral("IS;") + sold)};
        run.sent.of(SentKind::Birth) = {sentLineEntry(0, birth)};
        notePendingTakeover(state.files, run);
        const TakeoverResult result = takeOver(batch(), state.files, run, true);

        EXPECT_EQ(result.notices, QStringList{QString::fromUtf8(c.notice)});
        EXPECT_FALSE(result.complete);
        const QList<AbgangRecord> open = records<AbgangRecord>(FarmFile::Abgang14);
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open.at(0).status, c.status);
        EXPECT_EQ(open.at(0).errorText, QString::fromUtf8(c.errorText));
        EXPECT_EQ(result.report.accepted,
                  QStringList{QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")});
        EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty());
        ASSERT_EQ(records<GeburtRecord>(FarmFile::Geburt15).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(pendingTakeoverPath(state.files)));
    }
}

// The matching on its own: a line settles as many equal messages as the run sent, once; an unjudged
// message the fresh archive holds as it is counts as known, one it holds with other data is told
// apart; a message the register did not process is not known, whatever the archive holds; test mode
// looks at no archive.
TEST(JudgeMessages, LinesSettleWhatWasSentAndTheArchiveSettlesOnlyWhatNoAnswerJudged)
{
    const auto death = [](const QString &lom, const char *date, int kind) {
        TodRecord r;
        r.LOM = lom;
        r.TOD_DAT = QString::fromLatin1(date);
        r.TOD_ART = kind;
        return r;
    };
    const QString kCalf = QStringLiteral("276000576609001");
    const QList<TodRecord> open = {
        death(kCow, "01.12.2026", 1),   // 0: sent once, accepted
        death(kCow, "01.12.2026", 1),   // 1: the same line, not sent by this run
        death(kSteer, "02.12.2026", 1), // 2: unjudged, the register holds it as it is
        death(kDutch, "03.12.2026", 1), // 3: unjudged, the register holds a home slaughter
        death(kCalf, "04.12.2026", 1),  // 4: not processed, although the register holds it
    };
    const auto line = [&](int i) { return messageLine(open.at(i), kFarmRegister); };
    const QList<TodRecord> fresh = {open.at(2), death(kDutch, "03.12.2026", 2), open.at(4)};
    KindAnswers answers;
    answers.good = {line(0).mid(3)};
    answers.bad = {line(4).mid(3)};
    answers.log = {
        QStringLiteral("*") + line(4).mid(3),
        QStringLiteral("Schwere 3, 9100: Satz aus Systemgründen nicht verarbeitet (Server ausgelastet)")};
    const QStringList entries = {sentLineEntry(0, line(0)), sentLineEntry(4, line(4))};

    const KindVerdicts v =
        judgeMessages(open, std::optional(fresh), answers, entries, kFarmRegister, 0, false);
    EXPECT_EQ(v.accepted, (QSet<qsizetype>{0}));
    EXPECT_EQ(v.known, (QSet<qsizetype>{2}));
    EXPECT_EQ(v.differs.keys(), QList<qsizetype>{3});
    EXPECT_EQ(
        v.differs.value(3),
        QStringLiteral("Das Register führt diese Verendung mit anderen Angaben: Todesart Hausschlachtung"));
    EXPECT_EQ(v.resend.keys(), QList<qsizetype>{4});
    EXPECT_TRUE(v.refused.isEmpty());

    const KindVerdicts test =
        judgeMessages(open, std::optional(fresh), answers, entries, kFarmRegister, 0, true);
    EXPECT_EQ(test.accepted, (QSet<qsizetype>{0}));
    EXPECT_TRUE(test.known.isEmpty() && test.differs.isEmpty()) << "test mode looks at no archive";
}
