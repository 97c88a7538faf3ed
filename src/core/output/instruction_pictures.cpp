/*
 * Works in two passes over a laid-out book. planBookPictures walks the pages, turns each place for
 * a picture into a job at pixel size and writes the job's index into the layout. drawBookPictures
 * then shares the jobs among threads and returns the pictures at the same indices, so the job list
 * must keep its order between the two calls. A step job carries a scale that the steps of its
 * model share, while a whole model or part is fitted to its own picture.
 */
#include "output/instruction_pictures.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "app/settings.h"
#include "geometry/bounds.h"
#include "geometry/element_list.h"
#include "output/instruction_book.h"
#include "output/instruction_layout.h"
#include "render/model_drawing.h"
#include "render/model_preview.h"
#include "render/renderer.h"

namespace talvo {

namespace {

constexpr int kOversampling = 2;  // pictures are drawn this many times larger
// Pure white as a direct colour: colour 15 of the table may be a library's off-white.
constexpr int32_t kWhite = 0x2FFFFFF;
constexpr int kFadeKind = 4;  // Renderer::dim: three fifths of the way to white

// The mean of the block of the image that pixel (x, y) of the scaled-down picture covers, as
// red, green and blue (the image holds blue, green, red).
void blockMean(const DibImage& image, int x, int y, uint8_t* to) {
    // The half block added before the division rounds to the nearest value: four samples of 10,
    // 10, 11 and 11 sum to 42, and (42 + 2) / 4 gives 11. The index 2 - c swaps the image's
    // blue-first order to red-first.
    constexpr int kBlock = kOversampling * kOversampling;
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < kOversampling; ++dy) {
        const uint8_t* from = image.row(y * kOversampling + dy) + 3 * x * kOversampling;
        for (int dx = 0; dx < kOversampling; ++dx, from += 3)
            for (int c = 0; c < 3; ++c) sum[c] += from[c];
    }
    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>((sum[2 - c] + kBlock / 2) / kBlock);
}

// The picture drawn, scaled down by kOversampling: each pixel the mean of its block.
BookPicture scaledDown(const DibImage& image, int width, int height) {
    BookPicture out;
    // An image smaller than the blocks need gives an empty picture, since blockMean reads the rows
    // without checking bounds.
    if (image.width() < width * kOversampling || image.height() < height * kOversampling) return out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* to = out.rgb.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, to += 3) blockMean(image, x, y, to);
    return out;
}

// The finished model centred in the picture at the scale, under the matrix.
Projection stepProjection(const ElementList& model, const Mat3& matrix, double scale, int width, int height) {
    // Only the scale and the offsets of the fitted projection are replaced. The offsets put the
    // middle of the box on the middle of the picture: with width 400, a box from -50 to 150 and
    // scale 2, the x offset is 200 - 100 = 100, and the box's middle at 50 lands on 50 * 2 + 100 =
    // 200.
    const ViewBox box = modelViewBox(model, matrix);
    Projection p = viewModeProjection(box.lo, box.hi, width, height);
    p.sx = p.sy = scale;
    p.setOffsets(width * 0.5 - (box.lo.x + box.hi.x) * 0.5 * scale, height * 0.5 - (box.lo.y + box.hi.y) * 0.5 * scale);
    return p;
}

// Draws in two passes with the fade between them, so that only the earlier steps are dimmed and
// the step's own parts keep their colours. Step 1 has nothing before it and skips both the first
// pass and the fade.
void drawStep(Renderer& r, const BookPictureJob& job, const BookLook& look, int width, int height) {
    ElementList& model = const_cast<ElementList&>(*job.model);  // drawing only reads it
    const Mat3 matrix = viewMatrixAtStep(model, look.view, job.step);
    const bool fade = look.fade && job.step > 1;
    r.enableIds(fade);
    if (!r.beginFrame(width, height, look.shading)) return;
    // The job's scale is for the finished picture, so it grows by kOversampling along with the
    // width and height passed in.
    r.setProjection(stepProjection(model, matrix, job.scale * kOversampling, width, height));
    // A named local, so that it lives through both passes below.
    const PartsAsBoxes boxes(r, primitiveCount(model) > look.primitiveBudget);
    const DrawContext top = topContext(model, matrix, job.colour);
    ModelDrawOptions o;
    o.enableBfc = look.enableBfc;
    o.firstStep = 1;
    o.lastStep = job.step - 1;
    if (job.step > 1) drawModel(r, model, top, o);
    if (fade) r.dim(kFadeKind);
    o.firstStep = job.step;
    o.lastStep = job.step;
    drawModel(r, model, top, o);
}

