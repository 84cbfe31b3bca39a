#include "store/farmcheck.h"

#include "common/cp1252.h"
#include "common/dates.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "platform/paths.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/valuetexts.h"
#include "store/writerlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace bovalo
{
namespace
{

// Of the bad values of one file, this many are kept with their texts; the rest are counted.
constexpr int keptValuesPerFile = 10;

// The date fields of every layout: empty, blanks, or a real day as "dd.mm.yyyy". sendDate is left
// out: nothing here writes it, and its width (20) leaves room for a time of day.
const QSet<QString> &dateFields()
{
    static const QSet<QString> names = {
        QStringLiteral("MELD_DAT"), QStringLiteral("GEB_DATR"), QStringLiteral("ZUGA_DAT"),
        QStringLiteral("ABGA_DAT"), QStringLiteral("TOD_DAT"),  QStringLiteral("SCHL_DAT"),
        QStringLiteral("DAT_EIN"),  QStringLiteral("DAT_AUS"),  QStringLiteral("DAT_END"),
        QStringLiteral("LOMS_DAT"),
    };
    return names;
}

bool isMovementRecord(const QString &recordName)
{
    for (MessageKind kind : messageKinds) {
        if (recordName == QLatin1String(messageKindInfo(kind).recordName))
            return true;
    }
    return false;
}

// The range of a numeric field. The coded fields that the register's answers and the import take
// through the digit test (a non-empty run of the allowed digits counts, so "12" passes "012") may
// hold every number such a run gives; the other codes hold the values of their tables.
struct NumberRule {
    const char *record; // nullptr: every movement record
    const char *field;
    int low;
    int high;
    const char *digitRuns = nullptr; // the allowed digits of the digit test
    std::array<int, 8> oneOf = {};   // the values of a table, when oneOfCount is above 0
    int oneOfCount = 0;
};

const NumberRule numberRules[] = {
    // Message status: 0 pending, 1 known, 3 refused are set here; 2 and 4 (cancellations) are
    // kept when another program set them.
    {nullptr, "status", 0, 4},
    {"BestandRecord", "GESCHL_R", 0, 2},
    {"BestandRecord", "TIER_EIN", 0, 0, nullptr, {0, 1, 2, 3, 4, 5, 99}, 7},
    {"BestandRecord", "TIER_AUS", 0, 0, nullptr, {0, 6, 7, 8, 60, 61, 62, 99}, 8},
    {"BestandRecord", "LAND_URS", 0, 999},
    {"VerbleibRecord", "SCHL_KAT", -1, 32767},
    {"LomSerieRecord", "LOMS_IMP", 0, 3},
    {"BetriebRecord", "folderId", 1, 127},
    {"BetriebRecord", "farmKind", 0, 2},
    {"BetriebRecord", "nameMode", -1, 3},
    {"NamenRecord", "listKind", 0, 0, nullptr, {1, 3}, 2},
};

// The rules above and those of the messages' coded fields: a code holds what its digit test lets
// through; any run of digits is taken over for a number (the card shows "unbekannt" for a slaughter
// category outside 1 to 7).
const QList<NumberRule> &allNumberRules()
{
    static const QList<NumberRule> rules = [] {
        QList<NumberRule> list(std::begin(numberRules), std::end(numberRules));
        for (MessageKind kind : messageKinds) {
            const MessageKindInfo &info = messageKindInfo(kind);
            for (const MessageField &field : info.fields) {
                if (field.form == FieldForm::Code)
                    list.append({info.recordName, field.name, 0, 0, field.allowed});
                else if (field.form == FieldForm::Digits)
                    list.append({info.recordName, field.name, 0, 32767});
            }
        }
        return list;
    }();
    return rules;
}

const NumberRule *ruleFor(const QString &recordName, const QString &field)
{
    for (const NumberRule &rule : allNumberRules()) {
        if (field != QLatin1String(rule.field))
            continue;
        if (rule.record ? recordName == QLatin1String(rule.record) : isMovementRecord(recordName))
            return &rule;
    }
    return nullptr;
}

bool allowed(const NumberRule &rule, int value)
{
    if (rule.digitRuns) {
        const QLatin1String digits(rule.digitRuns);
        if (value >= 0 && digits.contains(QString::number(value)))
            return true;
        // A run too big for the 16-bit field is stored as its largest value.
        if (value == 32767) {
            for (qsizetype from = 0; from < digits.size(); ++from) {
                if (QString(digits.mid(from)).toLongLong() > 32767)
                    return true;
            }
        }
        return false;
    }
    if (rule.oneOfCount > 0)
        return std::find(rule.oneOf.begin(), rule.oneOf.begin() + rule.oneOfCount, value) !=
               rule.oneOf.begin() + rule.oneOfCount;
    return value >= rule.low && value <= rule.high;
}

// Control characters other than tab and line breaks (which the register's texts may carry).
bool holdsControlCharacters(const char *text, int length)
{
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
            return true;
    }
    return false;
}

class FileCheck
{
public:
    FileCheck(FarmCheckResult &result, QString path, QString name, bool referenceList, bool inFarmFolder)
        : m_result(result), m_path(std::move(path)), m_name(std::move(name)), m_referenceList(referenceList),
          m_inFarmFolder(inFarmFolder)
    {
    }

    Finding &add(Finding::Kind kind, const QString &what, qsizetype record = -1)
    {
        Finding finding;
        finding.kind = kind;
        finding.path = m_path;
        finding.name = m_name;
        finding.what = what;
        finding.record = record;
        finding.referenceList = m_referenceList;
        finding.inFarmFolder = m_inFarmFolder;
        m_result.findings.append(finding);
        return m_result.findings.last();
    }

    void badValue(const QString &what, qsizetype record)
    {
        if (++m_badValues > keptValuesPerFile)
            ++m_result.findings[m_lastKept].moreValues;
        else {
            add(Finding::Kind::BadValue, what, record);
            m_lastKept = m_result.findings.size() - 1;
        }
    }

    void unreadable(int error) { add(Finding::Kind::Unreadable, readErrorText(error)); }

    static QString readErrorText(int error)
    {
        return QStringLiteral("kann nicht gelesen werden (%1)").arg(systemErrorText(error));
    }

private:
    FarmCheckResult &m_result;
    QString m_path;
    QString m_name;
    bool m_referenceList;
    bool m_inFarmFolder;
    int m_badValues = 0;
    qsizetype m_lastKept = -1;
};

// What to check of each field of a layout, worked out once per file rather than once per record.
struct FieldCheck {
    const FieldInfo *field;
    bool date = false;
    const NumberRule *rule = nullptr;
};

QList<FieldCheck> fieldChecks(const RecordType &type)
{
    QList<FieldCheck> checks;
    checks.reserve(type.fields.size());
    for (const FieldInfo &field : type.fields) {
        FieldCheck check{&field};
        if (field.kind == FieldKind::Text || field.kind == FieldKind::RawText)
            check.date = dateFields().contains(field.name);
        else
            check.rule = ruleFor(type.recordName, field.name);
        checks.append(check);
    }
    return checks;
}

// The usual stored date, "dd.mm.yyyy" in digits, checked on its bytes; anything else goes the way
// of the text.
bool validDateBytes(const char *text, int length, bool &decided)
{
    decided = length == 10 && text[2] == '.' && text[5] == '.';
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        decided = decided && text[i] >= '0' && text[i] <= '9';
    if (!decided)
        return false;
    auto number = [text](int at, int digits) {
        int value = 0;
        for (int i = 0; i < digits; ++i)
            value = value * 10 + (text[at + i] - '0');
        return value;
    };
    return QDate::isValid(number(6, 4), number(3, 2), number(0, 2));
}

void checkRecord(FileCheck &check, const QList<FieldCheck> &checks, const char *data, qsizetype number)
{
    for (const FieldCheck &fieldCheck : checks) {
        const FieldInfo &field = *fieldCheck.field;
        const char *at = data + field.offset;
        if (field.kind == FieldKind::Text || field.kind == FieldKind::RawText) {
            const int capacity = field.size - 1;
            const int length = static_cast<unsigned char>(at[0]);
            if (length > capacity) {
                check.badValue(QStringLiteral("%1 gibt %2 Zeichen an, Platz ist für %3")
                                   .arg(field.name)
                                   .arg(length)
                                   .arg(capacity),
                               number);
                continue;
            }
            // A scrambled PIN may hold any byte.
            if (field.kind == FieldKind::RawText)
                continue;
            if (holdsControlCharacters(at + 1, length)) {
                check.badValue(QStringLiteral("%1 enthält Steuerzeichen").arg(field.name), number);
                continue;
            }
            if (fieldCheck.date) {
                bool decided = false;
                if (validDateBytes(at + 1, length, decided) && decided)
                    continue;
                const QString text = cp1252::decode(at + 1, length).trimmed();
                if (!text.isEmpty() && !parseDateText(text).isValid())
                    check.badValue(QStringLiteral("%1 „%2“ ist kein gültiges Datum").arg(field.name, text),
                                   number);
            }
            continue;
        }
        const int value = numberAt(at, field.kind);
        if (fieldCheck.rule && !allowed(*fieldCheck.rule, value)) {
            const QString what =
                field.name == QLatin1String("status")
                    ? QStringLiteral("Status %1 gibt es nicht").arg(value)
                    : QStringLiteral("%1 %2 ist kein zulässiger Wert").arg(field.name).arg(value);
            check.badValue(what, number);
        }
    }
}

// Opens a file the check reads. What stands in the way is told: a missing file as such when the
// caller says how (else as unreadable), a folder in its place, a file that will not open.
bool openForCheck(FileCheck &check, QFile &file, const QString &whenMissing)
{
    struct stat info;
    if (::stat(QFile::encodeName(file.fileName()).constData(), &info) != 0) {
        if (errno == ENOENT && !whenMissing.isEmpty())
            check.add(Finding::Kind::Missing, whenMissing);
        else
            check.unreadable(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        check.unreadable(EISDIR);
        return false;
    }
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        check.unreadable(errno ? errno : EACCES);
        return false;
    }
    return true;
}

// The records of a file's bytes, wherever they were read from: whole records only, every value
// in range.
void checkRecordBytesInto(FarmCheckResult &result, FileCheck &check, const QByteArray &bytes,
                          const QString &path, const RecordType &type, const QString &name,
                          bool referenceList, bool inFarmFolder)
{
    const qsizetype size = type.recordSize;
    const qsizetype whole = bytes.size() / size;
    const QList<FieldCheck> checks = fieldChecks(type);
    for (qsizetype n = 0; n < whole; ++n)
        checkRecord(check, checks, bytes.constData() + n * size, n);
    const qsizetype rest = bytes.size() - whole * size;
    if (rest > 0) {
        // Told before the bad values, which are only counted beyond a few.
        Finding finding;
        finding.kind = Finding::Kind::PartialRecord;
        finding.path = path;
        finding.name = name;
        finding.what = QStringLiteral("endet mit einem unvollständigen Satz: %1 Byte hinter dem letzten "
                                      "vollständigen Satz (ein Satz hat %2 Byte)")
                           .arg(rest)
                           .arg(size);
        finding.referenceList = referenceList;
        finding.inFarmFolder = inFarmFolder;
        finding.wholeBytes = whole * size;
        finding.bytesToCut = rest;
        qsizetype at = result.findings.size();
        while (at > 0 && result.findings.at(at - 1).path == path)
            --at;
        result.findings.insert(at, finding);
    }
}

void checkRecordFileInto(FarmCheckResult &result, const QString &path, const RecordType &type,
                         const QString &name, bool referenceList, bool inFarmFolder)
{
    FileCheck check(result, path, name, referenceList, inFarmFolder);
    QFile file(path);
    if (!openForCheck(check, file, {}))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        check.add(Finding::Kind::Unreadable,
                  QStringLiteral("kann nicht gelesen werden (%1)").arg(file.errorString()));
        return;
    }
    checkRecordBytesInto(result, check, bytes, path, type, name, referenceList, inFarmFolder);
}

