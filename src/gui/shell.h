// Start-up of the editor and the objects that live for the whole run: the stored settings,
// the recent files, the document, the command chain and the main window.
//
// Start-up order: the settings are loaded (a hook; it may end the program), the main window
// is created, the desktop's file links are checked when "RegFileTypes" is on (and installed
// for the user on Yes), the part index is checked (a hook), and then either a new empty
// document is made and the window shown, or, with a file on the command line, a new document
// is made, the window shown and the file opened; a file that cannot be opened ends the
// program. Files dropped on the window from the desktop open as documents.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "document_host.h"
#include "edit/command_table.h"
#include "recent_files.h"

namespace talvo {

class CMainFrame;
class ProfileStore;
class ShellCommands;

inline constexpr const char* kRegisterQuestion =
    "Talvo is not (properly) registered for it's file types. Register it now?";

struct StartOptions {
    QString file;                 // the file named on the command line
    bool showSplash = true;
    bool checkFileTypes = true;   // false for runs nobody watches
    QString dataHome;             // the user's data folder for the file links; empty: the default
    QString program;              // the program the desktop entry starts; empty: this one
    std::optional<QSize> size;    // a fixed window size instead of the stored placement
    bool saveLayoutOnClose = true;
};

struct StartupHooks {
    std::function<bool()> loadSettings;    // false ends the program
    std::function<void()> checkPartIndex;
};

class Shell {
public:
    explicit Shell(ProfileStore& store);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The document the shell works on (before start); the placeholder until one is given.
    void setDocument(DocumentHost& doc) { doc_ = &doc; }
    // Runs the start-up; false when the program is to end.
    bool start(const StartOptions& options, const StartupHooks& hooks = {});

    CMainFrame* frame() const { return frame_.get(); }
    DocumentHost& document() { return *doc_; }
    CommandChain& chain() { return chain_; }
    ShellCommands& shellCommands() { return *shellCommands_; }
    RecentFileList& recentFiles() { return recent_; }

private:
    void checkFileTypes(const StartOptions& options);
    void documentChanged();

    ProfileStore& store_;
    RecentFileList recent_;
    PlaceholderDocument placeholder_;
    DocumentHost* doc_ = &placeholder_;
    CommandChain chain_;
    std::unique_ptr<ShellCommands> shellCommands_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace talvo
