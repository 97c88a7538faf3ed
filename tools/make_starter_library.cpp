// Writes a small LDraw part library of TALVO's own: the stud primitives, box primitives and
// the common bricks and plates under their usual numbers, with a Parts.lst. It lets the
// editor run on a machine without a full library.
//
//   make_starter_library OUTPUT_FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;
// Steps of 22.5 degrees. The wall, disc and ring share this count, so their rims meet in the same
// points.
constexpr int kSegments = 16;

std::string num(double v) {
    // A tiny negative value, such as the rounding error of a cosine that should be 0, would
    // otherwise come out as "-0".
    if (std::fabs(v) < 5e-5) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the removal of zeros, so whole numbers keep theirs: 20.0000 becomes "20."
    // and then "20", while 0.5000 becomes "0.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

struct P {
    double x, y, z;
};

std::string pt(const P& p) { return num(p.x) + " " + num(p.y) + " " + num(p.z); }

// Collects the lines of one LDraw file. The methods that add a line return the object, so calls
// can be chained, and the order of the calls is the order in the file. Colour 16 in LDraw means
// the colour of the placing reference, and 24 its matching edge colour.
class Text {
public:
    Text& line(const std::string& s) {
        out_ << s << "\r\n";
        return *this;
    }
    Text& edge(const P& a, const P& b) { return line("2 24 " + pt(a) + " " + pt(b)); }
    Text& tri(int c, const P& a, const P& b, const P& d) { return line("3 " + std::to_string(c) + " " + pt(a) + " " + pt(b) + " " + pt(d)); }
    Text& quad(int c, const P& a, const P& b, const P& d, const P& e) {
        return line("4 " + std::to_string(c) + " " + pt(a) + " " + pt(b) + " " + pt(d) + " " + pt(e));
    }
    // A viewer draws the line from a to b only while c1 and c2 appear on the same side of it.
    Text& optional(const P& a, const P& b, const P& c1, const P& c2) {
        return line("5 24 " + pt(a) + " " + pt(b) + " " + pt(c1) + " " + pt(c2));
    }
    // Places a file at a point with a scale for each axis and no rotation: the three factors form
    // the diagonal of the matrix and the other six entries are 0.
    Text& ref(int c, const P& at, double sx, double sy, double sz, const std::string& file) {
        return line("1 " + std::to_string(c) + " " + pt(at) + " " + num(sx) + " 0 0 0 " + num(sy) + " 0 0 0 " +
                    num(sz) + " " + file);
    }
    std::string str() const { return out_.str(); }

private:
    std::ostringstream out_;
};

// Text can only append, so every generator starts from this header and adds its geometry after it.
Text header(const std::string& description, const std::string& name, const std::string& kind) {
    Text t;
    t.line("0 " + description)
        .line("0 Name: " + name)
        .line("0 Author: TALVO starter library")
        .line("0 !LDRAW_ORG " + kind)
        .line("");
    return t;
}

P onCircle(double r, int i, double y) {
    // An index outside 0 to 15 simply goes on round the circle, so callers may pass i - 1 = -1 or
    // i + 1 = 16 without wrapping it. For 16 the rounding error in z is removed by num(), so the
    // last point is written the same as the first.
    const double a = 2 * kPi * i / kSegments;
    return {r * std::cos(a), y, r * std::sin(a)};
}

// An upright cylinder wall of radius r from y0 to y1, with edges round both rims and optional
// lines down its sides.
void cylinderWall(Text& t, double r, double y0, double y1) {
    for (int i = 0; i < kSegments; ++i) {
        const P a0 = onCircle(r, i, y0), b0 = onCircle(r, i + 1, y0);
        const P a1 = onCircle(r, i, y1), b1 = onCircle(r, i + 1, y1);
        t.quad(16, a0, b0, b1, a1);
        t.edge(a0, b0).edge(a1, b1);
        // The control points are the neighbours on either side along the rim, so the upright line
        // shows where the wall turns away from the viewer.
        t.optional(a0, a1, onCircle(r, i - 1, y0), onCircle(r, i + 1, y0));
    }
}

void disc(Text& t, double r, double y) {
    const P c{0, y, 0};
    // A fan of triangles round the centre c.
    for (int i = 0; i < kSegments; ++i) t.tri(16, c, onCircle(r, i, y), onCircle(r, i + 1, y));
}

void ring(Text& t, double r0, double r1, double y) {
    for (int i = 0; i < kSegments; ++i)
        t.quad(16, onCircle(r0, i, y), onCircle(r1, i, y), onCircle(r1, i + 1, y), onCircle(r0, i + 1, y));
}

std::string stud() {
    Text t = header("Stud", "stud.dat", "Primitive");
    // LDraw's y axis points down, so a stud rises from 0 to -4. The disc closes the top; the end
    // at y = 0 rests on the part and gets none.
    cylinderWall(t, 6, -4, 0);
    disc(t, 6, -4);
    return t.str();
}

std::string studHollow() {
    Text t = header("Stud Tube Open", "stud2.dat", "Primitive");
    cylinderWall(t, 6, -4, 0);
    cylinderWall(t, 4, -4, 0);
    // Closes the gap between the outer wall of radius 6 and the inner one of radius 4, and leaves
    // the middle open.
    ring(t, 4, 6, -4);
    return t.str();
}

// The light stand-ins drawn in place of studs: an outline, and an eight-sided block.
std::string studLine() {
    Text t = header("Stud Line", "studline.dat", "Primitive");
    for (int i = 0; i < kSegments; ++i) t.edge(onCircle(6, i, -4), onCircle(6, i + 1, -4));
    return t.str();
}

// The flag selects the description; the shape is the same block for both values.
std::string studSimple(const std::string& name, bool hollow) {
    Text t = header(hollow ? "Stud Tube Open Simple" : "Stud Simple", name, "Primitive");
    constexpr int n = 8;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n, b = 2 * kPi * (i + 1) / n;
        const P a0{6 * std::cos(a), 0, 6 * std::sin(a)}, b0{6 * std::cos(b), 0, 6 * std::sin(b)};
        const P a1{a0.x, -4, a0.z}, b1{b0.x, -4, b0.z};
        t.quad(16, a0, b0, b1, a1);
        t.tri(16, P{0, -4, 0}, a1, b1);
        t.edge(a1, b1);
    }
    return t.str();
}

