// The software renderer of a pane, a preview or a picture: a 24-bit image with a depth buffer
// and an optional buffer of element identifiers, the four primitives, and the frame-level
// operations (clear, backup, exchange slots, dimming, background picture).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "color/color_table.h"
#include "common/math.h"
#include "render/dib_image.h"
#include "render/projection.h"

namespace talvo {

class ColorTable;
class FrameRecorder;
class BandBalance;

// The threads a drawing is split over by default: the processor's cores.
int defaultDrawingThreads();

class Renderer {
public:
    static constexpr int32_t kEmptyDepth = 2147483647;
    static constexpr int32_t kNoId = -1;
    static constexpr int kSlotCount = 8;
    // Frames larger than this many pixels are refused.
    static constexpr int64_t kMaxPixels = int64_t{1} << 27;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame: shading as given (the Shading setting), the default colour table, no
    // backup, everything cleared. Buffers are reallocated only when the size changes. False
    // (and no valid frame) for negative or oversized frames or when memory cannot be had.
    bool beginFrame(int width, int height, bool shading = true);
    // Depth empty, identifiers -1, the image filled with the background colour; on the
    // drawing's threads when it has more than one.
    void clearFrame();
    bool frameValid() const { return valid_; }
    int width() const { return frame_.width; }
    int height() const { return frame_.height; }

    void setBackgroundColour(int32_t colour) { background_ = colour; }
    int32_t backgroundColour() const { return background_; }
    void setWireframe(bool on) { wireframe_ = on; }
    bool wireframe() const { return wireframe_; }
    void setOutline(bool on) { outline_ = on; }
    bool outline() const { return outline_; }
    // Edges (colour 24) of dark parts drawn lighter than the colour table's edge colour where
    // that lies too close to the part's colour (visibleEdgeColour); off: the table's as it is.
    void setVisibleEdges(bool on) { visibleEdges_ = on; }
    bool visibleEdges() const { return visibleEdges_; }
    void setShading(bool on) { shading_ = on; }
    bool shading() const { return shading_; }
    // Off frees the identifier buffer; on makes one (all -1) for the current frame.
    void enableIds(bool on);
    bool idsEnabled() const { return idsEnabled_; }

    const ColorTable& colourTable() const { return *colours_; }
    void setColourTable(const ColorTable& table) { colours_ = &table; }

    Projection& projection() { return projection_; }
    const Projection& projection() const { return projection_; }
    void setProjection(const Projection& p) { projection_ = p; }

    // The primitives take view-space points and colour numbers already resolved for 16 and 24.
    void drawLine(int32_t colour, const Vec3& a, const Vec3& b, int32_t id);
    void drawTriangle(int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, int32_t id, bool cull,
                      bool expectedCw);
    void drawQuad(int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, int32_t id, bool cull,
                  bool expectedCw);
    void drawOptionalLine(int32_t colour, const Vec3& p0, const Vec3& p1, const Vec3& c0, const Vec3& c1, int32_t id);
    // The 12 edges of a box as lines, from its 8 corners (0 to 3 one face in order, 4 to 7 the
    // face opposite, corner k + 4 across from k). A split drawing records the box as one entry.
    void drawBoxEdges(int32_t colour, const Vec3 (&corners)[8], int32_t id);
    // The same with points already projected by this renderer's projection (projectPoint).
    void drawProjectedLine(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b, int32_t id);
    void drawProjectedTriangle(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b, const ProjectedPoint& c, int32_t id,
                      bool cull, bool expectedCw);
    void drawProjectedQuad(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b, const ProjectedPoint& c,
                  const ProjectedPoint& d, int32_t id, bool cull, bool expectedCw);
    void drawProjectedOptionalLine(int32_t colour, const ProjectedPoint& p0, const ProjectedPoint& p1, const ProjectedPoint& c0,
                          const ProjectedPoint& c1, int32_t id);

    // Room for the projected points of the definitions being drawn, each level after the one that
    // refers to it; the memory is kept between frames.
    struct PointScratch {
        std::vector<ProjectedPoint> points;
        size_t used = 0;
    };
    PointScratch& pointScratch() { return pointScratch_; }

