#pragma once

#include "printing/printdocuments.h"

#include <QStringList>

class QWidget;

// The printouts of the send report, the protocol and the logbook on the common page layer: the page
// head, the title at 1.5 / 8 and the lines below it, a page at a time down to 20 cm.
namespace bovalo
{

class PageCanvas;
struct AppState;

// notice: a line under the title, the training register's when it answered.
void printSendReport(PageCanvas &canvas, const QStringList &accepted, const QStringList &refused,
                     const PageHeadTexts &head, int copies, const QString &notice = {});
void printProtocol(PageCanvas &canvas, const QStringList &lines, const PageHeadTexts &head, int copies);
// title: "Logbuch (" + tab caption + ")".
void printLogbook(PageCanvas &canvas, const QString &title, const QStringList &lines,
                  const PageHeadTexts &head, int copies);

// Through the print seam (dialog, preview or PDF). False when cancelled or failed (the failure is shown).
bool printSendReportJob(const AppState &state, const QStringList &accepted, const QStringList &refused,
                        QWidget *parent, const QString &notice = {});
bool printProtocolJob(const AppState &state, const QStringList &lines, QWidget *parent);
bool printLogbookJob(const AppState &state, const QString &title, const QStringList &lines, QWidget *parent);

} // namespace bovalo
