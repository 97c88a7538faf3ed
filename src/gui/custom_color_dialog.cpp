/*
 * Edits a colour definition through two sets of linked controls, one per channel. A change in a
 * picker arrives in picked, one in a number box in numbersEdited; both hand setChannel a matching
 * HSV and RGB pair, which it stores before refilling the controls of both channels and the
 * preview. The definition holds the RGB values, while the HSV values are kept beside it in
 * channels_, because a grey's RGB no longer tells its hue.
 */
#include "custom_color_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "color_pickers.h"
#include "color_swatch.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

constexpr int kMaxName = 40;

Rgba rgbOfNumbers(const std::array<QSpinBox*, 6>& n) {
    return {static_cast<uint8_t>(n[3]->value()), static_cast<uint8_t>(n[4]->value()),
            static_cast<uint8_t>(n[5]->value()), 255};
}

Hsv hsvOfNumbers(const std::array<QSpinBox*, 6>& n) {
    return {static_cast<uint8_t>(n[0]->value()), static_cast<uint8_t>(n[1]->value()),
            static_cast<uint8_t>(n[2]->value())};
}

}  // namespace

CustomColorDialog::CustomColorDialog(Mode mode, int32_t number, const ColorTable& table, QWidget* parent)
    : QDialog(parent), mode_(mode), definition_(ColorDefinition::of(table, number)) {
    setWindowTitle("Custom color definition");
    auto* channelsRow = new QHBoxLayout;
    channelsRow->addWidget(makeChannel(0, "Primary color"));
    channelsRow->addWidget(makeChannel(1, "Secondary color"));

    kind_ = new QComboBox(this);
    kind_->setObjectName("kind");
    for (const char* k : kColorKindNames) kind_->addItem(k);
    // Chosen before the handler is connected: the handler calls showResult, which needs preview_,
    // and that does not exist yet.
    kind_->setCurrentIndex(static_cast<int>(definition_.kind));
    preview_ = new ColorSwatch(this);
    preview_->setObjectName("preview");
    preview_->setFixedSize(64, 40);
    name_ = new QLineEdit(this);
    name_->setObjectName("name");
    name_->setMaxLength(kMaxName);
    name_->setEnabled(mode_ == Mode::Define);
    if (mode_ == Mode::Define) name_->setText(QString::fromStdString(colorName(table, number)));

    auto* form = new QFormLayout;
    form->addRow("Kind:", kind_);
    form->addRow("Preview", preview_);
    form->addRow("Name:", name_);
    QDialogButtonBox* buttons = okCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(channelsRow);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int k) {
        // The index is cast directly, so the entries of kColorKindNames must stand in the order of
        // the ColorKind values.
        definition_.kind = static_cast<ColorKind>(k);
        showResult();
    });
    // The HSV values must be set before the first showChannel, which copies them into the controls
    // and does not derive them.
    channels_[0].hsv = rgbToHsv(definition_.primary.r, definition_.primary.g, definition_.primary.b);
    channels_[1].hsv = rgbToHsv(definition_.secondary.r, definition_.secondary.g, definition_.secondary.b);
    showChannel(0);
    showChannel(1);
    showResult();
}

// The limit counts UTF-16 units, so the UTF-8 string returned can be longer than 40 bytes.
std::string CustomColorDialog::name() const { return name_->text().left(kMaxName).toStdString(); }