    // Drawing split over threads. With more than one thread, drawSplit runs `draw` once, on a
    // renderer that records what it is asked to draw (FrameRecorder), and then draws the frame
    // in bands of rows, one for each thread of the program's BandScheduler and of about equal
    // work by the recording (weighed by what the bands of the last frames of its size took,
    // BandBalance), each band with a renderer that draws only into its rows what can
    // touch them: it shares this frame and its exchange slots (CLEAR and BUFEXCHG act on its
    // rows) and keeps its own colour table. Every band sees the primitives that touch it in the
    // order they are drawn, so the picture is the same to the last bit as drawing it at once.
    // Slots that `draw` may store into are named by slotMask (bit n for slot n) so that their
    // memory is had beforehand. With one thread (the default), `draw` runs on this renderer.
    // An exception thrown by `draw` is passed on; one thrown while a band draws is passed on
    // once every band is done.
    void setThreads(int n) {
        threads_ = n < 1 ? 1 : n;
        byWork_ = false;
    }
    // Splits a drawing over at most `most` threads: as many as its work keeps busy, about
    // kBandWork (pixels filled, as the recording estimates them) for each, so that a small
    // picture is drawn on one thread and wakes no others. setThreads asks for exactly n.
    void setThreadsByWork(int most) {
        setThreads(most);
        byWork_ = true;
    }
    static constexpr double kBandWork = 1 << 20;
    // The bands the last drawing was split into (1: it was not split).
    int lastBands() const { return lastBands_; }
    int threads() const { return threads_; }
    void drawSplit(const std::function<void(Renderer&)>& draw, unsigned slotMask = 0);
    // While `draw` of a split drawing runs: what records it (null otherwise).
    FrameRecorder* recorder() const { return recorder_; }
    // The rows this renderer draws into: the whole frame, or the band of a split drawing.
    int bandTop() const { return frame_.top; }
    int bandBottom() const { return frame_.bottom; }

    // The identifier at a pixel; -1 without a valid frame, without identifiers or outside.
    int32_t idAt(int x, int y) const;
    // Whether every depth in the pixels [x0, x1] x [y0, y1] that lie in the frame and in the rows
    // this renderer draws is no farther than `limit` (true when none lie there).
    bool depthsWithin(int x0, int y0, int x1, int y1, int32_t limit) const;
    // The depth at a pixel; kEmptyDepth outside or without a valid frame.
    int32_t depthAt(int x, int y) const;
    const DibImage& image() const { return image_; }

    // One saved copy of the frame (depth, identifiers, image).
    bool saveBackup();
    bool restoreBackup();
    void dropBackup();
    bool hasBackup() const { return backup_.valid; }

    // The exchange slots 0..7. A store needs a valid frame and replaces what the slot held; a
    // failed store leaves the slot empty. A retrieve copies a filled slot back and empties it;
    // a slot filled from a frame of another size is only emptied (false), nothing is copied.
    bool storeSlot(int n);
    bool retrieveSlot(int n);
    bool slotFilled(int n) const;

    // Dims every pixel that carries an identifier (kind 1 half brightness, 2 grey 111,
    // 3 every second pixel at half brightness, 4 faded: three fifths of the way to white), then
    // clears all identifiers. Needs identifiers.
    void dim(int kind);

    // Tiles a 24-bit picture from the top-left corner into every pixel not drawn yet.
    void drawBackgroundImage(const DibImage& picture);

    // The image as a BMP file; false without a valid frame or when the write fails.
    bool writeBmp(const std::filesystem::path& path) const;

    // Whether the image was replaced wholesale (new frame, restore, retrieve) since the last
    // presentation.
    bool presentationStale() const { return presentStale_; }
    void markPresented() { presentStale_ = false; }

    // The colour a primitive is drawn with, prepared once per primitive.
    struct Paint {
        uint8_t p[3] = {0, 0, 0};  // primary blue, green, red
        uint8_t s[3] = {0, 0, 0};  // secondary blue, green, red
        bool solid = true;         // both channels equal: every pixel primary, alpha ignored
        bool primaryShows = true;  // alpha of the primary is not 0
        bool secondaryShows = true;
    };
    // Whether faces are filled eight pixels at a time and points projected four at a time where
    // the processor can (wideLanesSupported): the same pixels either way; on by default where it can.
    void setWideLanes(bool on) { wideLanes_ = on && wideLanesSupported(); }
    bool wideLanes() const { return wideLanes_; }

