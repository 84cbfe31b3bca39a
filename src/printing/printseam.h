#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace bovalo
{

class PageCanvas;
class Progress;
class RecordingDevice;

// What a print command asks for: the job's title and orientation, and whether the print dialog
// offers page numbers.
struct PrintRequest {
    QString title;
    bool landscape = false;
    bool allowPageRange = false;
};

// Draws the whole document, every copy, on the canvas (pages after the first through newPage()).
using PageRenderer = std::function<void(PageCanvas &canvas, int copies)>;

// The seam between every print command and the user: it asks where the pages go (the system
// print dialog, a print preview, or a PDF file) and has the renderer draw them there. The window
// program installs the dialog version; tests and the command-line tool install one that answers
// by itself.
class PrintSeam
{
public:
    virtual ~PrintSeam() = default;
    // True when the document was printed (or previewed or saved); false when the user cancelled
    // or the target failed (the failure has been shown).
    virtual bool print(const PrintRequest &request, const PageRenderer &render,
                       QWidget *parent = nullptr) = 0;

    static PrintSeam &instance();
    // The caller keeps ownership; nullptr installs the seam that cancels every job.
    static void install(PrintSeam *seam);
    static bool isInstalled();
};

// Writes an A4 PDF of the given number of copies to a file, without asking. The sheet's margins
// make the page pixels start where the page layout puts them (0.4 cm from the left and 0.1 cm from
// the top upright, 0.1 cm and 0.4 cm across), so centimetres on the page are centimetres on paper.
class PdfPrintSeam : public PrintSeam
{
public:
    explicit PdfPrintSeam(QString path, int copies = 1);
    bool print(const PrintRequest &request, const PageRenderer &render, QWidget *parent = nullptr) override;

    const QString &path() const { return m_path; }
    // The system's text when the last job failed.
    const QString &error() const { return m_error; }
    int jobs() const { return m_jobs; }
    const PrintRequest &lastRequest() const { return m_last; }

private:
    QString m_path;
    int m_copies;
    QString m_error;
    int m_jobs = 0;
    PrintRequest m_last;
};

// The A4 sheet with the margins above, upright or across.
QPageLayout sheetLayout(bool landscape);

// Writes the document as an A4 PDF into a file; throws IoError with the system's text. The pages
// are reported to progress; a cancel (JobCancelled) leaves the file as it was.
void writePdf(const QString &path, const PrintRequest &request, const PageRenderer &render, int copies = 1,
              Progress *progress = nullptr);

// Prints on a recording device and keeps every request: the tests' answer to the print dialog.
// With cancel set it answers like a user who cancels the dialog.
class RecordingPrintSeam : public PrintSeam
{
public:
    RecordingPrintSeam();
    ~RecordingPrintSeam() override;
    bool print(const PrintRequest &request, const PageRenderer &render, QWidget *parent = nullptr) override;

    void setCopies(int copies) { m_copies = copies; }
    void setCancel(bool cancel) { m_cancel = cancel; }
    int jobs() const { return m_jobs; }
    const PrintRequest &lastRequest() const { return m_last; }
    // The pages of the last job.
    RecordingDevice &device() { return *m_device; }

private:
    int m_copies = 1;
    bool m_cancel = false;
    int m_jobs = 0;
    PrintRequest m_last;
    std::unique_ptr<RecordingDevice> m_device;
};

// Installs a seam for the lifetime of the object and restores the one before.
class ScopedPrintSeam
{
public:
    explicit ScopedPrintSeam(PrintSeam &seam);
    ~ScopedPrintSeam();
    ScopedPrintSeam(const ScopedPrintSeam &) = delete;
    ScopedPrintSeam &operator=(const ScopedPrintSeam &) = delete;

private:
    PrintSeam *m_previous;
};

} // namespace bovalo