void drawWhole(Renderer& r, const BookPictureJob& job, const BookLook& look, int width, int height) {
    PreviewLook preview;
    preview.background = kWhite;
    preview.shading = look.shading;
    preview.enableBfc = look.enableBfc;
    preview.colour = job.colour;
    preview.primitiveBudget = look.primitiveBudget;
    drawFittedModel(r, *job.model, look.view, modelViewBox(*job.model, look.view), width, height, preview);
}

// Gives an empty picture for a job without a model or size and for a frame the renderer could not
// make. One renderer serves many jobs in turn, so the background and line settings are set again
// for each.
BookPicture drawOne(Renderer& r, const BookPictureJob& job, const BookLook& look) {
    if (!job.model || job.width < 1 || job.height < 1) return {};
    const int width = job.width * kOversampling, height = job.height * kOversampling;
    r.setBackgroundColour(kWhite);
    r.setWireframe(false);
    r.setOutline(false);
    r.setVisibleEdges(true);
    if (job.kind == BookPictureKind::Step)
        drawStep(r, job, look, width, height);
    else
        drawWhole(r, job, look, width, height);
    // drawStep returns early when beginFrame fails; this check turns that into an empty picture.
    if (!r.frameValid()) return {};
    return scaledDown(r.image(), job.width, job.height);
}

}  // namespace

BookLook BookLook::from(const AppSettings& s) {
    BookLook look;
    look.view = s.orientation(6);
    look.fade = s.instructionsFade != 0;
    look.shading = s.shading != 0;
    look.enableBfc = s.enableBFC != 0;
    // A negative budget in the settings counts as 0.
    look.primitiveBudget = std::max(s.primitiveBudget, 0);
    return look;
}

// Takes the smallest fit over the steps' views, so the model keeps one size from step to step:
// fits of 3.0, 2.5 and 2.8 give 2.5. A model that reports no steps is still measured once.
double stepScale(const ElementList& model, const Mat3& view, int width, int height) {
    double scale = 0;
    const int steps = std::max(model.stepCount(), 1);
    Mat3 last;
    for (int s = 1; s <= steps; ++s) {
        const Mat3 matrix = viewMatrixAtStep(model, view, s);
        // Measuring the model's box is repeated only when the view differs from the step before.
        // Step 1 is always measured, as last holds no view yet.
        if (s > 1 && matrix == last) continue;
        last = matrix;
        const ViewBox box = modelViewBox(model, matrix);
        const double fit = viewModeProjection(box.lo, box.hi, width, height).sx;
        scale = s == 1 ? fit : std::min(scale, fit);
    }
    return scale;
}

std::vector<BookPicture> drawBookPictures(const std::vector<BookPictureJob>& jobs, const BookLook& look, int threads) {
    std::vector<BookPicture> pictures(jobs.size());
    // Each fetch of next hands an index to one thread only, so the threads write to different
    // elements of pictures without a lock. The vector has its full size from the start and never
    // moves.
    std::atomic<size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto work = [&] {
        Renderer r;
        try {
            for (size_t i = next++; i < jobs.size(); i = next++) pictures[i] = drawOne(r, jobs[i], look);
        } catch (...) {
            // The first exception is kept and later ones are dropped. Moving next to the end stops
            // the other threads from taking new jobs; those already begun are finished.
            std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = jobs.size();
        }
    };
    // The calling thread is one of the count, so 4 threads means 3 started here. There are never
    // more than jobs: 8 threads for 3 jobs become 3.
    const size_t count =
        std::clamp<size_t>(static_cast<size_t>(std::max(threads, 1)), 1, std::max<size_t>(jobs.size(), 1));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < count; ++t) pool.emplace_back(work);
    work();
    // All threads must be joined before the function returns or throws, because work refers to its
    // local variables.
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    return pictures;
}

