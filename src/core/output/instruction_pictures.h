// The pictures of building instructions, drawn off-screen on threads of their own: the step
// pictures (the parts a step adds as they are, the model's earlier parts faded behind them),
// the pictures of single parts for the parts boxes and the bill of materials, and the finished
// model for the cover. Every picture has a white background and is drawn at twice its size and
// scaled down on the thread that drew it, so its edges are smooth.
#pragma once

#include <cstdint>
#include <vector>

#include "common/math.h"

namespace talvo {

class ElementList;
struct AppSettings;
struct BookLayout;
struct InstructionBook;

// 8-bit red, green and blue, rows from the top; empty when it could not be had.
struct BookPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool empty() const { return rgb.empty(); }
};

// What the pictures take from the settings.
struct BookLook {
    Mat3 view;         // the 3D view's orientation, before a step's ROTSTEP statements
    bool fade = true;  // InstructionsFade: earlier parts of a step picture faded
    bool shading = true;
    bool enableBfc = false;
    int64_t primitiveBudget = 200000000;  // more primitives than this are drawn as boxes

    static BookLook from(const AppSettings& s);
};

enum class BookPictureKind {
    Step,   // a model at a step
    Whole,  // a model or part whole, in its colour, fitted to the picture
};

struct BookPictureJob {
    BookPictureKind kind = BookPictureKind::Whole;
    const ElementList* model = nullptr;  // null: an empty picture
    int step = 1;                        // Step: from 1
    int32_t colour = 0;                  // what colour 16 of the model stands for
    int width = 0, height = 0;
    double scale = 0;  // Step: pixels per LDraw unit at this size (stepScale)
};

// The scale at which the finished model fits a width x height picture under the view of every
// one of its steps (its ROTSTEP statements applied): the tightest of those fits.
double stepScale(const ElementList& model, const Mat3& view, int width, int height);

// Draws every job on up to `threads` threads, each with a renderer of its own. The models are
// only read. An exception of a drawing is passed on once every thread is done.
std::vector<BookPicture> drawBookPictures(const std::vector<BookPictureJob>& jobs, const BookLook& look, int threads);

// The pictures a laid-out book needs, at pictureDpi: the cover, each step, and each part of the
// parts boxes and the bill of materials (a part in one colour at one size drawn once). The
// layout's picture ids are set to the jobs' positions. The view is the look's, for the scale of
// each model's steps.
std::vector<BookPictureJob> planBookPictures(const InstructionBook& book, BookLayout& layout, int pictureDpi,
                                             const Mat3& view);

}  // namespace talvo