QGroupBox* CustomColorDialog::makeChannel(int k, const QString& title) {
    Channel& c = channels_[static_cast<size_t>(k)];
    const QString prefix = k == 0 ? "primary" : "secondary";
    c.box = new QGroupBox(title, this);
    c.field = new HueSaturationField(c.box);
    c.field->setObjectName(prefix + "Field");
    c.field->setFixedSize(160, 120);
    c.bar = new ValueBar(c.box);
    c.bar->setObjectName(prefix + "Bar");
    c.bar->setFixedSize(20, 120);
    c.field->setChangeHandler([this, k] { picked(k); });
    c.bar->setChangeHandler([this, k] { picked(k); });

    auto* grid = new QGridLayout(c.box);
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(c.field);
    pickers->addWidget(c.bar);
    grid->addLayout(pickers, 0, 0, 1, 6);
    const char* labels[6] = {"H", "S", "V", "R", "G", "B"};
    for (int n = 0; n < 6; ++n) {
        auto* spin = new QSpinBox(c.box);
        spin->setRange(0, 255);
        spin->setObjectName(prefix + labels[n]);
        c.numbers[static_cast<size_t>(n)] = spin;
        // Label and box pairs, three to a row below the pickers: n = 4 (G) gives row 2, with its
        // label in column 2 and its box in column 3.
        grid->addWidget(new QLabel(labels[n], c.box), 1 + n / 3, (n % 3) * 2, Qt::AlignRight);
        grid->addWidget(spin, 1 + n / 3, (n % 3) * 2 + 1);
        connect(spin, &QSpinBox::valueChanged, this, [this, k, n] { numbersEdited(k, n < 3); });
    }
    return c.box;
}

// The three numbers of the edited group are taken as typed and the other three are computed from
// them. With H 100, S 0, V 200 the colour is a grey, yet H stays at 100 because the typed HSV is
// stored instead of being worked out again from the RGB.
void CustomColorDialog::numbersEdited(int k, bool hsvEdited) {
    if (showing_) return;
    const Channel& c = channels_[static_cast<size_t>(k)];
    if (hsvEdited) {
        const Hsv hsv = hsvOfNumbers(c.numbers);
        setChannel(k, hsv, hsvToRgb(hsv.h, hsv.s, hsv.v));
        return;
    }
    const Rgba rgb = rgbOfNumbers(c.numbers);
    setChannel(k, rgbToHsv(rgb.r, rgb.g, rgb.b), rgb);
}

void CustomColorDialog::picked(int k) {
    const Channel& c = channels_[static_cast<size_t>(k)];
    const Hsv hsv{c.field->hue(), c.field->saturation(), c.bar->value()};
    setChannel(k, hsv, hsvToRgb(hsv.h, hsv.s, hsv.v));
}

void CustomColorDialog::setChannel(int k, Hsv hsv, Rgba rgb) {
    channels_[static_cast<size_t>(k)].hsv = hsv;
    if (k == 1) {
        definition_.secondary = rgb;
    } else {
        definition_.setPrimary(rgb);
        // Without a secondary colour of its own, the second channel's controls follow the
        // primary's HSV, hue of a grey included.
        if (!definition_.hasOwnSecondary()) channels_[1].hsv = hsv;
    }
    showChannel(0);
    showChannel(1);
    showResult();
}

void CustomColorDialog::showChannel(int k) {
    Channel& c = channels_[static_cast<size_t>(k)];
    const Rgba& rgb = k == 0 ? definition_.primary : definition_.secondary;
    const int values[6] = {c.hsv.h, c.hsv.s, c.hsv.v, rgb.r, rgb.g, rgb.b};
    // setValue emits valueChanged at once, and numbersEdited ignores it while this is set.
    // Otherwise, going from H 10, S 20 to H 30, S 40, the first call would report H 30 with the
    // old S 20 and store that mixture as an edit.
    showing_ = true;
    for (size_t n = 0; n < 6; ++n) c.numbers[n]->setValue(values[n]);
    showing_ = false;
    c.field->setHueSaturation(c.hsv.h, c.hsv.s);
    c.bar->setColor(c.hsv.h, c.hsv.s, c.hsv.v);
}

void CustomColorDialog::showResult() {
    preview_->setColor(definition_.number());
    // Disabling the box also disables the pickers and numbers inside it, so the user can edit the
    // secondary channel only while the colour has its own. This runs after a change of kind as
    // well as of colour.
    channels_[1].box->setEnabled(definition_.hasOwnSecondary());
}

}  // namespace talvo