// Unit box from (-1, 0, -1) to (1, 1, 1); five faces leave the bottom (y = 1) open.
std::string box(bool closed) {
    const std::string name = closed ? "box.dat" : "box5.dat";
    Text t = header(closed ? "Box" : "Box with 5 Faces", name, "Primitive");
    // Corners 0 to 3 go round the top and 4 to 7 round the bottom, with v[i + 4] straight below
    // v[i]. The faces and the edge table rely on this numbering.
    const P v[8] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    t.quad(16, v[0], v[1], v[2], v[3]);  // top
    t.quad(16, v[0], v[4], v[5], v[1]);
    t.quad(16, v[1], v[5], v[6], v[2]);
    t.quad(16, v[2], v[6], v[7], v[3]);
    t.quad(16, v[3], v[7], v[4], v[0]);
    // Runs round the opposite way to the top, so that both faces turn the same side outward.
    if (closed) t.quad(16, v[4], v[7], v[6], v[5]);
    // The top rim, the bottom rim and then the uprights. The open box gets all twelve edges too.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) t.edge(v[e[0]], v[e[1]]);
    return t.str();
}

struct PartSpec {
    const char* number;
    const char* description;
    int width, length;  // studs
    int height;         // LDraw units
};

const PartSpec kParts[] = {
    {"3001", "Brick  2 x  4", 2, 4, 24},  {"3003", "Brick  2 x  2", 2, 2, 24},
    {"3004", "Brick  1 x  2", 1, 2, 24},  {"3005", "Brick  1 x  1", 1, 1, 24},
    {"3010", "Brick  1 x  4", 1, 4, 24},  {"3009", "Brick  1 x  6", 1, 6, 24},
    {"3020", "Plate  2 x  4", 2, 4, 8},   {"3022", "Plate  2 x  2", 2, 2, 8},
    {"3023", "Plate  1 x  2", 1, 2, 8},   {"3024", "Plate  1 x  1", 1, 1, 8},
    {"3034", "Plate  2 x  8", 2, 8, 8},   {"3710", "Plate  1 x  4", 1, 4, 8},
    {"3811", "Baseplate 32 x 32", 32, 32, 4},
};

// A brick or plate: a box body (top at y = 0, bottom at y = height) with studs on top. The
// length runs along x, the width along z.
std::string brick(const PartSpec& s) {
    const std::string name = std::string(s.number) + ".dat";
    Text t = header(s.description, name, "Part");
    // Half sizes, because the unit box reaches from -1 to 1 and a stud takes 20 units. A 2 x 4
    // brick gets hx = 40 and hz = 20. The box is one unit high, so its y scale is the full height.
    const double hx = 10.0 * s.length, hz = 10.0 * s.width;
    t.ref(16, {0, 0, 0}, hx, s.height, hz, "box.dat");
    // Stud centres start half a stud in from the corner: for the 2 x 4 brick x is -30, -10, 10 and
    // 30, and z is -10 and 10, eight studs in all.
    for (int i = 0; i < s.length; ++i)
        for (int k = 0; k < s.width; ++k)
            t.ref(16, {-hx + 10 + 20.0 * i, 0, -hz + 10 + 20.0 * k}, 1, 1, 1, "stud.dat");
    return t.str();
}

bool writeFile(const fs::path& p, const std::string& text) {
    // Binary mode keeps the "\r\n" endings from being translated. A file that cannot be opened
    // makes the result false.
    std::ofstream out(p, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // The exit code is 2 for wrong usage, 1 for a failed write and 0 for success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_starter_library OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code ec;
    // The error code is not looked at here: if p or parts cannot be made, the writes into it fail
    // below and are reported there.
    fs::create_directories(root / "p", ec);
    fs::create_directories(root / "parts", ec);
    fs::create_directories(root / "models", ec);
    // The chain stops at the first file that cannot be written, and ok then holds back the writes
    // that follow.
    bool ok = writeFile(root / "p" / "stud.dat", stud()) && writeFile(root / "p" / "stud2.dat", studHollow()) &&
              writeFile(root / "p" / "studline.dat", studLine()) &&
              writeFile(root / "p" / "stu2.dat", studSimple("stu2.dat", false)) &&
              writeFile(root / "p" / "stu22.dat", studSimple("stu22.dat", true)) &&
              writeFile(root / "p" / "box.dat", box(true)) && writeFile(root / "p" / "box5.dat", box(false));
    std::string list;
    for (const PartSpec& s : kParts) {
        ok = ok && writeFile(root / "parts" / (std::string(s.number) + ".dat"), brick(s));
        std::string entry = std::string(s.number) + ".dat";
        // Pads the file name to 14 characters so that the descriptions line up: "3001.dat" gets
        // six spaces. A name of 14 or more would still get one space as separator.
        entry.resize(std::max<size_t>(entry.size() + 1, 14), ' ');
        list += entry + s.description + "\r\n";
    }
    // Written last, so the list appears only after the files it names have been written.
    ok = ok && writeFile(root / "Parts.lst", list);
    if (!ok) {
        std::fprintf(stderr, "make_starter_library: cannot write below %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
