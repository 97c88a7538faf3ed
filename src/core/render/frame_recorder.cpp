/*
 * Keeps the drawing calls of one walk as a flat list of entries, with the rows they can touch and
 * a rough work figure, and plays them back into renderers that own a range of rows. begin() comes
 * before the walk's calls; after them prepare() makes the prepared forms, bandEdges() cuts the
 * frame by summed work and replay() draws a band. Entries refer to points, definitions and colour
 * tables by index, while models, tables and levels are held by address and must stay put until the
 * last replay. BandBalance carries timings over to later frames as row factors for bandEdges().
 */
#include "render/frame_recorder.h"

#include <algorithm>
#include <cmath>

#include "geometry/bounds.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "render/band_scheduler.h"
#include "render/element_drawing.h"
#include "render/prepared_definition.h"
#include "render/renderer.h"

namespace talvo {

namespace {

// Every primitive lands within one pixel of its points' x·sx + ox and y·sy + oy; rows are
// widened by two for that, as the part tests widen boxes.
constexpr double kRowMargin = 2;

// The rows [top, bottom) of the frame that pixel rows from y0 to y1 can touch; every row when
// they are not numbers.
void rowsBetween(double y0, double y1, int height, int& top, int& bottom) {
    if (std::isnan(y0) || std::isnan(y1)) {
        top = 0;
        bottom = height;
        return;
    }
    // An empty range 0, 0 marks what misses the frame: replay() and bandEdges() both pass over it.
    if (!(y0 - kRowMargin < height && y1 + kRowMargin >= 0)) {
        top = bottom = 0;
        return;
    }
    // The comparisons come before the casts, so huge or infinite values are not converted to int.
    // In a frame of 100 rows, y0 = 10.4 and y1 = 12.6 give floor(8.4) = 8 and ceil(14.6) + 1 = 16.
    // The bottom can come out as height + 1, which bandEdges() clamps.
    top = y0 - kRowMargin <= 0 ? 0 : static_cast<int>(std::floor(y0 - kRowMargin));
    bottom = y1 + kRowMargin >= height ? height : static_cast<int>(std::ceil(y1 + kRowMargin)) + 1;
}

// What setting up a primitive costs, in pixels filled: the measure of work bands are shared
// out by (a definition counts its primitives and half the area of its box, a face half that of
// its rectangle, a line its length).
constexpr float kPrimitiveWork = 20;

// The width times the height of the rectangle around pixel points; 0 when they are not numbers
// or reach far outside any frame.
float rectangleArea(double x0, double x1, double y0, double y1) {
    // A NaN fails the first test and an infinite area the second, so both count as 0 and cannot
    // spoil the sums in bandEdges().
    const double area = (x1 - x0) * (y1 - y0);
    return area > 0 && area < 1e8 ? static_cast<float>(area) : 0;
}

}  // namespace

void FrameRecorder::begin(int bandRows, int height) {
    // definition() compares box heights with twice this value, so it is kept at 1 or more.
    bandRows_ = std::max(1, bandRows);
    height_ = height;
    entries_.clear();
    tables_.clear();
    points_.clear();
    definitions_.clear();
    // References handed out by keepLevel() end here, together with the definitions that point to
    // them.
    levels_.clear();
    prepared_.clear();
    unprepared_.clear();
}

// Appends the entry and its points, and derives rows and work from their projected extent. The
// reference returned holds until the next entry is added, as entries_ may then move.
FrameRecorder::Entry& FrameRecorder::add(const Renderer& r, Kind kind, int32_t colour, int32_t id, const Vec3* points,
                                         int n) {
    Entry& e = entries_.emplace_back();
    e.kind = kind;
    e.colour = colour;
    e.id = id;
    e.table = tableOf(r);
    e.index = static_cast<uint32_t>(points_.size());
    const Projection& p = r.projection();
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (int k = 0; k < n; ++k) {
        points_.push_back(points[k]);
        const double x = points[k].x * p.sx + p.ox, y = points[k].y * p.sy + p.oy;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        // std::min and std::max drop a NaN given as second argument, so it is set by hand; once in
        // y0 and y1 it stays through the later points, and rowsBetween() then answers with the
        // whole frame.
        if (std::isnan(y)) y0 = y1 = NAN;
    }
    rowsBetween(y0, y1, r.height(), e.top, e.bottom);
    e.work = kPrimitiveWork + (kind == Kind::Line || kind == Kind::OptionalLine || kind == Kind::BoxEdges
                                   ? static_cast<float>(std::min(1e4, std::max(x1 - x0, y1 - y0)))
                                   : 0.5f * rectangleArea(x0, x1, y0, y1));
    return e;
}

size_t FrameRecorder::bytesHeld() const {
    return entries_.capacity() * sizeof(Entry) + points_.capacity() * sizeof(Vec3) +
           definitions_.capacity() * sizeof(Definition) + tables_.capacity() * sizeof(const ColorTable*);
}

uint32_t FrameRecorder::tableOf(const Renderer& r) {
    const ColorTable* t = &r.colourTable();
    // The table added last is tried before the search through the others. Tables are told apart by
    // address, not by content.
    if (tables_.empty() || tables_.back() != t) {
        const auto known = std::find(tables_.begin(), tables_.end(), t);
        if (known == tables_.end()) tables_.push_back(t);
        else return static_cast<uint32_t>(known - tables_.begin());
    }
    return static_cast<uint32_t>(tables_.size() - 1);
}

// The range is the full height so that replay() hands the operation to every band, in its place
// among the primitives. The work stays 0, so it does not move the band edges.
FrameRecorder::Entry& FrameRecorder::addWholeFrame(const Renderer& r, Kind kind, uint32_t slot) {
    Entry& e = entries_.emplace_back();
    e.kind = kind;
    e.index = slot;
    e.table = tableOf(r);
    e.top = 0;
    e.bottom = r.height();
    return e;
}

void FrameRecorder::line(const Renderer& r, int32_t colour, const Vec3& a, const Vec3& b, int32_t id) {
    const Vec3 points[2] = {a, b};
    add(r, Kind::Line, colour, id, points, 2);
}

void FrameRecorder::triangle(const Renderer& r, int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, int32_t id,
                             bool cull, bool expectedCw) {
    const Vec3 points[3] = {a, b, c};
    Entry& e = add(r, Kind::Triangle, colour, id, points, 3);
    e.cull = cull;
    e.expectedCw = expectedCw;
}

void FrameRecorder::quad(const Renderer& r, int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                         int32_t id, bool cull, bool expectedCw) {
    const Vec3 points[4] = {a, b, c, d};
    Entry& e = add(r, Kind::Quad, colour, id, points, 4);
    e.cull = cull;
    e.expectedCw = expectedCw;
}

void FrameRecorder::optionalLine(const Renderer& r, int32_t colour, const Vec3& p0, const Vec3& p1, const Vec3& c0,
                                 const Vec3& c1, int32_t id) {
    // All four points enter the row range, the last two as well, so it can be taller than the line
    // from p0 to p1.
    const Vec3 points[4] = {p0, p1, c0, c1};
    add(r, Kind::OptionalLine, colour, id, points, 4);
}

void FrameRecorder::boxEdges(const Renderer& r, int32_t colour, const Vec3 (&corners)[8], int32_t id) {
    Entry& e = add(r, Kind::BoxEdges, colour, id, corners, 8);
    // With an extent of 90, add() gave 20 + 90 = 110; this makes it 240 + 4 · 90 = 600.
    e.work = kPrimitiveWork * 12 + 4 * (e.work - kPrimitiveWork);  // twelve lines, each about a third of the extent
}

void FrameRecorder::clearFrame(const Renderer& r) { addWholeFrame(r, Kind::Clear, 0); }

void FrameRecorder::storeSlot(const Renderer& r, int n) { addWholeFrame(r, Kind::Store, static_cast<uint32_t>(n)); }

void FrameRecorder::retrieveSlot(const Renderer& r, int n) {
    addWholeFrame(r, Kind::Retrieve, static_cast<uint32_t>(n));
}

// levels_ is a deque because adding at its end leaves earlier elements where they are; in a vector
// the addresses kept in definitions_ and in the walk's contexts would go stale.
const DrawLevel& FrameRecorder::keepLevel(const DrawLevel& level) { return levels_.emplace_back(level); }

bool FrameRecorder::definition(const Renderer& r, const ElementList& def, const ElementList& model,
                               const DrawContext& parent, const DrawContext& child, int32_t id, bool translated) {
    // Without a box to rely on the rows cannot be known, so the walk goes on into the elements,
    // which are then recorded with rows of their own.
    if (!hasTrustedBox(model)) return false;
    const PlacedBox box = placeBox(r, model, child);
    // True without an entry: there is nothing to draw, and the walk must not go into the elements
    // either.
    if (!box.valid || (box.place == BoxPlace::Outside && child.skipOffscreenParts)) return true;
    // With bands of 50 rows, a model over 101 rows that places parts is refused, while one without
    // parts is kept whole at any height.
    int top = 0, bottom = 0;
    rowsBetween(box.minY, box.maxY, r.height(), top, bottom);
    // A model across more than two bands that places others, such as a sub-model, is walked into.
    if (bottom - top > 2 * bandRows_ && !geometryOf(model).parts.empty()) return false;
    // Comes after the last refusal, so that a model the walk goes into is not prepared whole for
    // nothing.
    prepareBelow(model);
    Entry& e = entries_.emplace_back();
    e.kind = Kind::Definition;
    e.id = id;
    e.translated = translated;
    e.table = tableOf(r);
    e.top = top;
    e.bottom = bottom;
    // Half the box's area alone; bandEdges() adds the cost of the model's primitives.
    e.work = 0.5f * rectangleArea(box.minX, box.maxX, box.minY, box.maxY);
    e.index = static_cast<uint32_t>(definitions_.size());
    // The index above was taken before this push, so it names the new place. The child context is
    // copied, but its enclosing chain is still reached by pointer.
    definitions_.push_back({&def, &model, child, parent.enclosing, parent.cull, parent.inverted});
    return true;
}

void FrameRecorder::prepareBelow(const ElementList& model) {
    // A model is handled once in a recording. This also ends the recursion if a definition leads
    // back to itself, and keeps a model from being listed twice in unprepared_.
    if (!prepared_.insert(&model).second) return;
    // Called for the box it works out, not for its result, so that this happens during the walk
    // and not while bands are drawing.
    model.composedBounds();
    if (!model.drawCache()) unprepared_.push_back(&model);
    for (const ModelElement* part : geometryOf(model).parts) {
        const ElementList* def = part->definition;
        if (!def) continue;
        prepareBelow(*def);
        // Both stud replacements are prepared, whichever of them the drawing will pick.
        for (const ElementList* replacement : {def->studLine, def->studSimple})
            if (def->isStud && replacement) prepareBelow(*replacement);
    }
}

void FrameRecorder::prepare(int threads) {
    // One task for each listed model. The list is emptied afterwards, so a second call has nothing
    // left to make.
    BandScheduler::shared().run(threads, static_cast<int>(unprepared_.size()),
                                [this](int k, int) { preparedDefinition(*unprepared_[static_cast<size_t>(k)]); });
    unprepared_.clear();
}

const std::vector<float>& BandBalance::factors(int height) {
    const auto rows = static_cast<size_t>(std::max(height, 0));
    // A change of height drops all that was learnt, since the old rows no longer match the new
    // ones.
    if (factors_.size() != rows) factors_.assign(rows, 1.0f);
    return factors_;
}

void BandBalance::learn(const std::vector<int>& edges, const std::vector<double>& work,
                        const std::vector<double>& seconds) {
    const size_t bands = std::min(work.size(), seconds.size());
    // Timings of another frame size are ignored. The size test comes first, so back() is not asked
    // of an empty list.
    if (edges.size() != bands + 1 || edges.back() != static_cast<int>(factors_.size())) return;
    double allWork = 0, allSeconds = 0;
    for (size_t b = 0; b < bands; ++b) {
        allWork += work[b];
        allSeconds += seconds[b];
    }
    if (!(allWork > 0 && allSeconds > 0)) return;
    // Each band's time per unit of estimate against the frame's, taken half way (one slow
    // frame, a thread set aside for a moment, moves the rows only a little), within limits.
    constexpr double kLowest = 1.0 / 16, kHighest = 16;
    const int height = edges.back();
    for (size_t b = 0; b < bands; ++b) {
        if (!(work[b] > 0)) continue;
        // Two bands with work 100 each that took 3 s and 1 s: the frame's rate is 4 / 200 = 0.02,
        // the ratios are 1.5 and 0.5, the steps 1.25 and 0.75. The clamp keeps a single step
        // between 0.625 and 2.5.
        const double ratio = std::clamp((seconds[b] / work[b]) / (allSeconds / allWork), 0.25, 4.0);
        const double step = 1 + 0.5 * (ratio - 1);
        for (int y = std::max(edges[b], 0); y < std::min(edges[b + 1], height); ++y) {
            float& f = factors_[static_cast<size_t>(y)];
            f = static_cast<float>(std::clamp(f * step, kLowest, kHighest));
        }
    }
    // Only the factors against each other count; kept about 1 on the whole.
    double sum = 0;
    for (const float f : factors_) sum += f;
    // With 100 rows at 2 and 300 at 1 the mean is 1.25, and they become 1.6 and 0.8.
    const double mean = sum / static_cast<double>(factors_.size());
    if (mean > 0)
        for (float& f : factors_) f = static_cast<float>(std::clamp(f / mean, kLowest, kHighest));
}

std::vector<int> FrameRecorder::bandEdges(int bands, int minRows, const std::vector<float>* factors,
                                          std::vector<double>* work) const {
    // The work of each row: an entry's work shared evenly over its rows, with a definition's
    // primitives counted in (rows are kept as steps first, then summed).
    std::vector<double> rowWork(static_cast<size_t>(height_) + 1, 0.0);
    for (const Entry& e : entries_) {
        const int top = std::clamp(e.top, 0, height_), bottom = std::clamp(e.bottom, 0, height_);
        if (bottom <= top) continue;
        double entryWork = e.work;
        if (e.kind == Kind::Definition)
            entryWork += kPrimitiveWork * static_cast<double>(primitiveCount(*definitions_[e.index].model));
        const double perRow = entryWork / (bottom - top);
        // Work 30 over rows [2, 5) adds 10 at row 2 and takes it off at row 5; the running sum
        // then gives 10 in rows 2, 3 and 4. The slot past the last row takes the step down of
        // entries that reach the frame's end.
        rowWork[static_cast<size_t>(top)] += perRow;
        rowWork[static_cast<size_t>(bottom)] -= perRow;
    }
    double total = 0, running = 0;
    for (double& w : rowWork) w = running += w;
    // Factors for another height are left unused rather than applied to the wrong rows.
    const bool scaled = factors && factors->size() == static_cast<size_t>(height_);
    for (int y = 0; y < height_; ++y) {
        if (scaled) rowWork[static_cast<size_t>(y)] *= (*factors)[static_cast<size_t>(y)];
        total += rowWork[static_cast<size_t>(y)];
    }
    // Each band ends where the work so far comes nearest its share.
    std::vector<int> edges{0};
    // done and y run on from band to band, as the goals are shares of the whole and not of what is
    // left.
    double done = 0;
    int y = 0;
    for (int b = 1; b < bands; ++b) {
        const double goal = total * b / bands;
        // At 100 rows, 4 bands and minRows 10, the first edge lies between 10 and 70, leaving 10
        // rows for each band after it.
        const int lowest = edges.back() + minRows;
        const int highest = std::max(lowest, height_ - (bands - b) * minRows);
        // A row is taken while its middle is within the goal. With rows of 10 and a goal of 24 it
        // stops at two rows, as 20 + 5 is past 24 and 20 is nearer than 30.
        while (y < highest && (y < lowest || done + 0.5 * rowWork[static_cast<size_t>(y)] <= goal))
            done += rowWork[static_cast<size_t>(y++)];
        edges.push_back(std::min(y, height_));
    }
    edges.push_back(height_);
    if (work) {
        // Summed from the scaled rows, because learn() multiplies its step onto factors that are
        // already in the estimate.
        work->assign(static_cast<size_t>(bands), 0.0);
        for (int b = 0; b < bands; ++b)
            for (int r = edges[static_cast<size_t>(b)]; r < edges[static_cast<size_t>(b) + 1]; ++r)
                (*work)[static_cast<size_t>(b)] += rowWork[static_cast<size_t>(r)];
    }
    return edges;
}

void FrameRecorder::replay(Renderer& band) const {
    const int top = band.bandTop(), bottom = band.bandBottom();
    for (const Entry& e : entries_) {
        // Both ranges are half open: an entry with rows [8, 16) is passed over by a band that
        // starts at row 16.
        if (e.bottom <= top || e.top >= bottom) continue;
        band.setColourTable(*tables_[e.table]);
        const Vec3* p = points_.data() + e.index;
        switch (e.kind) {
            case Kind::Line: band.drawLine(e.colour, p[0], p[1], e.id); break;
            case Kind::Triangle: band.drawTriangle(e.colour, p[0], p[1], p[2], e.id, e.cull, e.expectedCw); break;
            case Kind::Quad: band.drawQuad(e.colour, p[0], p[1], p[2], p[3], e.id, e.cull, e.expectedCw); break;
            case Kind::OptionalLine: band.drawOptionalLine(e.colour, p[0], p[1], p[2], p[3], e.id); break;
            case Kind::BoxEdges: {
                Vec3 corners[8];
                std::copy(p, p + 8, corners);
                band.drawBoxEdges(e.colour, corners, e.id);
                break;
            }
            case Kind::Clear: band.clearFrame(); break;
            case Kind::Store: band.storeSlot(static_cast<int>(e.index)); break;
            case Kind::Retrieve: band.retrieveSlot(static_cast<int>(e.index)); break;
            case Kind::Definition: {
                const Definition& d = definitions_[e.index];
                // The parent context is rebuilt from the three fields definition() saved; its
                // other fields keep their defaults.
                DrawContext parent;
                parent.enclosing = d.enclosing;
                parent.cull = d.cull;
                parent.inverted = d.inverted;
                // A copy, so that drawing one band cannot change the recorded context that other
                // bands start from.
                DrawContext child = d.child;
                drawReferencedModel(band, *d.def, parent, child, e.id, e.translated);
                break;
            }
        }
    }
}

}  // namespace talvo
