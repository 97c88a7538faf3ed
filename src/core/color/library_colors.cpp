#include "color/library_colors.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "common/context.h"
#include "common/text.h"
#include "common/text_file.h"
#include "library/library_files.h"

namespace talvo {

namespace {

constexpr Rgba kSeeThrough{127, 127, 127, 0};
constexpr size_t kMaxNameLength = 40;
constexpr int32_t kDirectSolid = 0x2000000;

// 1 to 10 decimal digits with a value of at most 2147483647.
bool parseCode(std::string_view t, int32_t& out) {
    // Ten digits at most keep the sum far inside 64 bits, so one range check after the loop is
    // enough: 2147483648 is read whole and then refused.
    if (t.empty() || t.size() > 10) return false;
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// "#RRGGBB", digits in either case.
bool parseHexColour(std::string_view t, Rgba& out) {
    if (t.size() != 7 || t[0] != '#') return false;
    uint8_t bytes[3];
    for (size_t k = 0; k < 3; ++k) {
        const int hi = hexDigitValue(t[1 + 2 * k]), lo = hexDigitValue(t[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        bytes[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {bytes[0], bytes[1], bytes[2], 255};
    return true;
}

// An edge is a colour number or "#RRGGBB", the latter as the direct solid number.
bool parseEdge(std::string_view t, int32_t& out) {
    Rgba c;
    if (!parseHexColour(t, c)) return parseCode(t, out);
    // The three bytes go below the solid marker, so #FF8000 becomes 0x2FF8000.
    out = kDirectSolid | (c.r << 16) | (c.g << 8) | c.b;
    return true;
}

bool parseAlpha(std::string_view t, int& out) {
    int32_t v;
    if (!parseCode(t, v) || v > 255) return false;
    out = v;
    return true;
}

// The fields after the name: CODE, VALUE and EDGE are needed, ALPHA may follow; LUMINANCE's
// value is passed over; of the finish words CHROME, METAL and PEARLESCENT are kept, the others
// (RUBBER, ...) are ignored.
struct Fields {
    bool code = false, value = false, edge = false;
    int alpha = 255;
};

// A fraction from 0 to 1 written as digits with one point at most ("0.17", "1", ".4").
bool parseFraction(std::string_view t, double& out) {
    if (t.empty() || t.size() > 12 || t.find_first_not_of("0123456789.") != std::string_view::npos ||
        t.find('.') != t.rfind('.') || t == ".")
        return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);  // not the locale's point
    return ec == std::errc() && end == t.data() + t.size() && out <= 1;
}

// "GLITTER" or "SPECKLE" after MATERIAL, with its VALUE and FRACTION: the sparkle of the colour.
// Other materials and broken ones leave the colour without one.
void readSparkle(const std::vector<std::string_view>& t, size_t material, LibraryColor& c) {
    if (material + 1 >= t.size() || (t[material + 1] != "GLITTER" && t[material + 1] != "SPECKLE")) return;
    Rgba value;
    double fraction = -1;
    bool hasValue = false;
    for (size_t k = material + 2; k + 1 < t.size(); ++k) {
        if (t[k] == "VALUE") hasValue = parseHexColour(t[++k], value);
        else if (t[k] == "FRACTION" && !parseFraction(t[++k], fraction)) return;
    }
    if (!hasValue || fraction <= 0) return;
    c.sparkle = value;
    c.sparkleShare = std::clamp(static_cast<int>(fraction * kSparkleTile + 0.5), 1, kSparkleTile);
}

bool readFields(const std::vector<std::string_view>& t, LibraryColor& c, Fields& f) {
    for (size_t k = 3; k < t.size(); ++k) {
        const std::string_view key = t[k];
        if (key == "MATERIAL") {
            readSparkle(t, k, c);
            break;
        }
        const bool hasValue = k + 1 < t.size();
        if (key == "CODE") f.code = hasValue && parseCode(t[++k], c.number);
        else if (key == "VALUE") f.value = hasValue && parseHexColour(t[++k], c.primary);
        else if (key == "EDGE") f.edge = hasValue && parseEdge(t[++k], c.edge);
        else if (key == "ALPHA") {
            if (!hasValue || !parseAlpha(t[++k], f.alpha)) return false;
        } else if (key == "LUMINANCE") ++k;
        else if (key == "CHROME") c.finish = ColorFinish::Chrome;
        else if (key == "METAL") c.finish = ColorFinish::Metal;
        else if (key == "PEARLESCENT") c.finish = ColorFinish::Pearlescent;
        if ((key == "CODE" && !f.code) || (key == "VALUE" && !f.value) || (key == "EDGE" && !f.edge)) return false;
    }
    return f.code && f.value && f.edge;
}

// Calls f with every line of a text (ended by LF, CR LF or a CR alone; a byte-order mark at
// the start skipped), each cut at its first NUL byte.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    text = withoutByteOrderMark(text);
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string_view line = text.substr(0, end);
        line = line.substr(0, std::min(line.find('\0'), line.size()));
        f(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

}  // namespace

bool parseLibraryColorLine(std::string_view line, LibraryColor& out) {
    if (line.find("!COLOUR") == std::string_view::npos) return false;  // most lines, found quickly
    const std::vector<std::string_view> t = splitWords(line);
    if (t.size() < 3 || t[0] != "0" || t[1] != "!COLOUR") return false;
    LibraryColor c;
    Fields f;
    if (!readFields(t, c, f) || c.number < LibraryColors::kFirstNumber) return false;
    c.name.assign(t[2].substr(0, kMaxNameLength));
    // With ALPHA 128 the secondary channel is see-through, while the primary keeps the alpha of
    // 255 that parseHexColour gave it.
    c.secondary = f.alpha < 255 ? kSeeThrough : c.primary;
    out = std::move(c);
    return true;
}

LibraryColors LibraryColors::parse(std::string_view text) {
    LibraryColors out;
    forEachLine(text, [&](std::string_view line) {
        LibraryColor c;
        if (parseLibraryColorLine(line, c)) out.colors_.push_back(std::move(c));
    });
    std::vector<LibraryColor>& v = out.colors_;
    std::stable_sort(v.begin(), v.end(), [](const LibraryColor& a, const LibraryColor& b) { return a.number < b.number; });
    // Of equal numbers the last one read stays.
    auto sameNumber = [](const LibraryColor& a, const LibraryColor& b) { return a.number == b.number; };
    // unique keeps the first of equal neighbours, and the stable sort left them in reading order,
    // so the list is turned round first. For 70a, 70b, 80 this gives 80, 70b, 70a, then 80, 70b,
    // and turning back gives 70b, 80.
    std::reverse(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), sameNumber), v.end());
    std::reverse(v.begin(), v.end());
    return out;
}

LibraryColors LibraryColors::fromLibrary(const std::filesystem::path& base) {
    const std::optional<std::filesystem::path> file = findEntryNoCase(base, kFileName);
    std::string text, error;
    if (!file || !readFileStart(*file, kMaxFileBytes, text, error)) return {};
    return parse(text);
}

const LibraryColor* LibraryColors::find(int32_t number) const {
    auto it = std::lower_bound(colors_.begin(), colors_.end(), number,
                               [](const LibraryColor& c, int32_t n) { return c.number < n; });
    // The pointer leads into colors_, so it holds only as long as that list is neither changed nor
    // destroyed.
    return it != colors_.end() && it->number == number ? &*it : nullptr;
}

namespace {

bool isBuiltInEntry(const ColorTable& table, int32_t number) {
    return std::memcmp(&table[number], &ColorTable::builtIn()[number], sizeof(ColorRecord)) == 0;
}

}  // namespace

const LibraryColor* libraryColorFor(const ColorTable& table, int32_t number) {
    if (const LibraryColors* own = table.ownColors.get())
        if (const LibraryColor* c = own->find(number)) return c;
    const LibraryColors* library = context().libraryColors;
    if (!library || number < LibraryColors::kFirstNumber || library->empty()) return nullptr;
    const LibraryColor* c = library->find(number);
    if (c && number < kColorCount && !isBuiltInEntry(table, number)) return nullptr;
    return c;
}

void LibraryColors::define(LibraryColor c) {
    auto it = std::lower_bound(colors_.begin(), colors_.end(), c.number,
                               [](const LibraryColor& a, int32_t n) { return a.number < n; });
    if (it != colors_.end() && it->number == c.number)
        *it = std::move(c);
    else
        colors_.insert(it, std::move(c));
}

}  // namespace talvo
