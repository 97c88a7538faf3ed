/*
 * Writes the main model's building instructions as a PDF. The model becomes a book of steps and
 * materials, the book is laid out in the writer's own units, the pictures are drawn in batches,
 * and the pages are painted last. Layout and painting refer to models, steps, parts and pictures
 * by index, so book, layout and picture list must belong together and stay unchanged while pages
 * are painted. Progress and cancelling apply to the drawing of pictures; painting runs through to
 * its end or to a failure.
 */
#include "building_instructions.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <vector>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/progress.h"
#include "edit/document.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "instruction_printer.h"
#include "output/instruction_book.h"
#include "output/instruction_layout.h"
#include "output/instruction_pictures.h"
#include "output_commands.h"
#include "qt_text.h"
#include "render/renderer.h"

namespace talvo {

namespace {

// Pictures are drawn this many at a time between two looks at the progress.
constexpr size_t kPicturesPerBatch = 48;

const QColor kPanelFrame(190, 196, 204);
const QColor kPartsBox(226, 234, 244);
const QColor kHeadingText(40, 60, 110);

QFont pageFont(double points, bool bold = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Sizes in points follow the resolution of the device painted on, so text keeps its size on
    // paper at any dpi.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QRect rectOf(const BookRect& r) { return QRect(r.x, r.y, r.width, r.height); }

QImage imageOf(const BookPicture& picture) {
    // An empty picture still yields an image, a null one, so the pictures after it keep their ids.
    if (picture.empty()) return {};
    // The first QImage only wraps the RGB bytes; the conversion makes a copy that outlives the
    // picture. The row length is given because QImage would otherwise expect rows padded to 4
    // bytes.
    return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

QString countText(uint64_t count) { return QString::number(count) + QStringLiteral("x"); }

// Paints the pages of one book.
class BookPainter {
public:
    // The pictures by id: one image each, so a picture shown on several pages is in the PDF once.
    BookPainter(const InstructionBook& book, const BookLayout& layout, const std::vector<QImage>& pictures,
                const ColorTable& colours)
        : book_(book), layout_(layout), pictures_(pictures), colours_(colours) {}

    void paint(QPainter& painter, const BookPage& page) {
        // Each page starts with a black pen, whatever the page before left set.
        painter.setPen(Qt::black);
        switch (page.kind) {
            case BookPageKind::Cover:
                paintCover(painter, page);
                break;
            case BookPageKind::Steps:
                for (const PlacedStep& s : page.steps) paintStep(painter, s);
                break;
            case BookPageKind::Materials:
                paintMaterials(painter, page);
                break;
        }
    }

private:
    void picture(QPainter& painter, size_t id, const BookRect& place) {
        // A place without width means there is nothing to show; an id beyond the list is skipped
        // as well.
        if (place.width <= 0 || id >= pictures_.size()) return;
        if (!pictures_[id].isNull()) painter.drawImage(rectOf(place), pictures_[id]);
    }

    void paintCover(QPainter& painter, const BookPage& page) {
        painter.setFont(pageFont(26, true));
        painter.drawText(rectOf(page.title), Qt::AlignCenter | Qt::TextWordWrap, qs(book_.title));
        picture(painter, page.pictureId, page.picture);
        painter.setFont(pageFont(16));
        painter.drawText(rectOf(page.pieces), Qt::AlignCenter, QStringLiteral("%1 pieces").arg(book_.pieces));
    }

    void paintStep(QPainter& painter, const PlacedStep& s) {
        const BookModel& model = book_.models[s.model];
        const BookStep& step = model.steps[s.step];
        // The width is in device units and grows with the resolution: at 1200 dpi it is 12 units,
        // a hundredth of an inch.
        painter.setPen(QPen(kPanelFrame, layout_.dpi / 100.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rectOf(s.panel));
        if (s.heading) {
            painter.setPen(kHeadingText);
            painter.setFont(pageFont(11, true));
            painter.drawText(rectOf(s.headingText), Qt::AlignLeft | Qt::AlignVCenter, qs(model.heading));
        }
        // Back to black after the frame and heading colours, for the step number and the part
        // counts.
        painter.setPen(Qt::black);
        painter.setFont(pageFont(30, true));
        painter.drawText(rectOf(s.number), Qt::AlignLeft | Qt::AlignTop, QString::number(step.number));
        paintPartsBox(painter, s, step);
        picture(painter, s.pictureId, s.picture);
    }

    void paintPartsBox(QPainter& painter, const PlacedStep& s, const BookStep& step) {
        if (step.parts.empty()) return;
        // The box is filled only as far as the counts reach: from x = 100 with counts ending at
        // 300 and 420 it is 320 wide. Only the counts are measured, so a picture reaching past
        // them would stick out of the box.
        int right = s.box.x, bottom = s.box.y;
        for (const BookRect& r : s.partCounts) {
            right = std::max(right, r.right());
            bottom = std::max(bottom, r.bottom());
        }
        // Filled before the pictures and counts, which would otherwise be covered.
        painter.fillRect(QRect(s.box.x, s.box.y, right - s.box.x, bottom - s.box.y), kPartsBox);
        painter.setFont(pageFont(8, true));
        for (size_t i = 0; i < step.parts.size(); ++i) {
            // The layout's lists run parallel to step.parts. A part whose picture has no width was
            // given no place, so its count is left out too.
            if (s.partPictures[i].width <= 0) continue;
            picture(painter, s.partPictureIds[i], s.partPictures[i]);
            painter.drawText(rectOf(s.partCounts[i]), Qt::AlignCenter, countText(step.parts[i].count));
        }
    }

    void paintMaterials(QPainter& painter, const BookPage& page) {
        painter.setFont(pageFont(14, true));
        painter.drawText(rectOf(page.title), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Parts"));
        for (const PlacedColour& c : page.colours) {
            const Rgba rgb = colorChannels(colours_, c.colour).primary;
            const QRect line = rectOf(c.text);
            const int side = line.height() * 3 / 5;
            const QRect swatch(line.x(), line.y() + (line.height() - side) / 2, side, side);
            painter.fillRect(swatch, QColor(rgb.r, rgb.g, rgb.b));
            painter.setPen(Qt::black);
            painter.drawRect(swatch);
            painter.setFont(pageFont(11, true));
            painter.drawText(line.adjusted(side * 3 / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             qs(colorName(colours_, c.colour)));
        }
        for (const PlacedMaterial& m : page.materials) {
            const BookPart& part = book_.materials[m.line];
            picture(painter, m.pictureId, m.picture);
            painter.setFont(pageFont(9, true));
            painter.drawText(rectOf(m.count), Qt::AlignCenter, countText(part.count));
            painter.setFont(pageFont(6.5));
            // drawText breaks at the newline, so the part number stands above its colour name.
            painter.drawText(rectOf(m.text), Qt::AlignHCenter | Qt::AlignTop,
                             qs(part.number) + '\n' + qs(colorName(colours_, part.colour)));
        }
    }

    const InstructionBook& book_;
    const BookLayout& layout_;
    const std::vector<QImage>& pictures_;
    const ColorTable& colours_;
};

// The pictures, drawn a batch at a time; false when the progress was cancelled.
bool drawPictures(const std::vector<BookPictureJob>& jobs, const BookLook& look, Progress& progress,
                  std::vector<QImage>& pictures) {
    progress.setText("Drawing the pictures ...");
    // One step more than there are batches: 100 jobs make 3 batches and a range of 4, so the bar
    // is not full while the pages are still to be painted.
    progress.setRange(0, static_cast<int>((jobs.size() + kPicturesPerBatch - 1) / kPicturesPerBatch) + 1);
    progress.setStep(1);
    progress.setPos(0);
    for (size_t first = 0; first < jobs.size(); first += kPicturesPerBatch) {
        const size_t last = std::min(jobs.size(), first + kPicturesPerBatch);
        const std::vector<BookPictureJob> batch(jobs.begin() + static_cast<std::ptrdiff_t>(first),
                                                jobs.begin() + static_cast<std::ptrdiff_t>(last));
        // Ids index this list, so it depends on getting one picture per job, in job order.
        for (const BookPicture& p : drawBookPictures(batch, look, defaultDrawingThreads()))
            pictures.push_back(imageOf(p));
        progress.stepOnce();
        // Cancelling is noticed between batches, so it takes effect once the current batch is
        // drawn.
        if (progress.cancelled()) return false;
    }
    return true;
}

PrintResult paintBook(QPdfWriter& writer, const InstructionBook& book, BookLayout& layout, const BookLook& look,
                      const ColorTable& colours, Progress& progress, QString& error) {
    const std::vector<BookPictureJob> jobs = planBookPictures(book, layout, kInstructionPictureDpi, look.view);
    std::vector<QImage> pictures;
    // The pictures are finished before the painter begins, so cancelling happens before any page
    // is painted.
    if (!drawPictures(jobs, look, progress, pictures)) return PrintResult::Cancelled;
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("The PDF could not be started.");
        return PrintResult::Failed;
    }
    // Pictures go into the PDF compressed without loss: JPEG would blur the edges and grey the
    // white around the parts.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    BookPainter pages(book, layout, pictures, colours);
    for (size_t n = 0; n < layout.pages.size(); ++n) {
        // The writer already stands on its first page when painting begins; calling newPage for it
        // too would leave a blank page in front.
        if (n > 0 && !writer.newPage()) {
            error = QStringLiteral("The PDF stopped at page %1.").arg(n + 1);
            return PrintResult::Failed;
        }
        pages.paint(painter, layout.pages[n]);
    }
    // Ending the painter can still fail after every page was painted, and that counts as a failed
    // PDF.
    if (!painter.end()) {
        error = QStringLiteral("The PDF could not be finished.");
        return PrintResult::Failed;
    }
    return PrintResult::Done;
}

}  // namespace

InstructionsResult writeBuildingInstructions(CVornCADDoc& doc, const PartIndex& index, const AppSettings& settings,
                                             const QString& path, const QPageLayout& layout, Progress& progress) {
    InstructionsResult result;
    // The main model is the first in the document, which must have at least one.
    ElementList& main = *doc.models().models().front();
    const InstructionBook book =
        makeInstructionBook(main, index, programLibrary(), settings.previewColor, titleWithoutExtension(doc));
    const BookLook look = BookLook::from(settings);
    bool cancelled = false;
    result.written = writePdfFile(
        path, layout,
        [&](QPdfWriter& writer, QString& error) {
            writer.setTitle(qs(book.title));
            // Laid out inside the callback because the page size and resolution come from the
            // writer, so all rectangles are in its units.
            BookLayout pages = layOutBook(book, PageArea{writer.width(), writer.height(), writer.resolution()});
            // Set before painting, so a cancelled or failed run also reports the planned number of
            // pages.
            result.pages = static_cast<int>(pages.pages.size());
            const PrintResult r = paintBook(writer, book, pages, look, main.colors.table(), progress, error);
            // Cancelling is carried out through this flag, apart from the written result and the
            // error text.
            cancelled = r == PrintResult::Cancelled;
            return r;
        },
        result.error);
    result.cancelled = cancelled;
    return result;
}

}  // namespace talvo
