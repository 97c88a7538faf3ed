// Drawing small models in tests: a library written into a temporary folder with its own run-long
// context, models read from text, and a renderer whose projection maps view space 1:1 onto
// pixels (depth four times z), so that a test places its faces on known pixels.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "color/color_table.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "library_fixture.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "test_support.h"

namespace talvo::test {

// A rectangle facing the viewer of the front view, from (x0, y0) to (x1, y1) at depth z: "4"
// statements wound counter-clockwise on the screen (a front face), or clockwise (a back face).
inline std::string frontQuad(int colour, int x0, int y0, int x1, int y1, int z = 0) {
    auto n = [](int v) { return std::to_string(v); };
    return "4 " + n(colour) + " " + n(x0) + " " + n(y0) + " " + n(z) + " " + n(x0) + " " + n(y1) + " " + n(z) + " " +
           n(x1) + " " + n(y1) + " " + n(z) + " " + n(x1) + " " + n(y0) + " " + n(z) + "\n";
}
inline std::string backQuad(int colour, int x0, int y0, int x1, int y1, int z = 0) {
    auto n = [](int v) { return std::to_string(v); };
    return "4 " + n(colour) + " " + n(x0) + " " + n(y0) + " " + n(z) + " " + n(x1) + " " + n(y0) + " " + n(z) + " " +
           n(x1) + " " + n(y1) + " " + n(z) + " " + n(x0) + " " + n(y1) + " " + n(z) + "\n";
}
// A type 1 line placing a file at (x, y, z) with the identity matrix.
inline std::string partLine(long colour, const std::string& file, int x = 0, int y = 0, int z = 0) {
    return "1 " + std::to_string(colour) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(z) + " 1 0 0 0 1 0 0 0 1 " + file + "\n";
}

// Files by path below the library base folder ("parts/face.dat", "p/stud.dat").
using SceneFiles = std::map<std::string, std::string>;

class DrawingScene {
public:
    explicit DrawingScene(const SceneFiles& files = {}, int width = 64, int height = 64)
        : width_(width), height_(height) {
        namespace fs = std::filesystem;
        for (const char* d : {"p", "parts"}) fs::create_directories(dir_.path() / "ldraw" / d);
        writeFile(dir_.path() / "ldraw" / "p" / "stud.dat", "0 Stud\n");
        for (const auto& [path, text] : files) {
            fs::create_directories((dir_.path() / "ldraw" / path).parent_path());
            writeFile(dir_.path() / "ldraw" / path, text);
        }
        lib_ = std::make_unique<LibraryContext>(dir_.path() / "ldraw");
    }

    const TempDir& dir() const { return dir_; }
    std::filesystem::path base() const { return dir_.path() / "ldraw"; }
    LibraryContext& library() { return *lib_; }

    // Reads a model (kept by the scene).
    ElementList& model(const std::string& text) {
        auto m = std::make_unique<ElementList>();
        readModel(*m, text, "test model");
        models_.push_back(std::move(m));
        return *models_.back();
    }

    // A new frame with the 1:1 projection.
    void begin(bool shading = false) {
        r.setBackgroundColour(15);
        ASSERT_TRUE(r.beginFrame(width_, height_, shading));
        r.setProjection(Projection{});
    }

    // Draws the model with the identity view (the front view) from the top context.
    void draw(ElementList& m, const ModelDrawOptions& o = {}, int32_t previewColour = 0, const Mat3& view = {}) {
        drawModel(r, m, topContext(m, view, previewColour), o);
    }

    DibImage::Bgr at(int x, int y) const { return r.image().pixel(x, y); }

    // The unshaded primary of a colour number in the default table.
    static DibImage::Bgr colour(int32_t c) {
        const Rgba p = colorChannels(defaultColorTable(), c).primary;
        return DibImage::Bgr{p.b, p.g, p.r};
    }
    static DibImage::Bgr white() { return DibImage::Bgr{255, 255, 255}; }

    Renderer r;

private:
    int width_, height_;
    TempDir dir_;
    std::unique_ptr<LibraryContext> lib_;
    std::vector<std::unique_ptr<ElementList>> models_;  // released before the part cache goes
};

}  // namespace talvo::test

// Pixel colours print as (red, green, blue) in failure messages.
namespace talvo {
inline std::ostream& operator<<(std::ostream& os, const DibImage::Bgr& c) {
    return os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace talvo
