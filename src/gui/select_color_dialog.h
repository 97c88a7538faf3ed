// "Select color": the colours of the table in effect in pages of 32 (the table's 256 numbers on
// eight pages, then the library's numbers from 256 up), the chosen colour with its name,
// number and kind, a custom colour of any number, the definition of table entries 64 to 255
// and the model's way back to the default colours or forward into them.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "color/color_editing.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace talvo {

class ColorSwatch;
class CustomColorDialog;
class ModelColors;

struct ColorRequest {
    int32_t colour = 0;
    // Only colours 0 to 31 (no pages, no custom colours).
    bool restricted = false;
    // "Define...", "Save as default colors" and "Load default colors" may be used.
    bool defaultsAllowed = true;
    // The active model's colours, which those three change; none: the default table, which
    // the dialog then only shows.
    ModelColors* colors = nullptr;
};

class SelectColorDialog : public QDialog {
public:
    SelectColorDialog(const ColorRequest& request, QWidget* parent = nullptr);

    // The dialog for a request: the chosen colour on OK, nothing on Cancel. tableChanged, when
    // given, tells whether the model's colours were changed (on Cancel too).
    static std::optional<int32_t> choose(QWidget* parent, const ColorRequest& request, bool* tableChanged = nullptr);

    int32_t colour() const { return colour_; }
    bool tableChanged() const { return tableChanged_; }
    int page() const { return page_; }

    ColorSwatch* swatch(int slot) const { return swatches_[static_cast<size_t>(slot)]; }
    ColorSwatch* selectedSwatch() const { return selected_; }
    QSlider* slider() const { return slider_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* numberField() const { return number_; }
    QCheckBox* transparentBox() const { return transparent_; }
    QCheckBox* ditheredBox() const { return dithered_; }
    QPushButton* customButton() const { return custom_; }
    QPushButton* defineButton() const { return define_; }
    QPushButton* saveDefaultsButton() const { return saveDefaults_; }
    QPushButton* loadDefaultsButton() const { return loadDefaults_; }

    // The definition dialog in custom and define mode; tests replace it (a dialog that is not
    // shown is given as it would be at OK, or nothing for Cancel).
    using DefinitionStep = std::function<bool(CustomColorDialog&)>;
    void setDefinitionStep(DefinitionStep step) { definitionStep_ = std::move(step); }

private:
    const ColorTable& table() const;
    QGridLayout* buildSwatches();
    void showPage(int page);
    void refresh();
    void chooseSlot(int slot);
    void numberEntered();
    void customColor();
    void defineColor();
    void saveAsDefault();
    void loadDefaults();
    bool runDefinition(CustomColorDialog& dialog);

    ColorRequest request_;
    ColorPages pages_;
    int32_t colour_ = 0;
    int page_ = 0;
    bool tableChanged_ = false;
    std::array<ColorSwatch*, ColorPages::kPerPage> swatches_{};
    ColorSwatch* selected_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* number_ = nullptr;
    QCheckBox* transparent_ = nullptr;
    QCheckBox* dithered_ = nullptr;
    QPushButton *custom_ = nullptr, *define_ = nullptr, *saveDefaults_ = nullptr, *loadDefaults_ = nullptr;
    DefinitionStep definitionStep_;
};

}  // namespace talvo
