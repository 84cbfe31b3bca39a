/*
 * Builds the origin and whereabouts documents of one animal as lists of HTML lines. Both go the
 * same way: head opens the body and the table, each matching record adds a block of rows, and tail
 * closes what head opened. The row helpers differ in who escapes the text, which matters for each
 * new row.
 */
#include "reports/animaldocuments.h"

#include "common/text.h"
#include "eartag/lomcoder.h"
#include "reports/htmlreport.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "store/valuetexts.h"

namespace bovalo
{

using namespace html;

namespace
{

// Both sides of every comparison pass through here with the same arguments, so differently written
// tags can still match.
QString registerForm(const QString &tag)
{
    return lomnumeric(tag, "DE", true);
}

// Takes finished HTML and inserts it as it is; callers escape the register's values themselves.
QString textRow(const QString &html)
{
    return QStringLiteral("<tr><td><font size=\"2\" face=\"MS Sans Serif\">") + html +
           QStringLiteral("</font></td></tr>");
}

// Escapes its text itself, unlike textRow, so callers pass it plain. The text is joined on after
// arg() has run, so a "%1" inside it is not replaced.
QString colouredRow(const char *colour, const QString &strongText)
{
    return QStringLiteral("<tr><td bgcolor=\"%1\"><font size=\"1\" face=\"MS Sans Serif\"><strong>")
               .arg(QLatin1String(colour)) +
           escape(strongText) + QStringLiteral("</strong></font></td></tr>");
}

QString spacer()
{
    return QStringLiteral("<tr><td><font face=\"MS Sans Serif\"></font>&nbsp;</td></tr>");
}

// Leaves the body, the div and the table open for tail. The title goes in unescaped and must be
// valid HTML.
void head(QStringList &lines, const QString &title, const QString &earTag)
{
    lines.append(QStringLiteral("<body bgcolor=\"#FFFFFF\"><div align=\"left\">"));
    lines.append(bannerLine());
    lines.append(tableOpen(false));
    lines.append(QStringLiteral("<tr><td width=\"540\"><font size=\"3\" face=\"MS Sans Serif\">") + title +
                 QStringLiteral(" von ") + escape(lomdisplay(earTag, "DE", true)) +
                 QStringLiteral("</font></td></tr>"));
}

// Without any block the table gets one grey row saying so, and the closing tags follow in either
// case.
void tail(QStringList &lines, bool anyBlock)
{
    if (!anyBlock)
        lines.append(
            QStringLiteral("<tr><td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS Sans Serif\">Keine "
                           "Eintragungen vorhanden</font></td></tr>"));
    lines.append(QStringLiteral("</table></div></body>"));
}

// Serves previous and next holders alike, whose records share these field names. Only the farm
// number's field differs between them, so the caller passes it in. A blank second name gets no
// row, while the other address rows are written even when empty.
template <class Holder> void holderBlock(QStringList &lines, const Holder &h, const QString &farmId)
{
    lines.append(spacer());
    lines.append(colouredRow(grey, h.ZUGA_DAT + QStringLiteral(" bis ") + h.ABGA_DAT));
    lines.append(textRow(QStringLiteral("Betrieb ") + escape(farmId)));
    lines.append(textRow(QStringLiteral("<strong>") + escape(h.NAME) + QStringLiteral("</strong>")));
    if (!delspaces(h.NAME2).isEmpty())
        lines.append(textRow(escape(h.NAME2)));
    lines.append(textRow(escape(h.ORTSTEIL)));
    lines.append(textRow(escape(h.STR_NR)));
    lines.append(textRow(escape(h.PLZ + QLatin1Char(' ') + h.ORT)));
}

void endBlock(QStringList &lines, const VerbleibRecord &r)
{
    lines.append(spacer());
    lines.append(colouredRow(pink, r.DAT_END));
    lines.append(textRow(QStringLiteral("Betrieb ") + escape(r.BNR15_EBX)));
    // Kind and category get a row only if their code has a text, so an unknown code is left out
    // without notice.
    const QString kind = endKindText(r.TIER_END);
    if (!kind.isEmpty())
        lines.append(textRow(escape(kind)));
    const QString category = slaughterCategoryText(r.SCHL_KAT);
    if (!category.isEmpty())
        lines.append(textRow(escape(category)));
    // Compares the displayed text, not the code: if that wording changes in valuetext, the three
    // slaughter rows disappear.
    if (kind == QLatin1String("Schlachtung")) {
        if (!delspaces(r.SCHL_NR).isEmpty())
            lines.append(textRow(QStringLiteral("Schlachtnummer: ") + escape(r.SCHL_NR)));
        if (!delspaces(r.SCHL_GEW).isEmpty())
            lines.append(
                textRow(QStringLiteral("Schlachtgewicht: ") + escape(r.SCHL_GEW) + QStringLiteral(" Kg")));
        if (!delspaces(r.SCHL_LEB).isEmpty())
            lines.append(
                textRow(QStringLiteral("Lebendgewicht: ") + escape(r.SCHL_LEB) + QStringLiteral(" Kg")));
    }
}

} // namespace

// Surrounding blanks are allowed, so " 4 " is looked up as 4, while "4a" or an empty field fails
// the conversion.
QString endKindText(const QString &TIER_END)
{
    bool ok = false;
    const int value = TIER_END.trimmed().toInt(&ok);
    return ok ? valuetext::whereaboutsEnd(value) : QString();
}

// Blocks appear in the order of the file. The lines are local until returned, so a read error
// leaves no partial document.
QStringList originDocument(const FarmFiles &files, const QString &earTag)
{
    const QString tag = registerForm(earTag);
    QStringList lines;
    head(lines, QStringLiteral("Herkunft"), earTag);
    bool any = false;
    for (const VorbesitzerRecord &r : RecordFile<VorbesitzerRecord>(files.path(FarmFile::Vbs14)).readAll()) {
        if (registerForm(r.LOM) != tag)
            continue;
        holderBlock(lines, r, r.BNR15_VBX);
        any = true;
    }
    tail(lines, any);
    return lines;
}

QStringList whereaboutsDocument(const FarmFiles &files, const QString &earTag)
{
    const QString tag = registerForm(earTag);
    // Both files are read before anything is written, so a failing file gives no document.
    const QList<NachbesitzerRecord> holders =
        RecordFile<NachbesitzerRecord>(files.path(FarmFile::Nbs14)).readAll();
    const QList<VerbleibRecord> ends = RecordFile<VerbleibRecord>(files.path(FarmFile::Ende14)).readAll();
    QStringList lines;
    head(lines, QStringLiteral("Verbleib"), earTag);
    // Shared by both loops: the row for no entries appears only if neither file knows the animal.
    bool any = false;
    for (const NachbesitzerRecord &r : holders) {
        if (registerForm(r.LOM) != tag)
            continue;
        holderBlock(lines, r, r.BNR15_NBX);
        any = true;
    }
    for (const VerbleibRecord &r : ends) {
        if (registerForm(r.LOM) != tag)
            continue;
        endBlock(lines, r);
        any = true;
    }
    tail(lines, any);
    return lines;
}

} // namespace bovalo
