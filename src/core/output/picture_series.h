// The File menu's "Save Pi&cture(s)...": a picture of every building step, or one snapshot of
// the whole model, for the active model or every model of the file, drawn off-screen as the
// view mode draws them in the orientation of the 3D view and written as BMP files, or as PNG
// files when the chosen name ends in ".png".
#pragma once

#include <array>
#include <string>
#include <vector>

namespace talvo {

class DibImage;
class ElementList;
class Progress;
class Renderer;
struct AppSettings;

struct PictureSize {
    const char* text;
    int width, height;
};

// The sizes of the options dialog, "160 x 120" to "1600 x 1200".
extern const std::array<PictureSize, 7> kPictureSizes;

// The options of the "Save Picture Options" dialog; they start from these values every time.
struct PictureOptions {
    bool snapshot = false;  // false: "Picture of every step"
    int width = 640, height = 480;
    bool allModels = true;  // "Pictures for all sub-models"
};

// The pictures of a model in every-step mode: its steps, one more with APVT on (the whole model
// with every earlier step dimmed).
int pictureSteps(const ElementList& model, int apvt);

// The models pictured: all of them but the part sections (the main model always), or only the
// active one, whatever it is.
std::vector<ElementList*> picturedModels(const std::vector<ElementList*>& models, size_t active, bool allModels);

// The number of pictures of a series.
int pictureCount(const std::vector<ElementList*>& pictured, bool snapshot, int apvt);

// A chosen file name split into the base and the suffix (from the last '.' of the file name on;
// ".bmp" when the file name has none).
struct PictureName {
    std::string base, suffix;
};
PictureName splitPictureName(const std::string& chosen);

// Picture k (from 1) of total: base + suffix for one picture, else base + k with as many digits
// as the total has (at least one, with leading zeros; four from 1000 on, more only as needed)
// + suffix.
std::string pictureFileName(const PictureName& name, int k, int total);

// Draws the model at a step (from 1; -1 for a snapshot of the whole model, nothing dimmed) into
// the renderer at the size, fitted, in the 3D view's orientation, as the view mode draws it.
void drawOutputPicture(Renderer& r, ElementList& model, int step, int width, int height, const AppSettings& settings);

// Writes a picture: PNG for a name ending in ".png" (any case), BMP otherwise, the file replaced
// only when complete. False when that fails, with error naming the file and the reason.
bool writePicture(const DibImage& image, const std::string& path, std::string& error);

struct PictureSeriesResult {
    int written = 0;
    bool cancelled = false;
    bool failed = false;  // a file could not be written; the series stopped there
    std::string failedFile;
    std::string failure;  // why: the file and the reason
};

// Draws and writes the series. With more than one picture the progress shows "Creating
// pictures ..." and advances by one per picture; Cancel stops the series after the current one.
PictureSeriesResult savePictureSeries(const std::vector<ElementList*>& pictured, const PictureOptions& options,
                                      const std::string& chosenPath, const AppSettings& settings, Progress& progress);

}  // namespace talvo
