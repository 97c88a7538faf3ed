// The whole editor in a test: its own settings file, scripted dialogs, and the environment a
// start reads ($LDRAWDIR, $HOME) set for the test and put back afterwards.
#pragma once

#include <QByteArray>
#include <memory>
#include <optional>
#include <string>

#include "dialog_ui.h"
#include "editor.h"
#include "gui_test_support.h"
#include "main_frame.h"

namespace talvo::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
        if (value) qputenv(name, QByteArray::fromStdString(*value));
        else qunsetenv(name);
    }
    ~ScopedEnv() {
        if (saved_) qputenv(name_, *saved_);
        else qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

// A library base folder of a test's own whose folders are links into a library that must not be
// written to (../shared): what the editor writes into its base folder (TALVO.cfg, Parts.lst)
// stays in the test's folder.
class LibraryOverlay {
public:
    explicit LibraryOverlay(const std::filesystem::path& library) {
        for (const auto& entry : std::filesystem::directory_iterator(library))
            if (entry.is_directory()) std::filesystem::create_directory_symlink(entry.path(), dir_.path() / entry.path().filename());
    }
    std::string path() const { return dir_.path().string(); }

private:
    TempDir dir_;
};

// An editor started on a library (none: $LDRAWDIR unset) with an empty home folder.
struct EditorFixture {
    explicit EditorFixture(const std::optional<std::string>& library, std::shared_ptr<TempStore> store = {})
        : settings(store ? std::move(store) : std::make_shared<TempStore>()),
          ldrawDir("LDRAWDIR", library),
          homeDir("HOME", home.path().string()) {
        options.showSplash = false;
        options.checkFileTypes = false;
        editor = std::make_unique<Editor>(settings->store, ui);
    }
    ~EditorFixture() {
        if (editor && editor->frame()) editor->frame()->setCloseGuard({});
        editor.reset();
    }
    bool start() { return editor->start(options); }
    // Starts the editor and shows its window at 1200 x 800, settled; false when it did not start.
    bool startShown() {
        if (!start()) return false;
        frame().resize(1200, 800);
        frame().show();
        settle();
        return true;
    }
    CMainFrame& frame() { return *editor->frame(); }
    CVornCADDoc& doc() { return editor->doc(); }

    std::shared_ptr<TempStore> settings;
    TempDir home;
    ScopedEnv ldrawDir;
    ScopedEnv homeDir;
    DialogUi ui;
    StartOptions options;
    std::unique_ptr<Editor> editor;
};

}  // namespace talvo::test