QString relativeName(const QString &appFolder, const QString &path)
{
    return QDir(appFolder).relativeFilePath(path);
}

// A reference list that is read as text: present, a file, readable.
void checkTextList(FarmCheckResult &result, const AppState &state, const QString &fileName,
                   const QString &withoutIt)
{
    const QString path = platform::findPathIgnoringCase(state.appFolder, fileName);
    FileCheck check(result, path, relativeName(state.appFolder, path), true, false);
    QFile file(path);
    openForCheck(check, file, QStringLiteral("fehlt im Programmordner – ") + withoutIt);
}

} // namespace

QString Finding::text() const
{
    if (record >= 0)
        return QStringLiteral("%1, Satz %2: %3").arg(name, QString::number(record + 1), what);
    return name + QStringLiteral(": ") + what;
}

bool FarmCheckResult::farmIsSound() const
{
    for (const Finding &finding : findings) {
        if (!finding.referenceList)
            return false;
    }
    return true;
}

qsizetype FarmCheckResult::total() const
{
    qsizetype count = 0;
    for (const Finding &finding : findings)
        count += 1 + finding.moreValues;
    return count;
}

bool FarmCheckResult::farmIsWritable() const
{
    for (const Finding &finding : findings) {
        if (!finding.referenceList &&
            (finding.kind == Finding::Kind::PartialRecord || finding.kind == Finding::Kind::Unreadable))
            return false;
    }
    return true;
}

