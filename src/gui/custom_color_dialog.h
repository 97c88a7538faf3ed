// "Custom color definition": the primary and the secondary channel of a colour, each by a
// hue-saturation field, a value bar and its H, S, V, R, G and B numbers (0 to 255), one of five
// kinds, and a preview of the resulting colour number. In custom mode the result is that number;
// in define mode it is a named table entry 64 to 255, whose name may then be edited.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "color/color_editing.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace talvo {

class ColorSwatch;
class HueSaturationField;
class ValueBar;

class CustomColorDialog : public QDialog {
public:
    enum class Mode { Custom, Define };
    // The controls of one channel; the numbers in the order H, S, V, R, G, B.
    struct Channel {
        QGroupBox* box = nullptr;
        HueSaturationField* field = nullptr;
        ValueBar* bar = nullptr;
        std::array<QSpinBox*, 6> numbers{};
        Hsv hsv;
    };

    // Starts from a colour number of a table (its kind, channels and, in define mode, name).
    CustomColorDialog(Mode mode, int32_t number, const ColorTable& table, QWidget* parent = nullptr);

    const ColorDefinition& definition() const { return definition_; }
    // The name typed in define mode, at most 40 characters.
    std::string name() const;

    Channel& primary() { return channels_[0]; }
    Channel& secondary() { return channels_[1]; }
    QComboBox* kindBox() const { return kind_; }
    ColorSwatch* preview() const { return preview_; }
    QLineEdit* nameEdit() const { return name_; }

private:
    QGroupBox* makeChannel(int k, const QString& title);
    void numbersEdited(int k, bool hsvEdited);
    void picked(int k);
    // A new colour for channel k; the primary channel's goes to the secondary one too unless
    // the colour is dithered.
    void setChannel(int k, Hsv hsv, Rgba rgb);
    void showChannel(int k);
    void showResult();

    Mode mode_;
    ColorDefinition definition_;
    std::array<Channel, 2> channels_{};
    QComboBox* kind_ = nullptr;
    ColorSwatch* preview_ = nullptr;
    QLineEdit* name_ = nullptr;
    bool showing_ = false;  // set while the controls are being filled: their changes are not edits
};

}  // namespace talvo