    // The shading factor of a projected triangle; 0 when it is seen edge-on.
    static double shadingFactor(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c);

private:
    struct SavedFrame {
        std::vector<int32_t> depth, ids;
        DibImage image;
        int width = 0, height = 0;
        bool hasIds = false;
        bool valid = false;
        void clear();
    };
    // The frame as every stage draws into it: its size, the rows [top, bottom) this renderer
    // writes (the whole frame, or the band of a split drawing), and where its pixels, depths and
    // identifiers lie (this renderer's own buffers, or those of the frame a band belongs to).
    struct Frame {
        int width = 0, height = 0;
        size_t cells = 0;  // from one row of depths (and identifiers) to the next: cellsPerRow
        int top = 0, bottom = 0;
        uint8_t* pixels = nullptr;
        size_t stride = 0;
        int32_t* depth = nullptr;
        int32_t* ids = nullptr;  // null without identifiers
    };
    // How an exchange slot looks to the band of a split drawing.
    struct SlotState {
        bool valid = false, hasIds = false, ready = false;  // ready: memory for this frame size
        int width = 0, height = 0;
    };

    // The paint of a face: its flags at once, its shaded bytes only when the first pixel passes
    // the depth test (most faces of a model are hidden behind others and never need them); ready
    // from the start without shading. It refers to the face's channels and points while the face
    // is filled.
    struct FacePaint {
        Paint paint;
        bool ready = false;
        const ColorChannels* channels = nullptr;
        const PixelPoint *a = nullptr, *b = nullptr, *c = nullptr;  // in the order given, for the shading factor
        void finish();
    };

    bool allocate(int width, int height);
    void attachBuffers();
    uint8_t* pixelRow(int y) const { return frame_.pixels + static_cast<size_t>(y) * frame_.stride; }
    void clearRows(int top, int bottom);
    void copyRowsInto(SavedFrame& f, int top, int bottom) const;
    void copyRowsFromSlot(const SavedFrame& f, bool hasIds);
    bool isBand() const { return owner_ != nullptr; }
    void makeSlotsReady(unsigned slotMask, std::array<SlotState, kSlotCount>& states);
    // The threads a drawing of this much work is split over: all of them unless chosen by work.
    int threadsForWork(double work) const;
    void prepareBand(Renderer& band, int top, int bottom, const std::array<SlotState, kSlotCount>& slots);
    // Bands are at least this many rows high.
    static constexpr int kMinBandRows = 16;
    bool saveInto(SavedFrame& f) const;
    void restoreFrom(const SavedFrame& f);
    // The channels of a colour and its unshaded paint, from a small cache of the colours drawn
    // lately. An entry stays until a colour of the same slot is looked up: a face keeps the
    // channels it got while it is filled and looks up nothing else meanwhile.
    struct CachedColour {
        const ColorTable* table = nullptr;  // the table it was looked up in; none: the entry is empty
        int32_t colour = 0;
        ColorChannels channels;
        Paint paint;
    };
    static constexpr size_t kColourCacheSize = 64;
    // Inlined where a primitive is drawn; what is not found is looked up out of line.
    const CachedColour& cachedColour(int32_t colour) const;
    [[gnu::noinline]] void lookUp(CachedColour& entry, int32_t colour) const;
    void forgetColours() const;
    const Paint& linePaint(int32_t colour) const { return cachedColour(colour).paint; }
    static Paint scaled(const ColorChannels& ch, double factor);
    static void scaleChannels(Paint& paint, const ColorChannels& ch, double factor);

