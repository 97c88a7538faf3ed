/*
 * Lets the user shape a generated model, either a random landscape or a relief of a picture, and
 * hands the result over once OK is pressed. Each dialog owns its model_ and an upToDate_ flag
 * telling whether that model matches the present controls. A changed control clears the flag
 * through markOutOfDate, buildModel sets it again when the build succeeds, and accept builds first
 * when it is clear. After acceptance the caller fetches the model with takeModel, which gives up
 * ownership. The previews are handed pointers to members of the dialog, so a view is detached
 * before its model leaves.
 */
#include "generator_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <ctime>
#include <filesystem>
#include <utility>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "picture_files.h"
#include "background_dialog.h"
#include "progress_dialog.h"
#include "rotatable_preview.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

constexpr int kPreviewSize = 260;


QSlider* slider(QWidget* parent, int lo, int hi, int value) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    // The range comes before the value because QSlider clamps the value to the range in force.
    // With a page step of 1, a click beside the handle also moves by a single step.
    s->setRange(lo, hi);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    s->setValue(value);
    s->setMinimumWidth(180);
    return s;
}

QComboBox* brickSizes(QWidget* parent) {
    auto* box = new QComboBox(parent);
    // The position in this list is what the options pass to the builders as the brick size, so
    // reordering the entries changes the models built.
    for (const char* s : {"1 x 1", "1 x 2", "2 x 2", "4 x 2"}) box->addItem(s);
    return box;
}

QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setMinimumWidth(30);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

RotatablePreview* turnablePreview(QWidget* parent) {
    auto* p = new RotatablePreview(parent);
    // Five to four: 260 wide gives 208 high. The starting view is the 3D orientation from the
    // settings.
    p->setMinimumSize(kPreviewSize, kPreviewSize * 4 / 5);
    p->setMatrix(settings().orientation(VIEW_3D));
    return p;
}

// Two previews side by side, each below its caption, sharing the width.
QLayout* sideBySide(QWidget* parent, const char* leftCaption, QWidget* left, const char* rightCaption, QWidget* right) {
    // The row is created without a parent; it gets one when the caller adds it to the dialog's
    // layout.
    auto* row = new QHBoxLayout;
    for (auto [caption, preview] : {std::pair{leftCaption, left}, std::pair{rightCaption, right}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption, parent));
        column->addWidget(preview, 1);
        row->addLayout(column, 1);
    }
    return row;
}

uint32_t timeSeed() { return static_cast<uint32_t>(std::time(nullptr)); }

}  // namespace

// ---- Fractal landscape generator

FractalDialog::FractalDialog(const PartIndex& index, QWidget* parent, SeedSource seeds)
    : QDialog(parent), index_(index), seeds_(seeds ? std::move(seeds) : SeedSource(timeSeed)),
      model_(std::make_unique<ElementList>()) {
    setWindowTitle("Fractal landscape generator");
    auto* layout = new QVBoxLayout(this);
    // The views and controls must all exist before computeLandscape, which reads the sliders,
    // fills the landscape view and changes the Preview button.
    layout->addLayout(previews(), 1);
    layout->addLayout(controls());
    computeLandscape();
    // The first model is built with a plain Progress, so no progress window opens while the dialog
    // is still being constructed. A failure here shows no message; it leaves the model view empty
    // and the Preview button enabled, and OK will try again.
    Progress quiet;
    upToDate_ = buildLandscapeModel(landscape_, options(), index_, *model_, quiet).result.ok();
    if (upToDate_) modelView_->setModel(model_.get());
    preview_->setEnabled(!upToDate_);
}

FractalDialog::~FractalDialog() = default;

QLayout* FractalDialog::previews() {
    landscapeView_ = turnablePreview(this);
    modelView_ = turnablePreview(this);
    return sideBySide(this, "Fractal Landscape", landscapeView_, "Model", modelView_);
}