QList<Finding> FarmCheckResult::repairable() const
{
    QList<Finding> found;
    for (const Finding &finding : findings) {
        if (finding.repairable())
            found.append(finding);
    }
    return found;
}

QStringList FarmCheckResult::names() const
{
    QStringList list;
    for (const Finding &finding : findings) {
        if (!list.contains(finding.name))
            list.append(finding.name);
    }
    return list;
}

bool FarmCheckResult::covers(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    for (const Finding &finding : findings) {
        const QString named = QDir::cleanPath(finding.path);
        if (clean == named || clean.startsWith(named + QLatin1Char('/')))
            return true;
    }
    return false;
}

void FarmCheckResult::append(const FarmCheckResult &other)
{
    findings += other.findings;
}

FarmCheckResult checkRecordFile(const QString &path, const RecordType &type, const QString &name)
{
    FarmCheckResult result;
    checkRecordFileInto(result, path, type, name, false, false);
    return result;
}

FarmCheckResult checkRecordBytes(const QByteArray &bytes, const RecordType &type, const QString &name)
{
    FarmCheckResult result;
    FileCheck check(result, name, name, false, false);
    checkRecordBytesInto(result, check, bytes, name, type, name, false, false);
    return result;
}

FarmCheckResult checkFarm(const AppState &state)
{
    FarmCheckResult result;
    const FarmFiles &files = state.files;
    const QString app = state.appFolder;
    checkRecordFileInto(result, files.farmListPath(), *recordTypeForFile(files.farmListPath()),
                        relativeName(app, files.farmListPath()), false, false);
    checkRecordFileInto(result, files.setupPath(), *recordTypeForFile(files.setupPath()),
                        relativeName(app, files.setupPath()), false, false);

    const QString folder = files.farmFolder();
    FileCheck check(result, folder, relativeName(app, folder), false, false);
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        // Binding the farm creates a missing folder; one that is still missing could not be made.
        const int error = errno;
        check.add(Finding::Kind::Unreadable,
                  error == ENOENT ? QStringLiteral("der Betriebsordner fehlt und kann nicht angelegt werden")
                                  : QStringLiteral("der Betriebsordner kann nicht gelesen werden (%1)")
                                        .arg(systemErrorText(error)));
        return result;
    }
    if (!S_ISDIR(info.st_mode)) {
        check.add(Finding::Kind::Unreadable,
                  QStringLiteral(
                      "ist eine Datei, kein Ordner – die Daten des Betriebs können nicht gelesen werden"));
        return result;
    }
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        ::closedir(dir);
    } else {
        check.add(
            Finding::Kind::Unreadable,
            QStringLiteral("der Betriebsordner kann nicht gelesen werden (%1)").arg(systemErrorText(errno)));
        return result;
    }
    for (int i = 0; i < farmFileCount; ++i) {
        const QString path = files.path(static_cast<FarmFile>(i));
        checkRecordFileInto(result, path, *recordTypeForFile(path), relativeName(app, path), false, true);
    }
    return result;
}

