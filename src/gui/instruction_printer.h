// Printed building instructions: the pages the print layout describes, painted with QPainter
// onto a printer, the print preview or a PDF writer alike.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "output/print_layout.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPainter;

namespace talvo {

class CVornCADDoc;
class PartIndex;
class PicturesAhead;
class Progress;
struct AppSettings;

enum class PrintResult { Done, Cancelled, Failed };

// The pages of pictures and part lists of one document on one kind of page.
class InstructionPrinter {
public:
    InstructionPrinter(CVornCADDoc& doc, const AppSettings& settings, const PartIndex& index);
    ~InstructionPrinter();

    // Whether the document can be printed: one of its models has a step.
    static bool printable(const CVornCADDoc& doc);

    // The page layout for the device: its printable area, resolution and the line height of
    // the page font there.
    PrintLayout layoutFor(QPagedPaintDevice& device) const;

    // Paints pages first .. last (from 1; 0 for the first or the last page) onto the device,
    // with the document in output mode for the duration. The progress advances a page at a
    // time and its Cancel stops after the current page. Failed when the device does not take
    // the pages (error() tells) or the document has no page to print.
    PrintResult print(QPagedPaintDevice& device, Progress& progress, int first = 0, int last = 0);
    const QString& error() const { return error_; }
    // The pages of the last print.
    int totalPages() const { return total_; }

    // The font of every text of the pages.
    static QFont pageFont();

private:
    void paintPage(QPainter& painter, const PrintLayout& layout, int page, PicturesAhead& pictures);
    // paintPage; false with error_ naming the file when memory ran out (drawing its pictures
    // or putting them on the page).
    bool paintPageWithin(QPainter& painter, const PrintLayout& layout, int page, PicturesAhead& pictures);
    void paintHeader(QPainter& painter, const PrintLayout& layout, const PrintedModel& model);
    void paintFooter(QPainter& painter, const PrintLayout& layout, int page);
    void paintPictures(QPainter& painter, const PrintLayout& layout, int page, PicturesAhead& pictures);
    void paintPartList(QPainter& painter, const PrintLayout& layout, int page, const PrintedModel& model);
    void paintColumns(QPainter& painter, const PrintLayout& layout, int top, const std::string& row);

    CVornCADDoc& doc_;
    const AppSettings& settings_;
    const PartIndex& index_;
    PrintOptions options_;
    std::vector<PrintedModel> models_;
    QString error_;
    int total_ = 0;
};

// The page layout of a PDF: A4 or Letter, portrait or landscape, with margins of 10 mm.
QPageLayout pdfPageLayout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);

// Paints the pages of a PDF onto the writer; Failed with the error telling why.
using PdfPainting = std::function<PrintResult(QPdfWriter& writer, QString& error)>;

// Writes a PDF at 300 dpi with the page layout through a temporary file that replaces path only
// when the painting is Done; otherwise an earlier file stays as it was. False with error telling
// why (empty for a Cancel).
bool writePdfFile(const QString& path, const QPageLayout& layout, const PdfPainting& paint, QString& error);

// Writes the building instructions as a PDF at 300 dpi through a temporary file that replaces
// path only when every page was written; a failure or a Cancel leaves an earlier file as it
// was. False with error() telling why (nothing written for a Cancel: the error is empty).
bool writeInstructionsPdf(InstructionPrinter& printer, const QString& path, const QPageLayout& layout,
                          Progress& progress, QString& error);

}  // namespace talvo
