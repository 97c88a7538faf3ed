// File > "Export 3D Model...": the dialog with the choices of talvo-cli mesh (format, model,
// step, studs, file) and the command that exports through the core's exportMesh.
#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dialog_commands.h"
#include "output/mesh_export.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace talvo {

class ElementList;

// What the dialog asks for.
struct MeshExportChoice {
    MeshFormat format = MeshFormat::Glb;
    int model = 0;       // position in the models the dialog lists (the document's, its part sections left out)
    int lastStep = -1;   // -1: every step
    bool studs = true;
    std::filesystem::path file;
};

class MeshExportDialog : public QDialog {
public:
    // The models by name in file order; `choice` gives the values shown first.
    MeshExportDialog(QWidget* parent, const std::vector<const ElementList*>& models, const MeshExportChoice& choice);

    // The values as they stand; the file's ending follows the format.
    MeshExportChoice choice() const;

    QComboBox* format() const { return format_; }
    QComboBox* model() const { return model_; }
    QSpinBox* step() const { return step_; }
    QCheckBox* noStuds() const { return noStuds_; }
    QLineEdit* file() const { return file_; }
    QLabel* problem() const { return problem_; }

    // Accepts when a file is named (its folder must exist; the documents folder is made if it
    // is missing), else says what is missing.
    void accept() override;

private:
    void formatChanged();
    void modelChanged();
    void browse();

    std::vector<const ElementList*> models_;
    QComboBox* format_;
    QComboBox* model_;
    QSpinBox* step_;
    QCheckBox* noStuds_;
    QLineEdit* file_;
    QLabel* problem_;
};

// The ending a file name should have for the format: the name with its ending replaced when it
// has one of the other formats' endings, added otherwise.
std::filesystem::path withMeshEnding(const std::filesystem::path& file, MeshFormat format);

class MeshCommands : public DialogCommands {
public:
    MeshCommands(CVornCADDoc& doc, QWidget* dialogParent);

    // Export 3D Model is always there: the document always has a model.
    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    // Shows the dialog and exports what it chose; tells how it went in a message.
    void exportModel();

private:
    // The values the dialog shows first among `models` (the document's models as listed): the
    // last choice again for the same document; for another one its own name in the last folder
    // (at first the documents folder), its active model and every step, the format and studs kept.
    MeshExportChoice startingChoice(const std::vector<const ElementList*>& models) const;

    std::optional<MeshExportChoice> last_;  // the choice of the last export, offered again
    std::string lastDocument_;              // the path of the document it was made for
};

}  // namespace talvo
