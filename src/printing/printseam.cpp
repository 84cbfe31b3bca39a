/*
 * Hands a print job from a command to whichever target is installed, and supplies two targets that
 * ask nobody: a PDF file and a recording device. One static pointer holds the installed target;
 * instance() reads it, while install() and the scoped guard write it. Both targets set up a device
 * in the request's orientation, wrap it in a PageCanvas and pass that to the renderer, which draws
 * all the copies itself.
 */
#include "printing/printseam.h"

#include "common/ioerror.h"
#include "common/progress.h"
#include "common/savefile.h"
#include "common/version.h"
#include "printing/pagecanvas.h"
#include "printing/recordingdevice.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace bovalo
{

namespace
{

class CancellingSeam : public PrintSeam
{
public:
    bool print(const PrintRequest &, const PageRenderer &, QWidget *) override { return false; }
};

// Null means that no seam is installed; instance() then answers with the cancelling one.
PrintSeam *&installed()
{
    static PrintSeam *seam = nullptr;
    return seam;
}

} // namespace

PrintSeam &PrintSeam::instance()
{
    static CancellingSeam cancelling;
    PrintSeam *seam = installed();
    return seam ? *seam : cancelling;
}

void PrintSeam::install(PrintSeam *seam)
{
    installed() = seam;
}

bool PrintSeam::isInstalled()
{
    return installed() != nullptr;
}

QPageLayout sheetLayout(bool landscape)
{
    // A4 is 21.0 x 29.7 cm; the printable area the page layer assumes is 20.2 x 28.1 cm starting
    // 0.4 cm from the left and 0.1 cm from the top (upright), 0.1 and 0.4 cm (across).
    const QMarginsF margins = landscape ? QMarginsF(1, 4, 15, 4) : QMarginsF(4, 1, 4, 15);
    // The margins are left, top, right, bottom: upright 210 - 4 - 4 = 202 mm by 297 - 1 - 15 = 281
    // mm, across the same two sizes swapped.
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       margins, QPageLayout::Millimeter);
}

void writePdf(const QString &path, const PrintRequest &request, const PageRenderer &render, int copies,
              Progress *progress)
{
    beginStage(progress, QStringLiteral("Die PDF-Datei wird geschrieben ..."), 0);
    // The PDF grows in memory and reaches the path only in the last step, so an exception while
    // rendering leaves an existing file untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Writer and canvas end with this block, because the PDF is complete only after painting
        // has ended.
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setTitle(request.title);
        writer.setCreator(QStringLiteral("Bovalo ") + QLatin1String(programVersion));
        writer.setPageLayout(sheetLayout(request.landscape));
        PageCanvas canvas(writer, request.landscape);
        if (!canvas.isActive())
            throw IoError(QStringLiteral("Die PDF-Datei kann nicht angelegt werden."));
        canvas.setProgress(progress, true);
        render(canvas, copies);
        // The last page is done too; a cancel now still leaves the file as it was.
        checkpoint(progress, canvas.pageNumber());
    }
    buffer.close();
    saveFileAtomically(path, buffer.data());
}

PdfPrintSeam::PdfPrintSeam(QString path, int copies) : m_path(std::move(path)), m_copies(copies) {}

bool PdfPrintSeam::print(const PrintRequest &request, const PageRenderer &render, QWidget *)
{
    ++m_jobs;
    m_last = request;
    m_error.clear();
    try {
        writePdf(m_path, request, render, m_copies);
    } catch (const IoError &error) {
        m_error = error.message();
        return false;
    }
    return true;
}

RecordingPrintSeam::RecordingPrintSeam() : m_device(std::make_unique<RecordingDevice>()) {}

RecordingPrintSeam::~RecordingPrintSeam() = default;

bool RecordingPrintSeam::print(const PrintRequest &request, const PageRenderer &render, QWidget *)
{
    ++m_jobs;
    m_last = request;
    // Checked after counting, so a cancelled job still shows in jobs() and lastRequest(), while
    // the device keeps the pages drawn before it.
    if (m_cancel)
        return false;
    m_device->clear();
    m_device->setLandscape(request.landscape);
    PageCanvas canvas(*m_device, request.landscape);
    render(canvas, m_copies);
    return true;
}

ScopedPrintSeam::ScopedPrintSeam(PrintSeam &seam) : m_previous(installed())
{
    PrintSeam::install(&seam);
}

ScopedPrintSeam::~ScopedPrintSeam()
{
    // Nested guards must end in reverse order: with A installed, guards for B and then C restore B
    // first, then A.
    PrintSeam::install(m_previous);
}

} // namespace bovalo
