/*
 * Turns a book's models, runs and materials into pages of rectangles; nothing is drawn here. One
 * panel shape is chosen per model from its busiest step, and those shapes have to be complete
 * before any step is placed, because placing looks them up by model index. The cover, the step
 * panels and the materials are then appended to one shared page list, so the order of these passes
 * is the order of the pages. Both flows keep a cursor on the last page of that list: a slot number
 * for panels, an x and y position for materials.
 */
#include "output/instruction_layout.h"

#include <algorithm>
#include <cmath>

namespace talvo {

// Rounds to the nearest unit: 15 mm at 300 dpi is 177.17, so 177.
int mmToDevice(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

namespace {

// The measures of a page in millimetres.
constexpr double kGapMm = 4, kPadMm = 2, kHeadingMm = 7, kNumberWidthMm = 18, kNumberHeightMm = 14;
constexpr double kCellMm = 15, kSmallestCellMm = 6;
constexpr double kCoverTitleMm = 22, kCoverPiecesMm = 14;
constexpr double kMaterialWidthMm = 30, kMaterialHeightMm = 34, kMaterialPictureMm = 22, kColourHeadingMm = 9;

struct Measures {
    int gap, pad, heading, numberWidth, numberHeight, cell, smallestCell;
    explicit Measures(int dpi)
        : gap(mmToDevice(kGapMm, dpi)),
          pad(mmToDevice(kPadMm, dpi)),
          heading(mmToDevice(kHeadingMm, dpi)),
          numberWidth(mmToDevice(kNumberWidthMm, dpi)),
          numberHeight(mmToDevice(kNumberHeightMm, dpi)),
          cell(mmToDevice(kCellMm, dpi)),
          smallestCell(mmToDevice(kSmallestCellMm, dpi)) {}
};

// The size of a panel of the span (its place: the page's top-left cell).
BookRect panelSize(PanelSpan span, const PageArea& page, const Measures& m) {
    // The gap comes off before halving, so two halves and the gap fit in the page; an odd
    // remainder leaves one unit unused at the far edge.
    const int halfWidth = (page.width - m.gap) / 2, halfHeight = (page.height - m.gap) / 2;
    switch (span) {
        case PanelSpan::Quarter:
            return {0, 0, halfWidth, halfHeight};
        case PanelSpan::Half:
            return {0, 0, page.width, halfHeight};
        default:
            return {0, 0, page.width, page.height};
    }
}

// The three pads are the one left of the number, the one between number and box, and the one right
// of the box; fillPanel places them the same way.
int boxWidthOf(const BookRect& panel, const Measures& m) { return panel.width - 3 * m.pad - m.numberWidth; }

// The rows of part pictures a panel has room for: two, or on a whole page as many as leave
// half of it to the picture.
int rowLimit(PanelSpan span, const BookRect& panel, int cell) {
    if (span != PanelSpan::Page) return 2;
    return std::max(1, panel.height / 2 / std::max(cell, 1));
}

PanelShape shapeWith(PanelSpan span, int columns, size_t parts, int cell) {
    // Division rounded up: 7 parts in 3 columns give (7 + 2) / 3 = 3 rows. A step without parts
    // still gets one row.
    const int rows =
        std::max<int>(1, static_cast<int>((parts + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns)));
    return PanelShape{span, columns, rows, cell};
}

}  // namespace

// Tries the spans from small to large and takes the first with enough cells. On a 2000 by 2800
// page at 300 dpi the cell is 177: a quarter holds 3 columns by 2 rows, 6 parts; a half 9 by 2,
// 18; a whole page 9 by 7, 63.
PanelShape panelShape(size_t mostParts, const PageArea& page) {
    const Measures m(page.dpi);
    for (PanelSpan span : {PanelSpan::Quarter, PanelSpan::Half, PanelSpan::Page}) {
        const BookRect panel = panelSize(span, page, m);
        const int columns = std::max(1, boxWidthOf(panel, m) / m.cell);
        if (static_cast<size_t>(columns * rowLimit(span, panel, m.cell)) >= mostParts)
            return shapeWith(span, columns, mostParts, m.cell);
    }
    // A step of very many parts: a whole page with smaller pictures of them.
    const BookRect panel = panelSize(PanelSpan::Page, page, m);
    int cell = m.cell;
    // Columns and rows both depend on the cell size, so capacity is worked out anew for each size
    // tried. With 64 parts on that 2000 by 2800 page, 176 still gives 9 by 7, while 175 gives 9 by
    // 8 and ends the search.
    auto holds = [&](int c) {
        return static_cast<size_t>(std::max(1, boxWidthOf(panel, m) / c) * rowLimit(PanelSpan::Page, panel, c)) >=
               mostParts;
    };
    while (cell > m.smallestCell && !holds(cell)) --cell;
    PanelShape shape = shapeWith(PanelSpan::Page, std::max(1, boxWidthOf(panel, m) / cell), mostParts, cell);
    // At the smallest cell the parts may still need more rows than the limit; the cut keeps the
    // box from eating into the picture's half, and fillPanel gives the parts left over empty
    // rectangles.
    shape.boxRows = std::min(shape.boxRows, rowLimit(PanelSpan::Page, panel, cell));
    return shape;
}

namespace {

// Places the panels of the steps on pages, in reading order.
class StepFlow {
public:
    StepFlow(const InstructionBook& book, const PageArea& page, BookLayout& out)
        : book_(book), page_(page), m_(page.dpi), out_(out) {}

    void run() {
        for (size_t r = 0; r < book_.runs.size(); ++r) {
            const BookRun& run = book_.runs[r];
            // Only a run that begins a model starts a row; a model taken up again continues in the
            // next free slot.
            if (run.firstStep == 0) startRow();
            for (size_t s = run.firstStep; s < run.endStep; ++s) place(r, run.model, s, s == run.firstStep);
        }
    }

private:
    static constexpr int kSlots = 4;  // two columns, two rows

    // Rounds slot_ up to an even number. From 3 it becomes 4, which is kSlots, so the next
    // makeRoom opens a page.
    void startRow() {
        if (slot_ % 2 != 0) ++slot_;
    }

    // Moves to the first slot that takes a panel of the span, on a new page when needed.
    void makeRoom(PanelSpan span) {
        if (span == PanelSpan::Half) startRow();
        if (span == PanelSpan::Page && slot_ > 0) slot_ = kSlots;
        // page_open_ is needed for the first panel: slot_ is 0 then, but the last page in the list
        // is still the cover.
        if (!page_open_ || slot_ >= kSlots) {
            out_.pages.push_back(BookPage{});
            slot_ = 0;
            page_open_ = true;
        }
    }

    // Slots count left to right, then down: slot 2 is the left of the lower row. Call it after
    // makeRoom, which brings slot_ below kSlots.
    BookRect slotRect(PanelSpan span) const {
        BookRect r = panelSize(span, page_, m_);
        const int halfWidth = (page_.width - m_.gap) / 2, halfHeight = (page_.height - m_.gap) / 2;
        r.x = slot_ % 2 == 0 ? 0 : halfWidth + m_.gap;
        r.y = slot_ / 2 == 0 ? 0 : halfHeight + m_.gap;
        return r;
    }

    void place(size_t run, size_t model, size_t step, bool heading) {
        const PanelShape& shape = out_.shapes[model];
        makeRoom(shape.span);
        PlacedStep p;
        p.run = run;
        p.model = model;
        p.step = step;
        p.heading = heading || out_.pages.back().steps.empty() || out_.pages.back().steps.back().run != run;
        p.panel = slotRect(shape.span);
        fillPanel(p, shape, book_.models[model].steps[step].parts.size());
        out_.pages.back().steps.push_back(std::move(p));
        slot_ += shape.span == PanelSpan::Quarter ? 1 : shape.span == PanelSpan::Half ? 2 : kSlots;
    }

    // Box height comes from the model's shape, not from this step's part count, so the picture
    // below has the same size in every step of the model.
    void fillPanel(PlacedStep& p, const PanelShape& shape, size_t parts) const {
        const BookRect& panel = p.panel;
        const int top = panel.y + m_.pad + m_.heading;
        p.headingText = {panel.x + m_.pad, panel.y + m_.pad, panel.width - 2 * m_.pad, m_.heading};
        p.number = {panel.x + m_.pad, top, m_.numberWidth, m_.numberHeight};
        const int boxHeight = std::max(m_.numberHeight, shape.boxRows * shape.cell);
        p.box = {p.number.right() + m_.pad, top, boxWidthOf(panel, m_), boxHeight};
        const int pictureTop = top + boxHeight + m_.pad;
        p.picture = {panel.x + m_.pad, pictureTop, panel.width - 2 * m_.pad, panel.bottom() - m_.pad - pictureTop};
        const int pictureHeight = shape.cell * 3 / 4;
        for (size_t i = 0; i < parts; ++i) {
            const int column = static_cast<int>(i) % shape.boxColumns, row = static_cast<int>(i) / shape.boxColumns;
            const bool room = row < shape.boxRows;
            const int x = p.box.x + column * shape.cell, y = p.box.y + row * shape.cell;
            // Parts without room still get an entry, so index i stays the same part in both lists
            // and in the step.
            p.partPictures.push_back(room ? BookRect{x, y, shape.cell, pictureHeight} : BookRect{});
            p.partCounts.push_back(room ? BookRect{x, y + pictureHeight, shape.cell, shape.cell - pictureHeight}
                                        : BookRect{});
        }
    }

    const InstructionBook& book_;
    const PageArea& page_;
    Measures m_;
    BookLayout& out_;
    int slot_ = 0;
    bool page_open_ = false;
};

// Places the bill of materials: a heading for each colour, then its parts in rows.
class MaterialFlow {
public:
    MaterialFlow(const InstructionBook& book, const PageArea& page, BookLayout& out)
        : book_(book),
          page_(page),
          out_(out),
          width_(mmToDevice(kMaterialWidthMm, page.dpi)),
          height_(mmToDevice(kMaterialHeightMm, page.dpi)),
          picture_(mmToDevice(kMaterialPictureMm, page.dpi)),
          heading_(mmToDevice(kColourHeadingMm, page.dpi)) {}

    void run() {
        const auto& lines = book_.materials;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Relies on the materials being sorted by colour; a colour that came back later would
            // get a second heading.
            if (i == 0 || lines[i].colour != lines[i - 1].colour) colourHeading(lines[i].colour);
            material(i);
        }
    }

private:
    void newPage() {
        BookPage p;
        p.kind = BookPageKind::Materials;
        p.title = {0, 0, page_.width, heading_};
        out_.pages.push_back(std::move(p));
        x_ = 0;
        // The title band and half its height again as space below it.
        y_ = heading_ * 3 / 2;
    }

    void colourHeading(int32_t colour) {
        if (out_.pages.empty() || out_.pages.back().kind != BookPageKind::Materials) newPage();
        if (x_ > 0) nextRow();
        // Asks for room for the heading and one row of parts, so a heading is not left alone at
        // the foot of a page. The unfinished row has to be closed first, or y_ would still point
        // at it.
        if (y_ + heading_ + height_ > page_.height) newPage();
        out_.pages.back().colours.push_back(PlacedColour{colour, {0, y_, page_.width, heading_}});
        y_ += heading_;
        colour_ = colour;
    }

    void nextRow() {
        x_ = 0;
        y_ += height_;
    }

    void material(size_t line) {
        if (x_ + width_ > page_.width) nextRow();
        // A colour that runs on to a new page has its heading repeated there, taken from colour_.
        if (y_ + height_ > page_.height) {
            newPage();
            out_.pages.back().colours.push_back(PlacedColour{colour_, {0, y_, page_.width, heading_}});
            y_ += heading_;
        }
        const int text = (height_ - picture_) / 2;
        PlacedMaterial p;
        p.line = line;
        p.picture = {x_, y_, width_, picture_};
        p.count = {x_, y_ + picture_, width_, text};
        // Takes what the halving left over, so the three bands add up to height_ exactly.
        p.text = {x_, y_ + picture_ + text, width_, height_ - picture_ - text};
        out_.pages.back().materials.push_back(p);
        x_ += width_;
    }

    const InstructionBook& book_;
    const PageArea& page_;
    BookLayout& out_;
    int width_, height_, picture_, heading_;
    int x_ = 0, y_ = 0;
    int32_t colour_ = 0;
};

BookPage coverPage(const PageArea& page) {
    BookPage cover;
    cover.kind = BookPageKind::Cover;
    const int title = mmToDevice(kCoverTitleMm, page.dpi), pieces = mmToDevice(kCoverPiecesMm, page.dpi);
    cover.title = {0, 0, page.width, title};
    // The picture gets all the height between the title band and the pieces band.
    cover.picture = {0, title, page.width, page.height - title - pieces};
    cover.pieces = {0, page.height - pieces, page.width, pieces};
    return cover;
}

}  // namespace

BookLayout layOutBook(const InstructionBook& book, const PageArea& page) {
    BookLayout out;
    out.dpi = page.dpi;
    for (const BookModel& model : book.models) {
        size_t most = 0;
        for (const BookStep& s : model.steps) most = std::max(most, s.parts.size());
        out.shapes.push_back(panelShape(most, page));
    }
    out.pages.push_back(coverPage(page));
    StepFlow(book, page, out).run();
    MaterialFlow(book, page, out).run();
    return out;
}

}  // namespace talvo
