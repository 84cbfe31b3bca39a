#pragma once

#include "common/conversionerror.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The pieces every HTML document of the report window is made of: the banner, tables with a title
// row, a column-header row, grey and white data rows, ear tag links, no-data and spacer rows.
// Every text that comes from a record file goes through escape() before it enters the document.
namespace bovalo::html
{

// A value that should be a number and is not (a breed code).
using ConversionError = bovalo::ConversionError;

inline constexpr const char *grey = "#C0C0C0";
inline constexpr const char *white = "#FFFFFF";
inline constexpr const char *pink = "#FF9F9F";
inline constexpr const char *nbsp = "&nbsp;";

struct Column {
    QString name; // plain text, escaped when written
    int width = 0;
};

// Text for HTML: "&", "<", ">" and '"' as entities, so the value can neither break the document
// nor add markup to it, in element content and in quoted attributes alike.
QString escape(const QString &text);

// The whole document as it is loaded into the view and written by the command-line tool.
QString documentText(const QStringList &lines);

// A document too big for the view at once, cut into parts of at most rowsPerPart data rows, each
// part a document of its own: the lines before the document's first table, the table of its first
// row opened again with that table's title and header rows, its rows, "</table>" and the lines
// after the document's last table. A document of no more rows is one part, its lines unchanged.
// Rows are the lines that begin with "<tr"; the first two rows of each table are its title and
// header.
QList<QStringList> documentParts(const QStringList &lines, int rowsPerPart);
// The rows the report window shows at once: a bigger document is shown in parts of as many.
inline constexpr int rowsShownAtOnce = 2000;

// The first line of every document.
QString bannerLine();
// <table border="0" cellpadding="0" cellspacing="0"> with width 540 when wide is set.
QString tableOpen(bool wide);
QString tableClose();
// The section title in bold, then "&nbsp;" cells up to the column count.
QString titleRow(const QString &titleHtml, int columns);
QString headerRow(const QList<Column> &columns);
// Grey for odd row counters, white for even ones (the first row is grey).
const char *rowColour(int counter);
// A data cell: the row's background and a small MS Sans Serif font around the value (HTML).
QString cell(const char *colour, const QString &valueHtml);
// A data cell with the row's background and nothing but the given HTML in it.
QString bareCell(const char *colour, const QString &html);
// The register and display forms of stored ear tags (the text itself when it is no valid ear
// tag), each worked out once per document: a farm's files name the same animals many times.
class EarTagForms
{
public:
    struct Forms {
        QString registerForm;
        QString displayForm;
    };
    const Forms &of(const QString &storedTag);
    const QString &registerForm(const QString &storedTag) { return of(storedTag).registerForm; }
    const QString &displayForm(const QString &storedTag) { return of(storedTag).displayForm; }

private:
    QHash<QString, Forms> m_forms;
};

// An ear tag link: href "TIER " + register form, visible text the display form.
QString earTagLink(EarTagForms &forms, const QString &storedTag);
QString noDataRow(const QString &text, int columns);
QString spacerRow(int columns);

// The number a breed code stands for, read the way the platform reads a whole number: optional
// blanks in front, an optional sign, then digits only. Anything else throws ConversionError.
int toWholeNumber(const QString &text);

// The race cell's content: "&nbsp;" for an empty name, else the name shortened to 20 characters.
QString raceCellHtml(const QString &raceName);

// Coded fields.
QString sexText(int GESCHL_R);               // 1 "männlich", 2 "weiblich", else "unbekannt"
QString slaughterCategoryText(int SCHL_KAT); // 1 to 7, empty for every other value
QString seriesTypeText(int LOMS_IMP);        // 0 to 3, else "unbekannt"

} // namespace bovalo::html
