// The dialogs of the generators: "Fractal landscape generator" with the landscape's surface
// and its brick model side by side, and "Create picture model" with the picture and its
// model. Each builds into a model of its own, which the caller takes after OK; Cancel leaves
// the document as it was.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "generators/landscape.h"
#include "generators/picture_model.h"
#include "geometry/element_list.h"
#include "render/dib_image.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace talvo {

class PartIndex;
class PicturePreview;
class RotatablePreview;

class FractalDialog : public QDialog {
public:
    // The seed of each new landscape (the time in seconds unless a test gives its own).
    using SeedSource = std::function<uint32_t()>;

    // Computes a landscape at 16 x 16 studs and 10 bricks and builds its model at once.
    FractalDialog(const PartIndex& index, QWidget* parent = nullptr, SeedSource seeds = {});
    ~FractalDialog() override;

    // "Compute new landscape" (also any move of a slider): a landscape from the next seed and
    // its surface; the model is out of date.
    void computeLandscape();
    // "Preview model": builds the brick model with a progress dialog and shows it; a failure
    // is told and leaves the model out of date. True when built.
    bool buildModel();
    // OK: builds an out-of-date model first and closes only when the model is there.
    void accept() override;
    // The model OK ended with, moved out (null before).
    std::unique_ptr<ElementList> takeModel();

    const Landscape& landscape() const { return landscape_; }
    const ElementList& surface() const { return surface_; }
    bool modelUpToDate() const { return upToDate_; }
    QSlider* levelsSlider() const { return levels_; }
    QSlider* heightSlider() const { return height_; }
    QCheckBox* basePlateBox() const { return basePlate_; }
    QCheckBox* useColorsBox() const { return useColors_; }
    QCheckBox* usePlatesBox() const { return usePlates_; }
    QComboBox* maxSizeBox() const { return maxSize_; }
    QPushButton* computeButton() const { return compute_; }
    QPushButton* previewButton() const { return preview_; }
    RotatablePreview* landscapePreview() const { return landscapeView_; }
    RotatablePreview* modelPreview() const { return modelView_; }

private:
    LandscapeOptions options() const;
    void markOutOfDate();
    void showSliderValues();
    QLayout* previews();
    QLayout* controls();

    const PartIndex& index_;
    SeedSource seeds_;
    Landscape landscape_;
    ElementList surface_;
    std::unique_ptr<ElementList> model_;
    bool upToDate_ = false;
    QSlider *levels_ = nullptr, *height_ = nullptr;
    QLabel *levelsValue_ = nullptr, *heightValue_ = nullptr;
    QCheckBox *basePlate_ = nullptr, *useColors_ = nullptr, *usePlates_ = nullptr;
    QComboBox* maxSize_ = nullptr;
    QPushButton *compute_ = nullptr, *preview_ = nullptr;
    RotatablePreview *landscapeView_ = nullptr, *modelView_ = nullptr;
};

class PictureModelDialog : public QDialog {
public:
    explicit PictureModelDialog(const PartIndex& index, QWidget* parent = nullptr);
    ~PictureModelDialog() override;

    // "Browse...": the "Open Picture" dialog of the Ui, then loadPicture.
    void browse();
    // Reads the picture; on success shows its name and the picture and builds the model, on
    // failure tells why (warning) and keeps the picture there was. True when read.
    bool loadPicture(const std::string& path);
    // "Preview": builds the model (wait cursor) and shows it; a failure is told and leaves
    // the model out of date. True when built.
    bool buildModel();
    // OK (enabled once a picture is read): builds an out-of-date model first and closes only
    // when the model is there.
    void accept() override;
    // The model OK ended with, moved out (null before).
    std::unique_ptr<ElementList> takeModel();

    PictureModelOptions options() const;
    const DibImage& picture() const { return picture_; }
    bool modelUpToDate() const { return upToDate_; }
    QLineEdit* fileName() const { return name_; }
    QPushButton* browseButton() const { return browse_; }
    QSlider* heightSlider() const { return height_; }
    QComboBox* brickSizeBox() const { return brickSize_; }
    QComboBox* colorBox() const { return color_; }
    QCheckBox* usePlatesBox() const { return usePlates_; }
    QPushButton* previewButton() const { return preview_; }
    QPushButton* okButton() const { return ok_; }
    PicturePreview* picturePreview() const { return pictureView_; }
    RotatablePreview* modelPreview() const { return modelView_; }

private:
    void markOutOfDate();
    QLayout* optionRows();
    QLayout* previews();
    QLayout* buttons();

    const PartIndex& index_;
    DibImage picture_;
    std::unique_ptr<ElementList> model_;
    bool upToDate_ = false;
    QLineEdit* name_ = nullptr;
    QPushButton* browse_ = nullptr;
    QSlider* height_ = nullptr;
    QLabel* heightValue_ = nullptr;
    QComboBox *brickSize_ = nullptr, *color_ = nullptr;
    QCheckBox* usePlates_ = nullptr;
    QPushButton *preview_ = nullptr, *ok_ = nullptr;
    PicturePreview* pictureView_ = nullptr;
    RotatablePreview* modelView_ = nullptr;
};

}  // namespace talvo
