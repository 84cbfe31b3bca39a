#include "reports/htmlreport.h"

#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"
#include "eartag/lomcoder.h"
#include "store/valuetexts.h"

#include <QStringBuilder>

namespace bovalo::html
{
namespace
{

const QString smallFont = QStringLiteral("<font size=\"1\" face=\"MS Sans Serif\">");
const QString fontEnd = QStringLiteral("</font>");

} // namespace

QString escape(const QString &text)
{
    // Most values hold nothing to escape; they are passed on without a copy.
    for (QChar c : text) {
        if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"'))
            return text.toHtmlEscaped();
    }
    return text;
}

QString documentText(const QStringList &lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 1;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

QString bannerLine()
{
    return QStringLiteral("<p><font color=\"#000000\" size=\"7\" face=\"Arial Black\">Bovalo ") +
           QLatin1String(programVersion) + QStringLiteral("</font></p>");
}

QList<QStringList> documentParts(const QStringList &lines, int rowsPerPart)
{
    qsizetype head = 0;
    while (head < lines.size() && !lines.at(head).startsWith(QLatin1String("<table")))
        ++head;
    qsizetype tail = lines.size();
    for (qsizetype i = lines.size() - 1; i >= head; --i) {
        if (lines.at(i).startsWith(QLatin1String("</table"))) {
            tail = i + 1;
            break;
        }
    }
    const QStringList before = lines.mid(0, head);
    const QStringList after = lines.mid(tail);

    QList<QStringList> parts;
    QStringList part = before;
    QStringList tableHead; // the open table's first line and its title and header rows
    bool inTable = false;
    int tableRows = 0;
    int partRows = 0;
    for (qsizetype i = head; i < tail; ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(QLatin1String("<table"))) {
            inTable = true;
            tableRows = 0;
            tableHead = {line};
        } else if (line.startsWith(QLatin1String("</table"))) {
            inTable = false;
        } else if (inTable && line.startsWith(QLatin1String("<tr"))) {
            if (tableRows < 2) {
                tableHead.append(line);
            } else {
                if (partRows >= rowsPerPart) {
                    part.append(tableClose());
                    part.append(after);
                    parts.append(part);
                    part = before + tableHead;
                    partRows = 0;
                }
                ++partRows;
            }
            ++tableRows;
        }
        part.append(line);
    }
    part.append(after);
    parts.append(part);
    return parts;
}

QString tableOpen(bool wide)
{
    return wide ? QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"540\">")
                : QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">");
}

QString tableClose()
{
    return QStringLiteral("</table>");
}

QString titleRow(const QString &titleHtml, int columns)
{
    QString row = QStringLiteral("<tr><td>") + smallFont + QStringLiteral("<strong>") + titleHtml +
                  QStringLiteral("</strong>") + fontEnd + QStringLiteral("</td>");
    for (int i = 1; i < columns; ++i)
        row += QStringLiteral("<td>&nbsp;</td>");
    return row + QStringLiteral("</tr>");
}

QString headerRow(const QList<Column> &columns)
{
    QString row = QStringLiteral("<tr>");
    for (const Column &column : columns) {
        row += QStringLiteral("<td width=\"%1\"><font size=\"2\" face=\"MS Sans Serif\">").arg(column.width);
        row += column.name.isEmpty() ? QString() : escape(column.name);
        row += QStringLiteral("</font></td>");
    }
    return row + QStringLiteral("</tr>");
}

const char *rowColour(int counter)
{
    return counter % 2 != 0 ? grey : white;
}

QString cell(const char *colour, const QString &valueHtml)
{
    return QStringLiteral("<td bgcolor=\"") % QLatin1String(colour) % QStringLiteral("\">") % smallFont %
           valueHtml % fontEnd % QStringLiteral("</td>");
}

QString bareCell(const char *colour, const QString &html)
{
    return QStringLiteral("<td bgcolor=\"") % QLatin1String(colour) % QStringLiteral("\">") % html %
           QStringLiteral("</td>");
}

const EarTagForms::Forms &EarTagForms::of(const QString &storedTag)
{
    auto found = m_forms.constFind(storedTag);
    if (found != m_forms.cend())
        return found.value();
    const encoderesult coded = encodelom(storedTag, u"DE");
    // As the coder's keepOnError: a text that is no valid ear tag stands for itself.
    Forms forms =
        coded.errorCode == 0 ? Forms{coded.numericForm, coded.displayForm} : Forms{storedTag, storedTag};
    return m_forms.insert(storedTag, std::move(forms)).value();
}

QString earTagLink(EarTagForms &forms, const QString &storedTag)
{
    const EarTagForms::Forms &f = forms.of(storedTag);
    return QStringLiteral("<a href=\"TIER ") % escape(f.registerForm) % QStringLiteral("\">") %
           escape(f.displayForm) % QStringLiteral("</a>");
}

QString noDataRow(const QString &text, int columns)
{
    QString row = QStringLiteral("<tr>") + cell(grey, escape(text));
    for (int i = 1; i < columns; ++i)
        row += bareCell(grey, QStringLiteral("<font size=\"1\"></font>&nbsp;"));
    return row + QStringLiteral("</tr>");
}

QString spacerRow(int columns)
{
    QString row = QStringLiteral("<tr>");
    for (int i = 0; i < columns; ++i)
        row += QStringLiteral("<td>&nbsp;</td>");
    return row + QStringLiteral("</tr>");
}

int toWholeNumber(const QString &text)
{
    if (const std::optional<int> value = parseWholeNumber(text, NumberBlanks::Leading))
        return *value;
    throw ConversionError(noWholeNumberText(text));
}

QString raceCellHtml(const QString &raceName)
{
    if (delspaces(raceName).isEmpty())
        return QString::fromLatin1(nbsp);
    return escape(shortenText(raceName, 20));
}

QString sexText(int GESCHL_R)
{
    return valuetext::sex(GESCHL_R);
}

QString slaughterCategoryText(int SCHL_KAT)
{
    return valuetext::slaughterCategoryListed(SCHL_KAT);
}

QString seriesTypeText(int LOMS_IMP)
{
    switch (LOMS_IMP) {
    case 0:
        return QStringLiteral("Geburten");
    case 1:
        return QStringLiteral("Importmarkierungen");
    case 2:
        return QStringLiteral("Alte Serie");
    case 3:
        return QStringLiteral("RE-Import");
    default:
        return QStringLiteral("unbekannt");
    }
}

} // namespace bovalo::html
