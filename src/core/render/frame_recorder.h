// One walk over a model, kept for the bands of a split drawing: the walk runs once on a renderer
// that records instead of drawing, and each band then draws, in the walk's order, what can touch
// its rows. Library definitions (and the document's sub-models) are kept whole, to be drawn by
// the band with their own tests against its rows and depths; only models that cover many bands
// are walked into, so that a band draws little of what lies in others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "common/math.h"
#include "render/draw_context.h"

namespace talvo {

class ColorTable;
class ElementList;
class Renderer;

// What the bands of the last split drawings of a frame size took against what their rows were
// estimated to take. The estimate cannot see what depends on the picture (parts passed over
// behind what is already drawn, faces cut short by the frame edge), while a view drawn again,
// or turned a little, costs much what it cost the time before: each row's estimate is scaled
// by a factor learnt from the time its band took. Only which rows go to which band follows
// from it, never a pixel.
class BandBalance {
public:
    // The factor of each row of a frame `height` rows high; all 1 for a size not drawn before.
    const std::vector<float>& factors(int height);
    // After a split drawing: the band of rows [edges[b], edges[b + 1]) was estimated at work[b]
    // (with the factors) and took seconds[b].
    void learn(const std::vector<int>& edges, const std::vector<double>& work, const std::vector<double>& seconds);

private:
    std::vector<float> factors_;
};

class FrameRecorder {
public:
    // Starts a recording, forgetting the last one (its memory is kept): for bands of about the
    // rows given, in a frame `height` rows high.
    void begin(int bandRows, int height);
    size_t size() const { return entries_.size(); }
    // The bytes the recording holds for each primitive beside its points (for the benchmarks).
    static constexpr size_t entryBytes();
    // The bytes the recording's entries and points take (their capacity), for the benchmarks.
    size_t bytesHeld() const;

    // The primitives and frame operations as the renderer is asked for them, with its colour
    // table at the time.
    void line(const Renderer& r, int32_t colour, const Vec3& a, const Vec3& b, int32_t id);
    void triangle(const Renderer& r, int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, int32_t id,
                  bool cull, bool expectedCw);
    void quad(const Renderer& r, int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
              int32_t id, bool cull, bool expectedCw);
    void optionalLine(const Renderer& r, int32_t colour, const Vec3& p0, const Vec3& p1, const Vec3& c0,
                      const Vec3& c1, int32_t id);
    void boxEdges(const Renderer& r, int32_t colour, const Vec3 (&corners)[8], int32_t id);
    void clearFrame(const Renderer& r);
    void storeSlot(const Renderer& r, int n);
    void retrieveSlot(const Renderer& r, int n);

    // A referenced model as drawReferencedModel is asked to draw it (`def` before stud
    // replacement, `model` after). True when it is kept whole or draws nothing in the frame;
    // false when the walk is to go on into its elements. The contexts' chains of enclosing
    // models must outlive the drawing (keepLevel).
    bool definition(const Renderer& r, const ElementList& def, const ElementList& model, const DrawContext& parent,
                    const DrawContext& child, int32_t id, bool translated);
    // A level of the walk's chain of models, kept until the next clear.
    const DrawLevel& keepLevel(const DrawLevel& level);

    // Makes the prepared forms of the definitions kept whole that have none yet, on up to
    // `threads` threads, so that the bands find them made; after the walk, before the bands.
    void prepare(int threads);
    // The rows of `bands` bands of about equal drawing work by what is recorded: band b has the
    // rows [edges[b], edges[b + 1]), edges[0] is 0 and edges[bands] the frame's height. Bands
    // are at least `minRows` high where the frame has room for that. The estimate of row y is
    // scaled by (*factors)[y] where factors are given; `work`, where given, receives the scaled
    // estimate of each band.
    std::vector<int> bandEdges(int bands, int minRows, const std::vector<float>* factors = nullptr,
                               std::vector<double>* work = nullptr) const;
    // Draws, in order, what can touch the band's rows into the band.
    void replay(Renderer& band) const;

private:
    enum class Kind : uint8_t { Line, Triangle, Quad, OptionalLine, BoxEdges, Clear, Store, Retrieve, Definition };
    // 32 bytes: the colour table is named by its place in tables_ (a frame uses few).
    struct Entry {
        Kind kind = Kind::Line;
        bool cull = false, expectedCw = false, translated = false;
        int32_t colour = 0, id = 0;
        int top = 0, bottom = 0;  // the rows [top, bottom) it can touch
        float work = 0;           // a rough measure of its drawing work, for sharing rows out
        uint32_t table = 0;       // the colour table's place in tables_
        uint32_t index = 0;       // slot number, or the place of the first point in points_ or in definitions_
    };
    // A referenced model with its context and what drawReferencedModel reads of its parent's:
    // the chain of enclosing models and the culling and inversion.
    struct Definition {
        const ElementList* def;
        const ElementList* model;  // def after stud replacement
        DrawContext child;
        const DrawLevel* enclosing;
        bool cull, inverted;
    };

    Entry& add(const Renderer& r, Kind kind, int32_t colour, int32_t id, const Vec3* points, int n);
    // The place in tables_ of the renderer's colour table, added when new.
    uint32_t tableOf(const Renderer& r);
    Entry& addWholeFrame(const Renderer& r, Kind kind, uint32_t slot);
    // Makes what the bands read of the model and everything below it ahead of them: their
    // composed boxes now, and notes those without a prepared form for prepare().
    void prepareBelow(const ElementList& model);

    int bandRows_ = 1;
    int height_ = 0;
    std::vector<Entry> entries_;
    std::vector<const ColorTable*> tables_;
    std::vector<Vec3> points_;
    std::vector<Definition> definitions_;
    std::deque<DrawLevel> levels_;
    std::unordered_set<const ElementList*> prepared_;
    std::vector<const ElementList*> unprepared_;
};

constexpr size_t FrameRecorder::entryBytes() { return sizeof(Entry); }

}  // namespace talvo
