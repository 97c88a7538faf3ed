/*
 * Brings the editor up and connects the window, the commands and the document. Every change that
 * ShellCommands makes to the document comes back through documentChanged(), which copies title,
 * status and recent files to the window. The document must be set before start(), because the
 * commands bind to it there.
 */
#include "shell.h"

#include <QApplication>

#include "app/settings.h"
#include "common/context.h"
#include "file_associations.h"
#include "main_frame.h"
#include "profile_store.h"
#include "shell_commands.h"

namespace talvo {

Shell::Shell(ProfileStore& store) : store_(store), recent_(store) {}

// Defined here, where CMainFrame and ShellCommands are complete types, as their unique_ptr members
// need.
Shell::~Shell() = default;

bool Shell::start(const StartOptions& options, const StartupHooks& hooks) {
    recent_.load();
    exitCode_ = 0;
    // Ending here leaves frame() null, as no window has been made yet.
    if (hooks.loadSettings && !hooks.loadSettings()) return false;

    frame_ = std::make_unique<CMainFrame>(store_, chain_, options.showSplash);
    shellCommands_ = std::make_unique<ShellCommands>(*doc_, recent_, [this] { documentChanged(); });
    chain_.prepend(shellCommands_.get());
    frame_->setSaveLayoutOnClose(options.saveLayoutOnClose);
    frame_->setCloseGuard([this] { return doc_->saveModified(); });
    if (options.size) frame_->setGeometry(QRect(frame_->geometry().topLeft(), *options.size));
    if (hooks.frameCreated) hooks.frameCreated(*frame_);

    checkFileTypes(options);
    if (hooks.checkPartIndex && !hooks.checkPartIndex()) return false;

    // Made before the window is shown, so the title and status are already filled in when it
    // appears.
    shellCommands_->newDocument();
    if (options.size) frame_->show();
    else frame_->showAsPlaced();
    QApplication::processEvents();
    if (!options.file.isEmpty() && !shellCommands_->openFile(options.file)) {
        exitCode_ = 1;
        return false;
    }

    frame_->setFileDropHandler([this](const QString& path) {
        // openFile() replaces the document without asking, so the question about unsaved changes
        // has to come first.
        if (doc_->saveModified()) shellCommands_->openFile(path);
    });
    return true;
}

void Shell::checkFileTypes(const StartOptions& options) {
    // A missing "RegFileTypes" counts as 1, so the check runs until the user has said No.
    if (!options.checkFileTypes || store_.getInt(kSettingsSection, "RegFileTypes", 1) == 0) return;
    QString home = options.dataHome.isEmpty() ? FileAssociations::userDataHome() : options.dataHome;
    QString program = options.program.isEmpty() ? QApplication::applicationFilePath() : options.program;
    FileAssociations links(home, program);
    if (links.startupCheckGood()) return;
    if (ui().askQuestion(kRegisterQuestion)) {
        links.install();
        return;
    }
    // No: the option is unticked, so that the question does not come back at every start.
    if (AppSettings* s = context().settings) s->regFileTypes = 0;
    store_.setInt(kSettingsSection, "RegFileTypes", 0);
}

void Shell::documentChanged() {
    if (!frame_) return;
    frame_->setDocumentTitle(doc_->title(), doc_->isModified());
    frame_->setDocumentStatus(doc_->activeModelName(), doc_->stepStatus());
    frame_->commands().setRecentFiles(recent_.paths());
    // Comes after the new list is set, because the recent entries are enabled by the list's
    // length.
    frame_->commands().updateStates();
}

}  // namespace talvo
