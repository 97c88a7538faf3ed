// The editor a user starts: the run-long objects (settings over the QSettings store, the default
// colours and the library's, the part index, the part cache), the document, and the shell with the main window,
// made current as the core's context for as long as the editor lives.
#pragma once

#include <memory>

#include "app/settings.h"
#include "color/color_table.h"
#include "color/library_colors.h"
#include "common/context.h"
#include "edit/document.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"
#include "qt_registry.h"
#include "shell.h"

namespace talvo {

class EditorDocument;
class GeneratorCommands;
class HelpCenter;
class MeshCommands;
class OutputCommands;
class PrintCommands;
class SettingsCommands;
class ProfileStore;

class Editor {
public:
    // `ui` answers the core's questions; `store` keeps the settings, the layout and the recent files.
    Editor(ProfileStore& store, Ui& ui);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Start-up with the settings, the library and the part index; false when the program is to
    // end, with exitCode() its code. Without saveLayoutOnClose the run stores nothing and asks
    // for no library: an invalid base folder is kept.
    bool start(const StartOptions& options);
    // Loads the settings (storing nothing back), the part index (the library's parts listed in
    // memory when it has no Parts.lst) and the file as a document, without a window, for work
    // nobody watches. False when the file could not be read.
    bool openWithoutWindow(const QString& file);
    int exitCode() const { return shell_->exitCode(); }
    // Writes the settings (also done when the editor goes).
    void saveSettings();

    Shell& shell() { return *shell_; }
    CMainFrame* frame() const { return shell_->frame(); }
    CVornCADDoc& doc() { return *doc_; }
    // Export, pictures, part lists and the reports (null before the window exists).
    OutputCommands* outputCommands() const { return output_.get(); }
    MeshCommands* meshCommands() const { return mesh_.get(); }
    // Print, Print Preview, Print Setup and Export PDF (null before the window exists).
    PrintCommands* printCommands() const { return print_.get(); }
    // The fractal and picture-model generators (null before the window exists).
    GeneratorCommands* generatorCommands() const { return generators_.get(); }
    // Settings > Change... and Default (null before the window exists).
    SettingsCommands* settingsCommands() const { return settingsCommands_.get(); }
    // The help window and the help keys (null before the window exists).
    HelpCenter* help() const { return help_.get(); }
    AppSettings& settings() { return settings_; }
    PartIndex& index() { return index_; }
    QtRegistry& registry() { return registry_; }
    // How the base folder is asked for when the stored one is not a library (tests replace it).
    void setBasePathPrompt(BasePathPrompt prompt) { prompt_ = std::move(prompt); }

private:
    bool loadSettings();
    void attach(CMainFrame& frame);

    ProfileStore& store_;
    QtRegistry registry_;
    AppSettings settings_;
    ColorTable colors_;
    LibraryColors libraryColors_;
    PartIndex index_;
    PartCache cache_;
    ScopedContext scope_;
    BasePathPrompt prompt_;
    std::string libraryNote_;  // where the start looked for a library in vain, for the prompt
    std::unique_ptr<CVornCADDoc> doc_;
    std::unique_ptr<EditorDocument> host_;
    std::unique_ptr<OutputCommands> output_;
    std::unique_ptr<MeshCommands> mesh_;
    std::unique_ptr<PrintCommands> print_;
    std::unique_ptr<GeneratorCommands> generators_;
    std::unique_ptr<SettingsCommands> settingsCommands_;
    std::unique_ptr<HelpCenter> help_;
    std::unique_ptr<Shell> shell_;
    bool loaded_ = false;
};

}  // namespace talvo