namespace {

// Collects the jobs page by page. Jobs are only appended, so an index handed out as a picture id
// stays right until take() moves the list out, which is done once after the last page.
class PicturePlanner {
public:
    PicturePlanner(const InstructionBook& book, int pageDpi, int pictureDpi, const Mat3& view)
        : book_(book), pageDpi_(pageDpi), pictureDpi_(pictureDpi), view_(view), scales_(book.models.size(), -1) {}

    void plan(BookPage& page) {
        if (page.kind == BookPageKind::Cover)
            page.pictureId = whole(book_.mainModel().model, book_.mainModel().colour, page.picture);
        for (PlacedStep& s : page.steps) planStep(s);
        for (PlacedMaterial& m : page.materials) {
            const BookPart& part = book_.materials[m.line];
            m.pictureId = whole(part.definition, part.colour, m.picture);
        }
    }

    std::vector<BookPictureJob> take() { return std::move(jobs_); }

private:
    // Converts from page to picture resolution, rounding down but never below 1: 100 at a page dpi
    // of 96 and a picture dpi of 300 gives 312. The product is taken in 64 bits so that it cannot
    // overflow an int.
    int pixels(int device) const { return std::max(1, static_cast<int>(int64_t{device} * pictureDpi_ / pageDpi_)); }

    void planStep(PlacedStep& s) {
        const BookModel& model = book_.models[s.model];
        BookPictureJob job;
        job.kind = BookPictureKind::Step;
        job.model = model.model;
        job.step = model.steps[s.step].number;
        job.colour = model.colour;
        job.width = pixels(s.picture.width);
        job.height = pixels(s.picture.height);
        // A negative scale means not yet measured. The first placed step of a model sets it from
        // its own picture size, and the model's later steps reuse it.
        if (scales_[s.model] < 0) scales_[s.model] = stepScale(*model.model, view_, job.width, job.height);
        job.scale = scales_[s.model];
        s.pictureId = add(job);
        // The ids are appended in the order of the parts, so partPictureIds lines up with parts
        // and partPictures, which must hold a place for each part.
        const std::vector<BookPart>& parts = model.steps[s.step].parts;
        for (size_t i = 0; i < parts.size(); ++i)
            s.partPictureIds.push_back(whole(parts[i].definition, parts[i].colour, s.partPictures[i]));
    }

    // A model or part whole; one job for each part, colour and size.
    size_t whole(const ElementList* model, int32_t colour, const BookRect& place) {
        BookPictureJob job;
        job.model = model;
        job.colour = colour;
        // A place without width or height keeps 0 here instead of the 1 pixels() would give, so
        // that drawOne leaves the picture empty.
        job.width = place.width > 0 ? pixels(place.width) : 0;
        job.height = place.height > 0 ? pixels(place.height) : 0;
        // The key holds pixel sizes, so places whose sizes round to the same pixels share a job.
        const auto key = std::make_tuple(model, colour, job.width, job.height);
        if (const auto it = wholes_.find(key); it != wholes_.end()) return it->second;
        const size_t id = add(job);
        wholes_.emplace(key, id);
        return id;
    }

    size_t add(const BookPictureJob& job) {
        jobs_.push_back(job);
        return jobs_.size() - 1;
    }

    const InstructionBook& book_;
    int pageDpi_, pictureDpi_;
    Mat3 view_;
    // One for each of the book's models, by its index; -1 until planStep measures it.
    std::vector<double> scales_;
    std::vector<BookPictureJob> jobs_;
    std::map<std::tuple<const ElementList*, int32_t, int, int>, size_t> wholes_;
};

}  // namespace

std::vector<BookPictureJob> planBookPictures(const InstructionBook& book, BookLayout& layout, int pictureDpi,
                                             const Mat3& view) {
    PicturePlanner planner(book, layout.dpi, pictureDpi, view);
    for (BookPage& page : layout.pages) planner.plan(page);
    return planner.take();
}

}  // namespace talvo
