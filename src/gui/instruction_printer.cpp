/*
 * Paints building instructions page by page onto any paged Qt device and wraps the same painting
 * into a PDF file that is either completed or dropped. A print first gathers the models and
 * options, then builds a layout from them and the device's metrics; that layout fixes both the
 * page count and the positions of everything painted. The pictures are queued up front and taken
 * back one by one, so the queue and the pages must run through them in the same order. Failures
 * travel as a result value plus a text in error_, which the PDF functions hand on to their caller.
 */
#include "instruction_printer.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QStringList>

#include "common/error.h"
#include "common/progress.h"
#include "edit/document.h"
#include "edit/output_mode_scope.h"
#include "pictures_ahead.h"
#include "qt_text.h"

namespace talvo {

namespace {

constexpr int kPdfResolution = 300;
constexpr double kPdfMarginMm = 10;

// The pointers are borrowed: the document keeps owning its models, so they hold only as long as it
// keeps them.
std::vector<ElementList*> modelsOf(const CVornCADDoc& doc) {
    std::vector<ElementList*> v;
    for (const auto& m : doc.models().models()) v.push_back(m.get());
    return v;
}


// The print preview records its pages as pictures: there a picture needs no more pixels than
// its place on the page has.
bool recordingPreview(const QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
}

// A picture for the preview: the pixels of its place at 150 dpi at most, plenty for a page on a
// screen and far less for the preview to keep.
QImage previewSized(const QImage& picture, const QRect& place, int deviceDpi) {
    constexpr int kPreviewDpi = 150;
    // A place 2400 pixels wide on a 600 dpi device gives 2400 * 150 / 600 = 600 pixels. A picture
    // already that narrow is returned unchanged, so nothing is enlarged, and so is one whose width
    // rounds down to 0, which could not be scaled.
    const int width = deviceDpi > kPreviewDpi ? place.width() * kPreviewDpi / deviceDpi : place.width();
    if (width >= picture.width() || width < 1) return picture;
    return picture.scaledToWidth(width, Qt::SmoothTransformation);
}

// A printer drops what it was given of a job that does not end well.
void abortJob(QPagedPaintDevice& device) {
    // A PDF writer is no QPrinter, so nothing happens for it here; writePdfFile discards its
    // output instead.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
}

// The pictures of pages first .. last in the order they are painted.
std::vector<PicturesAhead::Job> pictureJobs(const PrintLayout& layout, const std::vector<PrintedModel>& models,
                                            int first, int last) {
    // paintPictures takes one finished picture per PagePicture, so this must walk the pages and
    // their pictures exactly as it does.
    std::vector<PicturesAhead::Job> jobs;
    for (int n = first; n <= last; ++n)
        for (const PagePicture& p : layout.pictures(n)) jobs.push_back({models[layout.place(n).model].model, p.step});
    return jobs;
}

void paintRule(QPainter& painter, const PageRule& rule, int width) {
    painter.fillRect(0, rule.y, width, rule.thickness, Qt::black);
}

}  // namespace

InstructionPrinter::InstructionPrinter(CVornCADDoc& doc, const AppSettings& settings, const PartIndex& index)
    : doc_(doc), settings_(settings), index_(index) {}

InstructionPrinter::~InstructionPrinter() = default;

bool InstructionPrinter::printable(const CVornCADDoc& doc) {
    for (const auto& m : doc.models().models())
        if (m->stepCount() > 0) return true;
    return false;
}

QFont InstructionPrinter::pageFont() {
    // The size is in points, so the text keeps its physical height on every device: 10 points are
    // about 42 pixels at 300 dpi.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(10);
    return font;
}

PrintLayout InstructionPrinter::layoutFor(QPagedPaintDevice& device) const {
    // Measured against the device, not the screen, because the line height must be in the same
    // pixels as the page size beside it.
    const QFontMetrics metrics(pageFont(), &device);
    const PageMetrics page{device.width(), device.height(), device.logicalDpiX(), device.logicalDpiY(),
                           metrics.lineSpacing(), device.pageLayout().orientation() == QPageLayout::Landscape};
    // Works with the options and models of the latest print; print therefore fills both before it
    // calls this.
    return PrintLayout(options_, page, models_);
}

PrintResult InstructionPrinter::print(QPagedPaintDevice& device, Progress& progress, int first, int last) {
    error_.clear();
    // Lasts until the method returns, on every path, and is set before the models are gathered.
    OutputModeScope output(doc_);
    options_ = PrintOptions::from(settings_);
    models_ = printedModels(modelsOf(doc_), static_cast<size_t>(doc_.models().activePosition()), options_, index_);
    const PrintLayout layout = layoutFor(device);
    total_ = layout.totalPages();
    // Checked before the painter begins, so an empty document starts no job on the device.
    if (total_ == 0) {
        error_ = QStringLiteral("There are no pages to print.");
        return PrintResult::Failed;
    }
    // With 12 pages, 0 and 0 become 1 to 12, and 3 and 20 become 3 to 12.
    first = first <= 0 ? 1 : first;
    last = last <= 0 || last > total_ ? total_ : last;
    QPainter painter;
    if (!painter.begin(&device)) {
        error_ = QStringLiteral("The printer did not take the job.");
        return PrintResult::Failed;
    }
    // The font the layout was measured with; the paint methods also cut their texts by this font's
    // metrics.
    painter.setFont(pageFont());
    PicturesAhead pictures(pictureJobs(layout, models_, first, last), layout.pictureWidth(), layout.pictureHeight(),
                           settings_);
    progress.setText("Printing ...");
    // One step follows each page, so the end lies one past the last page: pages 3 to 5 run from 3
    // to 6.
    progress.setRange(first, last + 1);
    progress.setStep(1);
    progress.setPos(first);
    for (int n = first; n <= last; ++n) {
        // Beginning the painter already opened the first page, so only later ones ask for a new
        // one.
        if (n > first && !device.newPage()) {
            error_ = QStringLiteral("The printer stopped at page %1.").arg(n);
            abortJob(device);
            return PrintResult::Failed;
        }
        if (!paintPageWithin(painter, layout, n, pictures)) {
            abortJob(device);
            return PrintResult::Failed;
        }
        progress.stepOnce();
        // A Cancel during the last page is ignored: all pages are painted by then and the job ends
        // normally.
        if (n < last && progress.cancelled()) {
            abortJob(device);
            return PrintResult::Cancelled;
        }
    }
    // Ended explicitly because the destructor would end the job without telling whether that
    // worked.
    if (!painter.end()) {
        error_ = QStringLiteral("The printer did not finish the job.");
        return PrintResult::Failed;
    }
    return PrintResult::Done;
}

void InstructionPrinter::paintPage(QPainter& painter, const PrintLayout& layout, int page, PicturesAhead& pictures) {
    const PagePlace at = layout.place(page);
    if (at.kind == PageKind::None) return;
    const PrintedModel& model = models_[at.model];
    if (options_.header) paintHeader(painter, layout, model);
    if (at.kind == PageKind::Pictures) paintPictures(painter, layout, page, pictures);
    else paintPartList(painter, layout, page, model);
    if (options_.footer) paintFooter(painter, layout, page);
}

bool InstructionPrinter::paintPageWithin(QPainter& painter, const PrintLayout& layout, int page,
                                         PicturesAhead& pictures) {
    // Both kinds of memory shortage fall through to the shared message below; other errors pass on
    // to the caller of print.
    try {
        paintPage(painter, layout, page, pictures);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const CVCError& e) {
        if (e.message() != kMemoryProblems) throw;  // a frame for the picture could not be had
    }
    // A document without a path is named by its title. Both texts go into one arg call, so a
    // percent sign with a digit in a path is not taken for a placeholder.
    error_ = QStringLiteral("%1: %2").arg(QString::fromStdString(doc_.path().empty() ? doc_.title() : doc_.path()),
                                          QString::fromUtf8(kNotEnoughMemoryForWork));
    return false;
}

void InstructionPrinter::paintHeader(QPainter& painter, const PrintLayout& layout, const PrintedModel& model) {
    const int width = layout.pageWidth();
    const QString line = painter.fontMetrics().elidedText(qs(PrintLayout::headerText(model)), Qt::ElideRight, width);
    painter.drawText(QRect(0, 0, width, layout.lineHeight()), Qt::AlignLeft | Qt::AlignVCenter, line);
    paintRule(painter, layout.headerRule(), width);
}

void InstructionPrinter::paintFooter(QPainter& painter, const PrintLayout& layout, int page) {
    paintRule(painter, layout.footerRule(), layout.pageWidth());
    painter.drawText(QRect(0, layout.footerTop(), layout.pageWidth(), layout.lineHeight()), Qt::AlignHCenter | Qt::AlignVCenter,
                     qs(layout.footerText(page)));
}

void InstructionPrinter::paintPictures(QPainter& painter, const PrintLayout& layout, int page,
                                       PicturesAhead& pictures) {
    for (const PagePicture& picture : layout.pictures(page)) {
        // Taken even when the result turns out null and its place stays empty; otherwise every
        // later picture would move up one place.
        QImage shown = pictures.next();
        if (shown.isNull()) continue;
        const QRect place(picture.rect.x, picture.rect.y, picture.rect.width, picture.rect.height);
        if (recordingPreview(painter)) shown = previewSized(shown, place, painter.device()->logicalDpiX());
        painter.drawImage(place, shown);
    }
}

void InstructionPrinter::paintPartList(QPainter& painter, const PrintLayout& layout, int page,
                                       const PrintedModel& model) {
    paintColumns(painter, layout, layout.headingTop(), layout.columnHeading());
    for (const PageRule& rule : layout.headingRules()) paintRule(painter, rule, layout.pageWidth());
    const PrintLayout::RowRange rows = layout.rows(page);
    // The range excludes rows.last, and rowTop counts from the top of this page: with rows 40 to
    // 79, row 40 gets position 0.
    for (size_t r = rows.first; r < rows.last; ++r)
        paintColumns(painter, layout, layout.rowTop(static_cast<int>(r - rows.first)), model.rows[r]);
}

void InstructionPrinter::paintColumns(QPainter& painter, const PrintLayout& layout, int top, const std::string& row) {
    const std::vector<int> stops = layout.tabStops();
    QStringList cells = qs(row).split(QLatin1Char('\t'));
    // A tab inside the last text stays in that column.
    while (cells.size() > static_cast<qsizetype>(stops.size())) cells[cells.size() - 2] += ' ' + cells.takeLast();
    const int gap = layout.lineHeight() / 3;  // between a cut text and the next column
    for (qsizetype k = 0; k < cells.size(); ++k) {
        const size_t column = static_cast<size_t>(k);
        const int left = stops[column];
        // With a line height of 30 the gap is 10: stops at 0 and 400 let the first column's text
        // run to 390, while the last column runs to the page's edge.
        const int right = column + 1 < stops.size() ? stops[column + 1] - gap : layout.pageWidth();
        const QString cell = painter.fontMetrics().elidedText(cells[k], Qt::ElideRight, right - left);
        painter.drawText(QRect(left, top, right - left, layout.lineHeight()), Qt::AlignLeft | Qt::AlignVCenter, cell);
    }
}

QPageLayout pdfPageLayout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    const QMarginsF margins(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm);
    return QPageLayout(QPageSize(size), orientation, margins, QPageLayout::Millimeter);
}

bool writePdfFile(const QString& path, const QPageLayout& layout, const PdfPainting& paint, QString& error) {
    // A folder, a pipe or a device under the name is refused, as every save does.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        error = QStringLiteral("Cannot write %1: it is not a regular file").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    PrintResult result;
    {
        // The inner block destroys the writer before the file is committed or cancelled, since the
        // writer still refers to it.
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("TALVO"));
        result = paint(writer, error);
    }
    if (result != PrintResult::Done) {
        // Drops the temporary file's content; the error text from the painting stays, except after
        // a Cancel.
        file.cancelWriting();
        if (result == PrintResult::Cancelled) error.clear();
        return false;
    }
    // Only here does the new file take the place of an earlier one, and this can still fail after
    // every page was painted.
    if (!file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool writeInstructionsPdf(InstructionPrinter& printer, const QString& path, const QPageLayout& layout,
                          Progress& progress, QString& error) {
    return writePdfFile(
        path, layout,
        [&](QPdfWriter& writer, QString& failure) {
            // Without page numbers print covers the whole document. It clears its error at the
            // start, so a Cancel copies an empty text.
            const PrintResult result = printer.print(writer, progress);
            failure = printer.error();
            return result;
        },
        error);
}

}  // namespace talvo
