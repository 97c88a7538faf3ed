// Arbitrary bytes as a frame size, a projection and a list of primitives with any coordinates
// (huge, infinite, not a number): the renderer never writes outside its buffers.
#include <cstdint>
#include <cstring>

#include "render/renderer.h"

namespace {

// Turns the input bytes into a sequence of renderer calls. Input hands out single bytes and
// coordinates from one moving position. The entry function first spends bytes on the frame and
// projection, then reads one operation byte per round, with its operands, until the input is used
// up. One renderer serves the whole run, so slots, backup and frame size left by one operation are
// what the next one meets.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    // Past the end this gives 0 instead of failing, so an operation cut short still gets its
    // operands and the loop then stops.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    double number() {
        // Mostly small values near the frame, sometimes raw bit patterns.
        const uint8_t kind = byte();
        // One signed byte in steps of 0.75, so -96 to 95.25; byte 0xFC is -4 and gives -3.
        if (kind < 200) return static_cast<int8_t>(byte()) * 0.75;
        uint64_t bits = 0;
        // The first byte read ends up highest, so 7F F0 followed by six zero bytes becomes
        // infinity.
        for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Braces fix the evaluation order, so x, y and z take their bytes in that order.
    talvo::Vec3 point() { return {number(), number(), number()}; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    talvo::Renderer r;
    r.enableIds(in.byte() & 1);
    // Sizes run from 0 to 64, so empty frames are tried too; a refused first frame ends the run.
    if (!r.beginFrame(in.byte() % 65, in.byte() % 65, in.byte() & 1)) return 0;
    talvo::Projection p;
    p.sx = in.number();
    p.sy = in.number();
    p.sz = in.number();
    p.setOffsets(in.number(), in.number());
    r.setProjection(p);
    while (in.more()) {
        const uint8_t op = in.byte();
        const int32_t colour = static_cast<int32_t>(in.byte()) | (op & 0x80 ? 0x3000000 : 0);
        const bool cull = op & 0x10, cw = op & 0x20;
        // The same byte picks the operation and carries its flags: 0x91 is 145, 145 % 12 is 1, so
        // a triangle with cull set, cw clear and the high colour bits added.
        switch (op % 12) {
            case 0: r.drawLine(colour, in.point(), in.point(), op); break;
            case 1: r.drawTriangle(colour, in.point(), in.point(), in.point(), op, cull, cw); break;
            case 2: r.drawQuad(colour, in.point(), in.point(), in.point(), in.point(), op, cull, cw); break;
            case 3: r.drawOptionalLine(colour, in.point(), in.point(), in.point(), in.point(), op); break;
            case 4: r.storeSlot(in.byte() % 9); break;
            case 5: r.retrieveSlot(in.byte() % 9); break;
            case 6: r.dim(in.byte() % 5); break;
            case 7: r.saveBackup(); break;
            case 8: r.restoreBackup(); break;
            case 9: r.setBackgroundColour(colour); r.clearFrame(); break;
            case 10: r.beginFrame(in.byte() % 65, in.byte() % 65, op & 1); break;
            // Coordinates from -128 to 127 reach beyond every edge of a frame at most 64 wide and
            // high.
            case 11: (void)r.idAt(static_cast<int8_t>(in.byte()), static_cast<int8_t>(in.byte())); break;
        }
    }
    return 0;
}