FarmCheckResult checkReferenceLists(const AppState &state)
{
    FarmCheckResult result;
    checkTextList(result, state, QStringLiteral("rassen.dat"),
                  QStringLiteral("die Rassen werden ohne Namen gezeigt"));
    checkTextList(result, state, QStringLiteral("laender.dat"),
                  QStringLiteral("die Ursprungsländer der Tiere bleiben leer"));
    const QString names = platform::findPathIgnoringCase(state.appFolder, QStringLiteral("namen.dat"));
    const bool needed = state.nameMode >= 1 && state.nameMode <= 3;
    if (QFileInfo::exists(names) || QFileInfo(names).isSymLink()) {
        checkRecordFileInto(result, names, *recordTypeForFile(names), relativeName(state.appFolder, names),
                            true, false);
    } else if (needed) {
        FileCheck check(result, names, relativeName(state.appFolder, names), true, false);
        check.add(Finding::Kind::Missing,
                  QStringLiteral("fehlt im Programmordner – Kälbernamen können nicht aus der Namensliste "
                                 "gewählt werden"));
    }
    return result;
}

FarmCheckResult checkInstallation(const AppState &state)
{
    FarmCheckResult result = checkFarm(state);
    result.append(checkReferenceLists(state));
    return result;
}

QString damageReport(const FarmCheckResult &result, int shown)
{
    QString text =
        QStringLiteral("Beschädigte oder fehlende Daten gefunden; gezeigt wird, was sich lesen lässt:");
    const qsizetype listed = qMin<qsizetype>(shown, result.findings.size());
    for (qsizetype i = 0; i < listed; ++i)
        text += QStringLiteral("\n• ") + result.findings.at(i).text();
    const qsizetype more = result.total() - listed;
    if (more > 0)
        text += QStringLiteral("\nund %1 weitere").arg(more);
    return text;
}

