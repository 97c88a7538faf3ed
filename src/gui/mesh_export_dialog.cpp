/*
 * Builds the export dialog, reads its widgets back into a MeshExportChoice, and runs the export
 * command with that choice. The widgets become values in choice(), which format changes, browsing,
 * accepting and exporting go through, so they agree on the file name and its ending. The command
 * keeps the last accepted choice together with the document's path and seeds the next dialog from
 * it. A model is passed around as a position in the list given to the dialog, so the command has
 * to index that same list afterwards.
 */
#include "mesh_export_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/settings.h"
#include "common/context.h"
#include "common/ui.h"
#include "common/user_folders.h"
#include "edit/document.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "output_commands.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

struct FormatEntry {
    MeshFormat format;
    const char* label;
};

// The constructor fills the format box in this order and choice() uses the box's index to look the
// format up here again, so a row's position is also its index in the box.
constexpr FormatEntry kFormats[] = {
    {MeshFormat::Glb, "glTF binary (*.glb): metres, Y up"},
    {MeshFormat::Gltf, "glTF text (*.gltf): metres, Y up"},
    {MeshFormat::Stl, "STL binary (*.stl): millimetres, Z up, for slicers"},
    {MeshFormat::Obj, "OBJ with MTL (*.obj): metres, Y up"},
};

// A format that is not in the table gives 0, the first row, so the result can index kFormats
// without a further check.
int formatIndex(MeshFormat format) {
    for (size_t k = 0; k < std::size(kFormats); ++k)
        if (kFormats[k].format == format) return static_cast<int>(k);
    return 0;
}

// "Export 3D Model: 268396 triangles of 340 parts written to FILE" and the MTL beside it.
std::string successMessage(const MeshExportResult& r) {
    std::string m = "3D model written to " + r.written.string() + "\n" + std::to_string(r.triangles) +
                    " triangles, " + std::to_string(r.partReferences) + " part references, " +
                    std::to_string(r.meshes) + " meshes";
    if (!r.materials.empty()) m += "\nMaterials: " + r.materials.string();
    return m;
}

}  // namespace

// An ending that belongs to no mesh format is taken as part of the name: for glTF binary "car.v2"
// becomes "car.v2.glb", while "car.stl" becomes "car.glb".
std::filesystem::path withMeshEnding(const std::filesystem::path& file, MeshFormat format) {
    std::filesystem::path out = file;
    if (meshFormatFor(out)) out.replace_extension(meshFormatEnding(format));
    else out += meshFormatEnding(format);
    return out;
}

MeshExportDialog::MeshExportDialog(QWidget* parent, const std::vector<const ElementList*>& models,
                                   const MeshExportChoice& choice)
    : QDialog(parent), models_(models) {
    setWindowTitle("Export 3D Model");
    format_ = new QComboBox(this);
    for (const FormatEntry& f : kFormats) format_->addItem(f.label);
    format_->setCurrentIndex(formatIndex(choice.format));
    model_ = new QComboBox(this);
    for (const ElementList* m : models_) model_->addItem(QString::fromStdString(m->name()));
    // With no models the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the inner max keeps it at 0.
    model_->setCurrentIndex(std::clamp(choice.model, 0, std::max(0, static_cast<int>(models_.size()) - 1)));
    step_ = new QSpinBox(this);
    // Qt shows this text in place of the minimum, which is 0 here; choice() turns that 0 into the
    // -1 that stands for every step.
    step_->setSpecialValueText("Every step");
    noStuds_ = new QCheckBox("Leave the studs out", this);
    noStuds_->setChecked(!choice.studs);
    file_ = new QLineEdit(qs(choice.file.string()), this);
    auto* browseButton = new QPushButton("Browse...", this);
    problem_ = new QLabel(this);
    problem_->setStyleSheet("color: #a00000");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browseButton);
    auto* form = new QFormLayout;
    form->addRow("Format:", format_);
    form->addRow("Model:", model_);
    form->addRow("Up to step:", step_);
    form->addRow("", noStuds_);
    form->addRow("File:", fileRow);
    QDialogButtonBox* buttons = okCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Lines are not exported, nor hidden parts. Uncertified parts are two-sided.", this));
    layout->addWidget(problem_);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &MeshExportDialog::browse);
    connect(format_, &QComboBox::currentIndexChanged, this, &MeshExportDialog::formatChanged);
    connect(model_, &QComboBox::currentIndexChanged, this, &MeshExportDialog::modelChanged);
    // The model index was set before the signals were connected, so the step range has to be set
    // by hand. It must come before setValue, as a spin box cuts a value to its current range.
    modelChanged();
    // A remembered step beyond the model's end is cut to the maximum: step 7 offered for a model
    // of 5 steps shows 5, and -1 shows as 0, "Every step".
    step_->setValue(choice.lastStep < 0 ? 0 : std::min(choice.lastStep, step_->maximum()));
}

// Gives the step box the range of the selected model. setRange keeps the current step if it still
// fits and moves it to the nearest bound if not. A model without steps, or no model at all, still
// gets the range 0 to 1.
void MeshExportDialog::modelChanged() {
    const int k = model_->currentIndex();
    const int steps = k >= 0 && k < static_cast<int>(models_.size()) ? models_[static_cast<size_t>(k)]->stepCount() : 0;
    step_->setRange(0, std::max(steps, 1));
}