    // Whether a face's box lies wholly behind what is drawn; boxes 16 columns wide or more are
    // not tested.
    enum class BoxTest { kHidden, kShows, kUntested };
    // Whether rows y0 and y1 lie on the same side of the band's rows: a line between them, or a
    // face with all its corners so, draws nothing in the band.
    bool outsideBandRows(int y0, int y1) const {
        return (y0 < frame_.top && y1 < frame_.top) || (y0 >= frame_.bottom && y1 >= frame_.bottom);
    }
    // Whether a box of columns and rows meets the frame's columns and the band's rows, and
    // whether it reaches out of the columns sideways.
    bool meetsBand(int minX, int maxX, int minY, int maxY) const {
        return minY <= frame_.bottom - 1 && maxY >= frame_.top && minX <= frame_.width - 1 && maxX >= 0;
    }
    bool reachesOut(int minX, int maxX) const { return minX < 0 || maxX > frame_.width - 1; }
    BoxTest testSmallBox(int minX, int maxX, int firstRow, int lastRow, int32_t nearest) const;
    void fillFace(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, int32_t colour, int32_t id,
                  bool boxTested = false);
    void fillFaceWith(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, const CachedColour& entry,
                      int32_t id, bool boxTested, bool clip, bool exact);
    // Where the filling of a face's rows stands in the buffers: the first column of the row's
    // depths, identifiers (with kIds) and pixels.
    template <bool kIds>
    struct RowCursor {
        int32_t* depth;
        int32_t* ids;
        uint8_t* px;
        void next(size_t cells, size_t stride) {
            depth += cells;
            px += stride;
            if constexpr (kIds) ids += cells;
        }
    };
    template <bool kIds>
    RowCursor<kIds> rowCursor(int row) const {
        return {frame_.depth + cell(0, row), kIds ? frame_.ids + cell(0, row) : nullptr, pixelRow(row)};
    }
    template <bool kIds, bool kSolid, bool kClip, bool kSparkled = false>
    void fillRows(const PixelPoint& top, const PixelPoint& mid, const PixelPoint& bottom, int firstRow, int lastRow,
                  bool flat, FacePaint& paint, int32_t id);
    // fillRows of faces that lie within the frame's columns and whose depths fit 22 bits, eight
    // pixels of a row at a time (processors with AVX2 only).
    template <bool kIds, bool kSolid>
    void fillRowsVector(const PixelPoint& top, const PixelPoint& mid, const PixelPoint& bottom, int firstRow,
                        int lastRow, bool flat, FacePaint& paint, int32_t id);
    template <int kLanes>
    bool depthsWithinLanes(int32_t limit, int x0, int x1, int firstRow, int lastRow) const;
    void prefetchLineStart(const PixelPoint& p) const;
    void linePixels(PixelPoint a, PixelPoint b, const Paint& paint, int32_t id);
    template <bool kIds, bool kSolid>
    void lineSpan(PixelPoint a, PixelPoint b, const Paint& paint, int32_t id);

    // The cells from one row of depths (and identifiers) to the next: the width, padded so that
    // rows lie an odd number of cache lines apart. Rows a power of two apart would map the
    // depths of one column to the same few cache sets and make loads wait on stores to the
    // rows above them.
    static size_t cellsPerRow(int width);
    size_t cell(int x, int y) const { return static_cast<size_t>(y) * frame_.cells + static_cast<size_t>(x); }

    Frame frame_;
    PointScratch pointScratch_;
    DibImage image_;
    std::vector<int32_t> depth_;
    std::vector<int32_t> ids_;
    Renderer* owner_ = nullptr;  // the renderer whose frame a band draws into
    std::array<SlotState, kSlotCount> bandSlots_{};
    int threads_ = 1;
    bool byWork_ = false;
    int lastBands_ = 1;
    std::vector<std::unique_ptr<Renderer>> bands_;  // one for each thread drawing bands
    std::unique_ptr<Renderer> walker_;              // the renderer the walk of a split drawing records on
    std::unique_ptr<FrameRecorder> recording_;
    std::unique_ptr<BandBalance> balance_;          // what the bands of the last split drawings took
    FrameRecorder* recorder_ = nullptr;
    bool idsEnabled_ = false;
    const ColorTable* colours_;
    // Forgotten at each frame start, since a table may change between frames.
    mutable std::array<CachedColour, kColourCacheSize> colourCache_{};
    bool shading_ = true;
    bool wideLanes_ = false;
    bool wireframe_ = false;
    bool outline_ = false;
    bool visibleEdges_ = false;
    int32_t background_ = 15;
    Projection projection_;
    SavedFrame backup_;
    std::array<SavedFrame, kSlotCount> slots_;
    bool valid_ = false;
    bool presentStale_ = true;
};

}  // namespace talvo
