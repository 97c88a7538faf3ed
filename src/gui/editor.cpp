/*
 * Ties the settings, the document, the shell and the command objects together and takes them apart
 * again. A windowed run goes through start, which hands the shell hooks that come back here to
 * load the settings, attach the frame and load the part index. A run without a window does the
 * loading itself, and its command objects stay null. Settings are written back only when they were
 * loaded successfully.
 */
#include "editor.h"

#include <QFileInfo>
#include <cstdio>

#include "base_path_dialog.h"
#include "editor_document.h"
#include "generator_commands.h"
#include "help_center.h"
#include "library_setup.h"
#include "main_frame.h"
#include "library/scan.h"
#include "output_commands.h"
#include "mesh_export_dialog.h"
#include "print_commands.h"
#include "profile_store.h"
#include "qt_ui.h"
#include "settings_commands.h"

namespace talvo {

// The context receives addresses of members declared before scope_, so they exist before it and
// outlive it; keep that order in the class.
Editor::Editor(ProfileStore& store, Ui& ui)
    : store_(store), registry_(store), scope_(Context{&ui, &settings_, &colors_, &index_, &cache_, &libraryColors_}) {
    settings_.setRegistry(&registry_);
    // The note is read when the prompt runs, so it shows what loadSettings has stored there by
    // then.
    prompt_ = [this](const std::string& stored) { return BasePathDialog::ask(stored, nullptr, libraryNote_); };
    doc_ = std::make_unique<CVornCADDoc>();
    host_ = std::make_unique<EditorDocument>(*doc_);
    shell_ = std::make_unique<Shell>(store_);
    shell_->setDocument(*host_);
    host_->setChangeHandler([this] { shell_->documentChanged(); });
    if (auto* qtUi = dynamic_cast<QtUi*>(&ui))
        qtUi->setRecentFileHandler([this](const std::string& path) {
            shell_->recentFiles().add(QString::fromStdString(path));
        });
}

// The handlers are cleared first because they capture this and use the shell. The command objects
// leave the chain while the shell still exists. The document stays in the chain here, so it goes
// after the shell, and after the commands and host_ that were built on it.
Editor::~Editor() {
    if (auto* qtUi = dynamic_cast<QtUi*>(&talvo::ui())) qtUi->setRecentFileHandler({});
    host_->setChangeHandler({});
    if (output_) shell_->chain().remove(output_.get());
    if (mesh_) shell_->chain().remove(mesh_.get());
    if (print_) shell_->chain().remove(print_.get());
    if (settingsCommands_) shell_->chain().remove(settingsCommands_.get());
    if (help_) shell_->chain().remove(help_.get());
    if (generators_) shell_->chain().remove(generators_.get());
    help_.reset();
    shell_.reset();
    output_.reset();
    mesh_.reset();
    print_.reset();
    settingsCommands_.reset();
    generators_.reset();
    host_.reset();
    doc_.reset();
    saveSettings();
    // The cached definitions go while this context is still current.
    cache_.clearAll();
}

bool Editor::start(const StartOptions& options) {
    if (!options.saveLayoutOnClose) {
        // This must precede the hooks, since loadSettings passes the store's read-only state on to
        // the colour folder.
        store_.setReadOnly(true);
        prompt_ = {};
    }
    StartupHooks hooks;
    hooks.loadSettings = [this] { return loadSettings(); };
    hooks.frameCreated = [this](CMainFrame& frame) { attach(frame); };
    // The folder is looked up when the hook runs, not when it is made, so a path loaded in between
    // counts.
    hooks.checkPartIndex = [this] { return loadPartIndexAtStart(index_, settings_.vornPath); };
    return shell_->start(options, hooks);
}

// Also returns false when the settings cannot be loaded; the file is then not tried.
bool Editor::openWithoutWindow(const QString& file) {
    store_.setReadOnly(true);
    prompt_ = {};
    if (!loadSettings()) return false;
    installModelScan(index_);
    if (!index_.loadFrom(settings_.vornPath)) {
        // As the start of the editor builds it when the user lets it scan: parts, then models.
        scanFolder(index_, settings_.vornPath, kCategoryParts);
        scanFolder(index_, settings_.vornPath, kCategoryModels);
    }
    return doc_->openFile(file.toStdString());
}

bool Editor::loadSettings() {
    // The note has to be set before the load below, which may call the prompt that displays it.
    libraryNote_ = presetLibraryFolder(registry_);
    if (!libraryNote_.empty()) std::fprintf(stderr, "talvo: %s\n", libraryNote_.c_str());
    // TALVO.cfg lives beside the settings file; a run that keeps the stored settings does not
    // write it either.
    settings_.setColorFolder(QFileInfo(store_.fileName()).absolutePath().toStdString(), !store_.readOnly());
    loaded_ = settings_.load(prompt_);
    // Follows the load because that is what settles the folder.
    cache_.setLibraryFolder(settings_.vornPath);
    return loaded_;
}

// The document goes to the front of the chain and the command objects behind it in this order. The
// chain gets plain pointers; the editor keeps ownership and removes the command objects in its
// destructor.
void Editor::attach(CMainFrame& frame) {
    frame.attachDocument(doc_.get());
    shell_->chain().prepend(doc_.get());
    output_ = std::make_unique<OutputCommands>(*doc_, &frame);
    shell_->chain().append(output_.get());
    mesh_ = std::make_unique<MeshCommands>(*doc_, &frame);
    shell_->chain().append(mesh_.get());
    print_ = std::make_unique<PrintCommands>(*doc_, &frame);
    shell_->chain().append(print_.get());
    generators_ = std::make_unique<GeneratorCommands>(*doc_, &frame);
    shell_->chain().append(generators_.get());
    settingsCommands_ = std::make_unique<SettingsCommands>(*doc_, frame);
    shell_->chain().append(settingsCommands_.get());
    help_ = std::make_unique<HelpCenter>(frame);
    shell_->chain().append(help_.get());
}

void Editor::saveSettings() {
    // Without this test a failed or skipped load would let unloaded values replace the stored
    // settings.
    if (loaded_) settings_.save();
}

}  // namespace talvo
