/*
 * Names, draws and writes a numbered series of model pictures. savePictureSeries hands its
 * arguments to a Series, whose run counts the pictures first, because the total fixes both the
 * progress range and the number of digits in the file names. Each picture then takes the same
 * path: pictureFileName, drawOutputPicture into the one renderer of the series, writePicture. A
 * failed write or a cancel ends the series, and the result keeps the count of files written until
 * then.
 */
#include "output/picture_series.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/current_options.h"
#include "app/settings.h"
#include "common/progress.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "library/library_files.h"
#include "render/model_drawing.h"
#include "render/png_writer.h"
#include "render/renderer.h"

namespace talvo {

const std::array<PictureSize, 7> kPictureSizes = {{{"160 x 120", 160, 120},
                                                    {"320 x 240", 320, 240},
                                                    {"640 x 480", 640, 480},
                                                    {"800 x 600", 800, 600},
                                                    {"1024 x 768", 1024, 768},
                                                    {"1280 x 1024", 1280, 1024},
                                                    {"1600 x 1200", 1600, 1200}}};

// A model without steps gets no extra picture either: with APVT on, 5 steps give 6 pictures, but 0
// steps give 0.
int pictureSteps(const ElementList& model, int apvt) {
    const int n = model.stepCount();
    return n + (apvt != 0 && n > 0 ? 1 : 0);
}

// An active index past the end gives an empty list, so the series then has no pictures.
std::vector<ElementList*> picturedModels(const std::vector<ElementList*>& models, size_t active, bool allModels) {
    if (allModels) return shownModels(models, programLibrary());
    if (active < models.size()) return {models[active]};
    return {};
}

int pictureCount(const std::vector<ElementList*>& pictured, bool snapshot, int apvt) {
    if (snapshot) return static_cast<int>(pictured.size());
    int n = 0;
    for (const ElementList* m : pictured) n += pictureSteps(*m, apvt);
    return n;
}

// A dot counts only behind the last slash: "/a.b/car" stays whole as the base and gets ".bmp",
// while "/a.b/car.png" splits into "/a.b/car" and ".png".
PictureName splitPictureName(const std::string& chosen) {
    const size_t slash = chosen.rfind('/');
    const size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {chosen, ".bmp"};
    return {chosen.substr(0, dot), chosen.substr(dot)};
}

std::string pictureFileName(const PictureName& name, int k, int total) {
    if (total <= 1) return name.base + name.suffix;
    const int digits = total < 10 ? 1 : total < 100 ? 2 : total < 1000 ? 3 : 4;
    char number[32];
    // The width is a minimum, so a longer number is never cut. Picture 7 of 120 has 3 digits:
    // "car" and ".png" give "car007.png".
    std::snprintf(number, sizeof number, "%0*d", digits, k);
    return name.base + number + name.suffix;
}

void drawOutputPicture(Renderer& r, ElementList& model, int step, int width, int height, const AppSettings& settings) {
    DrawSettings drawing = drawSettingsFrom(settings);
    ActiveModelView view;
    view.model = &model;
    view.editMode = false;
    if (step < 0) {
        drawing.apvt = 0;  // the whole model, nothing dimmed
        // At least 1, because steps count from 1 and a model may have none.
        view.stepCount = view.step = std::max(model.stepCount(), 1);
    } else {
        // The extra APVT picture is part of the count, so that step 6 of a model with 5 steps
        // still lies in the view's range.
        view.stepCount = pictureSteps(model, drawing.apvt);
        view.step = step;
    }
    PaneView pane;
    pane.clientWidth = width;
    pane.clientHeight = height;
    pane.matrix = settings.orientation(6);
    r.setWireframe(false);
    r.setOutline(false);
    r.enableIds(drawing.apvt != 0);  // dimming tells earlier steps by their identifiers
    // Made anew for each picture, so nothing in it carries over from the model or step drawn
    // before.
    PaneDrawState state;
    drawActiveModel(r, state, view, pane, true, drawing);
}

bool writePicture(const DibImage& image, const std::string& path, std::string& error) {
    const std::string lower = lowerAscii(path);
    // The length is tested first: for a shorter path, size() - 4 would wrap around and compare
    // would throw. Only the test uses the lowered copy; the file keeps the name as chosen.
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".png") == 0) return writePng(image, path, error);
    return image.writeBmp(path, error);
}

namespace {

// Good for one run, since k_, total_ and result_ are not reset. It keeps references to the
// options, settings and progress, which must outlive it.
class Series {
public:
    Series(const PictureOptions& o, const std::string& chosen, const AppSettings& s, Progress& p)
        : options_(o), name_(splitPictureName(chosen)), settings_(s), progress_(p) {
        renderer_.setThreadsByWork(defaultDrawingThreads());
    }

    PictureSeriesResult run(const std::vector<ElementList*>& pictured) {
        total_ = pictureCount(pictured, options_.snapshot, settings_.apvt);
        if (total_ > 1) {
            progress_.setText("Creating pictures ...");
            // The position starts at 1 and moves on after each picture, so 3 step pictures take it
            // from 1 to 4, the end of the range.
            progress_.setRange(1, options_.snapshot ? total_ : total_ + 1);
            progress_.setStep(1);
            progress_.setPos(1);
        }
        for (ElementList* m : pictured) {
            if (options_.snapshot) picture(*m, -1);
            for (int s = 1; !options_.snapshot && s <= pictureSteps(*m, settings_.apvt) && !stopped(); ++s) picture(*m, s);
            if (stopped()) break;
        }
        return result_;
    }

private:
    bool stopped() const { return result_.failed || result_.cancelled; }

    void picture(ElementList& model, int step) {
        // The number runs on across the models: after a model with 2 pictures, the next one starts
        // at 3.
        const std::string path = pictureFileName(name_, ++k_, total_);
        drawOutputPicture(renderer_, model, step, options_.width, options_.height, settings_);
        if (!writePicture(renderer_.image(), path, result_.failure)) {
            result_.failed = true;
            result_.failedFile = path;
            return;
        }
        ++result_.written;
        // A single picture leaves the progress alone, as run has not set it up, and so cannot be
        // cancelled.
        if (total_ <= 1) return;
        progress_.stepOnce();
        // Asked only after the file is written and counted, so a cancel never leaves the current
        // picture out.
        if (progress_.cancelled()) result_.cancelled = true;
    }

    const PictureOptions& options_;
    PictureName name_;
    const AppSettings& settings_;
    Progress& progress_;
    Renderer renderer_;
    int total_ = 0, k_ = 0;
    PictureSeriesResult result_;
};

}  // namespace

PictureSeriesResult savePictureSeries(const std::vector<ElementList*>& pictured, const PictureOptions& options,
                                      const std::string& chosenPath, const AppSettings& settings, Progress& progress) {
    return Series(options, chosenPath, settings, progress).run(pictured);
}

}  // namespace talvo