QLayout* FractalDialog::controls() {
    // The slider holds an exponent, not a width: showSliderValues displays 1 << 4, that is 16
    // studs, for the initial value 4.
    levels_ = slider(this, kMinLandscapeLevels, kMaxLandscapeLevels, 4);
    height_ = slider(this, kMinLandscapeHeight, kMaxLandscapeHeight, 10);
    levelsValue_ = valueLabel(this);
    heightValue_ = valueLabel(this);
    basePlate_ = new QCheckBox("Base plate", this);
    basePlate_->setChecked(true);
    useColors_ = new QCheckBox("Use colors", this);
    useColors_->setChecked(true);
    usePlates_ = new QCheckBox("Use plates", this);
    maxSize_ = brickSizes(this);
    compute_ = new QPushButton("Compute new landscape", this);
    preview_ = new QPushButton("Preview model", this);
    QDialogButtonBox* box = okCancel(*this);  // OK runs FractalDialog::accept
    // Size and height are part of the landscape itself, so each step of these sliders computes a
    // new one. The signals are connected after the initial values are set, so nothing runs before
    // the controls are complete.
    for (QSlider* s : {levels_, height_}) connect(s, &QSlider::valueChanged, this, [this] { computeLandscape(); });
    // These options affect only how bricks are laid. The landscape is kept, and just the model
    // built from it goes out of date.
    for (QCheckBox* c : {basePlate_, useColors_, usePlates_}) connect(c, &QCheckBox::toggled, this, [this] { markOutOfDate(); });
    connect(maxSize_, &QComboBox::currentIndexChanged, this, [this] { markOutOfDate(); });
    connect(compute_, &QPushButton::clicked, this, [this] { computeLandscape(); });
    connect(preview_, &QPushButton::clicked, this, [this] { buildModel(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Width / Depth [Studs]", this), 0, 0);
    grid->addWidget(levels_, 0, 1);
    grid->addWidget(levelsValue_, 0, 2);
    grid->addWidget(new QLabel("Height [Plates/Bricks]", this), 1, 0);
    grid->addWidget(height_, 1, 1);
    grid->addWidget(heightValue_, 1, 2);
    auto* options = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(basePlate_), static_cast<QWidget*>(useColors_), static_cast<QWidget*>(usePlates_)})
        options->addWidget(w);
    options->addSpacing(12);
    options->addWidget(new QLabel("Max. Brick size", this));
    options->addWidget(maxSize_);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(compute_);
    buttons->addWidget(preview_);
    buttons->addStretch(1);
    buttons->addWidget(box);
    auto* v = new QVBoxLayout;
    v->addLayout(grid);
    v->addLayout(options);
    v->addLayout(buttons);
    return v;
}

LandscapeOptions FractalDialog::options() const {
    // The values are given by position and must follow the member order of LandscapeOptions.
    return {basePlate_->isChecked(), useColors_->isChecked(), usePlates_->isChecked(), maxSize_->currentIndex()};
}

void FractalDialog::showSliderValues() {
    levelsValue_->setText(QString::number(1 << levels_->value()));
    heightValue_->setText(QString::number(height_->value()));
}

void FractalDialog::computeLandscape() {
    showSliderValues();
    // The qualified name is needed: inside the class, the member function of the same name hides
    // the free one. The seed source is asked on every call, so the button can produce another
    // landscape with unchanged sliders.
    landscape_ = talvo::computeLandscape(levels_->value(), height_->value(), seeds_());
    buildLandscapeSurface(landscape_, surface_);
    // The surface is rebuilt in place and then set again, so that the view is told about the new
    // content.
    landscapeView_->setModel(&surface_);
    markOutOfDate();
}

// Removes the old model from view at once, so that a model not matching the controls is not shown.
// model_ itself stays and is the target of the next build.
void FractalDialog::markOutOfDate() {
    upToDate_ = false;
    modelView_->setModel(nullptr);
    preview_->setEnabled(true);
}

bool FractalDialog::buildModel() {
    // Detached before the build, because the builder works on the very object the view was
    // showing, and the progress dialog may let the view repaint meanwhile.
    modelView_->setModel(nullptr);
    ProgressDialog progress;
    progress.open(this);
    const LandscapeBuild b = buildLandscapeModel(landscape_, options(), index_, *model_, progress);
    upToDate_ = b.result.ok();
    if (upToDate_) {
        // One progress step before and one after handing the model to the view, so that this part
        // counts in the progress as well.
        progress.stepOnce();
        modelView_->setModel(model_.get());
        progress.stepOnce();
    }
    progress.close();
    preview_->setEnabled(!upToDate_);
    // A cancelled build returns false like a failed one but brings up no message, since the user
    // asked for it.
    if (!upToDate_ && b.result.failure != StackFailure::Cancelled)
        ui().message(stackFailureMessage(b.result), MessageIcon::Warning);
    return upToDate_;
}

void FractalDialog::accept() {
    // OK on an outdated model builds it first. If that fails or is cancelled, the dialog stays
    // open.
    if (!upToDate_ && !buildModel()) return;
    QDialog::accept();
}

// Gives the model away once: the move leaves model_ null, so a second call returns null and the
// dialog must not build again afterwards. A dialog that was not accepted also yields null.
std::unique_ptr<ElementList> FractalDialog::takeModel() {
    if (result() != QDialog::Accepted || !upToDate_) return nullptr;
    // The view would otherwise keep a pointer to a model it no longer shares an owner with.
    modelView_->setModel(nullptr);
    return std::move(model_);
}

// ---- Create picture model

PictureModelDialog::PictureModelDialog(const PartIndex& index, QWidget* parent)
    : QDialog(parent), index_(index), model_(std::make_unique<ElementList>()) {
    setWindowTitle("Create picture model");
    auto* layout = new QVBoxLayout(this);
    // The rows are built before the Preview button that markOutOfDate uses. This works because
    // optionRows sets its initial values before it connects the signals.
    layout->addLayout(optionRows());
    layout->addLayout(previews(), 1);
    layout->addLayout(buttons());
}

PictureModelDialog::~PictureModelDialog() = default;

QLayout* PictureModelDialog::optionRows() {
    name_ = new QLineEdit(this);
    name_->setReadOnly(true);
    name_->setMinimumWidth(320);
    browse_ = new QPushButton("Browse...", this);
    height_ = slider(this, 0, kMaxPictureHeightScale, 5);
    // Dragging shows the value; the model is out of date once the slider is let go (keys and
    // clicks beside the handle change it at once).
    height_->setTracking(false);
    heightValue_ = valueLabel(this);
    heightValue_->setNum(5);
    brickSize_ = brickSizes(this);
    color_ = new QComboBox(this);
    // The row number is cast to PictureColoring in options, so the entries must stay in the order
    // of that enumeration.
    for (const char* c : {"None", "Fake", "Real"}) color_->addItem(c);
    color_->setCurrentIndex(static_cast<int>(PictureColoring::Real));
    usePlates_ = new QCheckBox("Use plates", this);
    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(height_, &QSlider::sliderMoved, heightValue_, qOverload<int>(&QLabel::setNum));
    connect(height_, &QSlider::valueChanged, this, [this](int v) {
        heightValue_->setNum(v);
        markOutOfDate();
    });
    for (QComboBox* c : {brickSize_, color_}) connect(c, &QComboBox::currentIndexChanged, this, [this] { markOutOfDate(); });
    connect(usePlates_, &QCheckBox::toggled, this, [this] { markOutOfDate(); });

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel("File name:", this));
    file->addWidget(name_, 1);
    file->addWidget(browse_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Height:", this));
    row->addWidget(height_, 1);
    row->addWidget(heightValue_);
    row->addSpacing(12);
    row->addWidget(new QLabel("Brick size:", this));
    row->addWidget(brickSize_);
    row->addWidget(new QLabel("Color", this));
    row->addWidget(color_);
    row->addWidget(usePlates_);
    auto* v = new QVBoxLayout;
    v->addLayout(file);
    v->addLayout(row);
    return v;
}

QLayout* PictureModelDialog::previews() {
    pictureView_ = new PicturePreview(this);
    pictureView_->setMinimumSize(kPreviewSize, kPreviewSize * 4 / 5);
    modelView_ = turnablePreview(this);
    return sideBySide(this, "Picture Preview:", pictureView_, "Model Preview:", modelView_);
}

QLayout* PictureModelDialog::buttons() {
    preview_ = new QPushButton("Preview", this);
    // Enter triggers Preview rather than OK. Both stay disabled until loadPicture has read a
    // picture.
    preview_->setDefault(true);
    preview_->setEnabled(false);
    ok_ = new QPushButton("OK", this);
    ok_->setEnabled(false);
    auto* cancel = new QPushButton("Cancel", this);
    connect(preview_, &QPushButton::clicked, this, [this] { buildModel(); });
    connect(ok_, &QPushButton::clicked, this, &PictureModelDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PictureModelDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : {preview_, ok_, cancel}) row->addWidget(b);
    return row;
}

PictureModelOptions PictureModelDialog::options() const {
    return {height_->value(), brickSize_->currentIndex(), static_cast<PictureColoring>(color_->currentIndex()),
            usePlates_->isChecked()};
}

void PictureModelDialog::browse() {
    FileDialogRequest request;
    request.title = "Open Picture";
    request.filter = kPictureFilter;
    // The folder of the picture shown, else the models folder.
    request.folder = name_->text().isEmpty() ? settings().savePath
                                             : std::filesystem::path(name_->text().toStdString()).parent_path().string();
    // Cancelling the file dialog keeps the present picture and model.
    if (const auto chosen = ui().chooseFile(request)) loadPicture(*chosen);
}

// Returns whether the picture was read, not whether a model could be built from it; buildModel
// reports its own failure.
bool PictureModelDialog::loadPicture(const std::string& path) {
    // Read into a local image first, so that a file that cannot be read leaves the current
    // picture, its name and its model in place.
    DibImage read;
    const EditorPictureRead r = readEditorPicture(path, read);
    if (!r.ok()) {
        ui().message(r.message, MessageIcon::Warning);
        return false;
    }
    picture_ = std::move(read);
    name_->setText(qs(path));
    // The view gets the address of the member, which is why picture_ is replaced before this call
    // and not after it.
    pictureView_->setPicture(&picture_);
    ok_->setEnabled(true);
    buildModel();
    return true;
}

// Unlike in the landscape dialog, the previous model stays in view until the next build. The
// Preview button comes on only when there is a picture to build from.
void PictureModelDialog::markOutOfDate() {
    upToDate_ = false;
    preview_->setEnabled(!picture_.empty());
}

bool PictureModelDialog::buildModel() {
    if (picture_.empty()) return false;
    StackResult r;
    {
        // The scope ends the wait cursor before a message box can open below.
        WaitCursor wait(ui());
        r = buildPictureModel(picture_, options(), solidPalette(defaultColorTable()), index_, *model_);
    }
    upToDate_ = r.ok();
    modelView_->setModel(model_.get());
    preview_->setEnabled(!upToDate_);
    if (!upToDate_) ui().message(stackFailureMessage(r), MessageIcon::Warning);
    return upToDate_;
}

void PictureModelDialog::accept() {
    // Without a picture OK does nothing. Otherwise an outdated model is built first, and a failed
    // build keeps the dialog open.
    if (picture_.empty() || (!upToDate_ && !buildModel())) return;
    QDialog::accept();
}

std::unique_ptr<ElementList> PictureModelDialog::takeModel() {
    // Both conditions are needed: the model must match the controls, and the user must have
    // confirmed it. As in the landscape dialog, the model can be taken once.
    if (result() != QDialog::Accepted || !upToDate_) return nullptr;
    modelView_->setModel(nullptr);
    return std::move(model_);
}

}  // namespace talvo