// Runs after the box has its new index, so choice() already reports the new format. An empty field
// is left alone, since it would otherwise turn into a bare ending.
void MeshExportDialog::formatChanged() {
    if (file_->text().isEmpty()) return;
    file_->setText(qs(withMeshEnding(file_->text().toStdString(), choice().format).string()));
}

// An empty combo box reports index -1; the max calls turn that into 0, which keeps the table
// lookup in range.
MeshExportChoice MeshExportDialog::choice() const {
    MeshExportChoice c;
    c.format = kFormats[static_cast<size_t>(std::max(0, format_->currentIndex()))].format;
    c.model = std::max(0, model_->currentIndex());
    c.lastStep = step_->value() == 0 ? -1 : step_->value();
    c.studs = !noStuds_->isChecked();
    c.file = file_->text().trimmed().toStdString();
    // An empty name stays empty so that accept() can tell that nothing was typed; "car" or
    // "car.stl" becomes "car.glb" when the format is Glb.
    if (!c.file.empty() && meshFormatFor(c.file) != c.format) c.file = withMeshEnding(c.file, c.format);
    return c;
}

// Closes the dialog only when both checks pass; otherwise it shows the problem, puts the focus on
// the file field and stays open.
void MeshExportDialog::accept() {
    const MeshExportChoice c = choice();
    std::error_code error;
    // A bare file name has no parent path and refers to the current directory, hence the ".".
    const std::filesystem::path folder = c.file.parent_path().empty() ? "." : c.file.parent_path();
    // The comparison works on the text of the paths and does not touch the disk. Other folders are
    // not created, so a mistyped one is reported instead. If creating fails, the error code keeps
    // it from throwing and the is_directory test below reports it.
    if (folder.lexically_normal() == documentsFolder().lexically_normal())
        std::filesystem::create_directories(folder, error);  // the documents folder is made when first used
    if (c.file.empty()) problem_->setText("Name the file to write.");
    else if (!std::filesystem::is_directory(folder, error)) problem_->setText("The folder of the file does not exist.");
    else {
        problem_->clear();
        return QDialog::accept();
    }
    file_->setFocus();
}

void MeshExportDialog::browse() {
    const MeshExportChoice c = choice();
    FileDialogRequest request;
    request.save = true;
    request.title = "Export 3D Model";
    const std::string ending = meshFormatEnding(c.format);  // with its dot
    // The filter is made of the label, a bar, the pattern and two closing bars, so for STL it ends
    // in "|*.stl||".
    request.filter = std::string(kFormats[formatIndex(c.format)].label) + "|*" + ending + "||";
    // A name typed without the ending gets it in the dialog, so the overwrite question is asked
    // of the file that is written.
    if (!ending.empty()) request.defaultExtension = ending.substr(1);
    startAtPath(request, file_->text());
    if (const std::optional<std::string> chosen = ui().chooseFile(request))
        file_->setText(qs(withMeshEnding(*chosen, c.format).string()));
}

MeshCommands::MeshCommands(CVornCADDoc& doc, QWidget* dialogParent) : DialogCommands(doc, dialogParent) {}

std::optional<CommandState> MeshCommands::state(int id) {
    if (id != cmd::ExportMesh) return std::nullopt;
    return CommandState{true, false};
}

bool MeshCommands::execute(int id) {
    if (id != cmd::ExportMesh) return false;
    exportModel();
    return true;
}

// The choice for the same document is returned as it was, model position included; the dialog's
// constructor clamps that position should the list have become shorter.
MeshExportChoice MeshCommands::startingChoice(const std::vector<const ElementList*>& models) const {
    if (last_ && lastDocument_ == doc_.path()) return *last_;
    MeshExportChoice start;
    if (last_) {
        start.format = last_->format;
        start.studs = last_->studs;
    }
    // The list holds pointers, so the active model is found by its address. One that is not listed
    // gives position 0.
    const auto active = std::find(models.begin(), models.end(), &doc_.activeModel());
    start.model = active == models.end() ? 0 : static_cast<int>(active - models.begin());
    const std::filesystem::path folder = last_ ? last_->file.parent_path() : documentsFolder();
    start.file = folder / (titleWithoutExtension(doc_) + meshFormatEnding(start.format));
    return start;
}

void MeshCommands::exportModel() {
    // The dialog and the lookup below use this one list; building it again after the dialog could
    // shift the positions.
    const std::vector<const ElementList*> models = shownModels(doc_.models().models(), programLibrary());
    const MeshExportChoice start = startingChoice(models);
    MeshExportDialog dlg(parent_, models, start);
    if (show(dlg) != QDialog::Accepted) return;
    const MeshExportChoice c = dlg.choice();
    // Stored before the export runs, so the same values are offered again after a failed export
    // too.
    last_ = c;
    lastDocument_ = doc_.path();
    // With an empty list choice() still reports model 0, which must not be used as an index.
    if (c.model < 0 || static_cast<size_t>(c.model) >= models.size()) return;
    const ElementList* model = models[static_cast<size_t>(c.model)];
    SceneOptions options;
    options.lastStep = c.lastStep;
    options.studs = c.studs;
    options.mainColour = settings().previewColor;
    const MeshExportResult r = exportMesh(*model, c.file, options);
    if (r.ok) ui().message(successMessage(r), MessageIcon::Information);
    else ui().message(r.error, MessageIcon::Error);
}

}  // namespace talvo
