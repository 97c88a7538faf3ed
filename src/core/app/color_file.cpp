/*
 * Turns the colour table and the 16 colour-bar numbers into one fixed-size byte string and back,
 * field by field, so the file's byte order does not depend on the machine's. Writing encodes the
 * whole string in memory and then hands it to an atomic replace. Reading fetches the first
 * kColorFileSize bytes and decodes them over the caller's table and bar.
 */
#include "app/color_file.h"

#include <cstring>

#include "common/atomic_file.h"
#include "common/text_file.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// Lowest byte first: 0x01020304 is appended as 04 03 02 01, the order getU32 puts together again.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFFu);
}

uint32_t getU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void putRgba(std::string& out, const Rgba& c) {
    out += static_cast<char>(c.r);
    out += static_cast<char>(c.g);
    out += static_cast<char>(c.b);
    out += static_cast<char>(c.a);
}

Rgba getRgba(const unsigned char* p) { return Rgba{p[0], p[1], p[2], p[3]}; }

void encodeRecord(std::string& out, const ColorRecord& r) {
    out.append(r.name, sizeof r.name);
    out.append(reinterpret_cast<const char*>(r.filler), sizeof r.filler);
    putU32(out, r.edge);
    putRgba(out, r.primary);
    putRgba(out, r.secondary);
}

// The fixed offsets must match the sizes encodeRecord appends: 41 name bytes, 3 filler bytes, 4
// for the edge, then two colours of 4, together kColorRecordBytes.
ColorRecord decodeRecord(const unsigned char* p) {
    ColorRecord r;
    std::memcpy(r.name, p, sizeof r.name);
    r.name[sizeof r.name - 1] = '\0';
    std::memcpy(r.filler, p + 41, sizeof r.filler);
    r.edge = getU32(p + 44);
    r.primary = getRgba(p + 48);
    r.secondary = getRgba(p + 52);
    return r;
}

}  // namespace

ColorBarSlots defaultColorBar() {
    ColorBarSlots bar{};
    for (int i = 0; i < 16; ++i) bar[static_cast<size_t>(i)] = i;
    return bar;
}

std::string encodeColorFile(const ColorTable& table, const ColorBarSlots& bar) {
    std::string out;
    out.reserve(kColorFileSize);
    for (const ColorRecord& r : table.records()) encodeRecord(out, r);
    for (int32_t n : bar) putU32(out, static_cast<uint32_t>(n));
    return out;
}

bool decodeColorFile(std::string_view bytes, ColorTable& table, ColorBarSlots& bar) {
    if (bytes.size() < kColorFileSize) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (int i = 0; i < kColorCount; ++i) table[i] = decodeRecord(p + static_cast<size_t>(i) * kColorRecordBytes);
    // The bar follows the table, so slot 1 is read from 14336 + 4 = 14340.
    for (size_t i = 0; i < bar.size(); ++i) bar[i] = static_cast<int32_t>(getU32(p + kColorTableBytes + 4 * i));
    return true;
}

bool readColorFile(const fs::path& file, ColorTable& table, ColorBarSlots& bar) {
    // A pipe or device in its place could block the start-up; only plain files are read.
    std::string bytes, error;
    // Decoding starts after a successful read, so a failed one leaves table and bar alone.
    return readFileStart(file, kColorFileSize, bytes, error) && decodeColorFile(bytes, table, bar);
}

bool writeColorFile(const fs::path& file, const ColorTable& table, const ColorBarSlots& bar) {
    return replaceFileAtomically(file, encodeColorFile(table, bar));
}

}  // namespace talvo