QString backupPathFor(const QString &path, const QDateTime &when)
{
    const QString base = path + QLatin1Char('.') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base + QStringLiteral(".BAK");
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QStringLiteral("-%1.BAK").arg(n);
    return candidate;
}

QDateTime backupMoment()
{
    return QDateTime(todayDate(), QTime::currentTime());
}

QString repairQuestion(const Finding &finding, const QString &backupPath, const QString &appFolder)
{
    return QStringLiteral("Die Datei %1 endet mit einem unvollständigen Satz: %2 Byte hinter dem letzten "
                          "vollständigen Satz. Vermutlich wurde ein anderes Programm beim Anhängen eines "
                          "Satzes unterbrochen.\n\n"
                          "Sollen diese %2 Byte abgeschnitten werden? Die Datei wird vorher unverändert als "
                          "%3 gesichert.")
        .arg(finding.name, QString::number(finding.bytesToCut), relativeName(appFolder, backupPath));
}

QString repairDoneText(const Finding &finding, const QString &backupPath, const QString &appFolder)
{
    return QStringLiteral("Von %1 wurden %2 Byte abgeschnitten. Die Datei, wie sie vorher war, liegt in %3.")
        .arg(finding.name, QString::number(finding.bytesToCut), relativeName(appFolder, backupPath));
}

void cutPartialRecord(const QString &appFolder, const Finding &finding, const QString &backupPath,
                      const QString &who)
{
    WriterLock lock(appFolder, who);
    recoverCommits(appFolder);
    QFile file(finding.path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(finding.path, errno ? errno : EACCES);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("%1: %2").arg(finding.name, file.errorString()));
    file.close();
    if (bytes.size() != finding.wholeBytes + finding.bytesToCut)
        throw IoError(QStringLiteral("%1: die Datei hat sich seit der Prüfung verändert; es wurde nichts "
                                     "abgeschnitten.")
                          .arg(finding.name));
    if (QFileInfo::exists(backupPath))
        throwFileError(backupPath, EEXIST);
    FarmCommit commit(appFolder);
    // The copy tells no one more than the file it copies.
    commit.replace(backupPath, bytes, durable::Access::limitedTo({finding.path}));
    commit.replace(finding.path, bytes.left(finding.wholeBytes));
    commit.commit();
}

} // namespace bovalo
