#include "shell_commands.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/settings.h"
#include "common/context.h"
#include "common/user_folders.h"
#include "document_host.h"
#include "recent_files.h"

namespace talvo {

QString openFileFilter() {
    return "All Ldraw Files (*.dat *.mpd *.ldr);;Model Files (*.dat *.ldr);;Multipart Files (*.mpd);;All Files (*)";
}

ShellCommands::ShellCommands(DocumentHost& doc, RecentFileList& recent, QWidget* dialogParent,
                             std::function<void()> documentChanged)
    : doc_(doc), recent_(recent), dialogParent_(dialogParent), documentChanged_(std::move(documentChanged)) {}

std::optional<CommandState> ShellCommands::state(int id) {
    if (id == cmd::FileNew || id == cmd::FileOpen) return CommandState{true, false};
    if (id >= cmd::RecentFile1 && id < cmd::RecentFile1 + cmd::RecentFileCount)
        return CommandState{id - cmd::RecentFile1 < recent_.paths().size(), false};
    return std::nullopt;
}

bool ShellCommands::execute(int id) {
    if (id == cmd::FileNew) {
        if (!doc_.saveModified()) return true;
        newDocument();
        return true;
    }
    if (id == cmd::FileOpen) {
        if (!doc_.saveModified()) return true;
        QString path = chooseFile();
        if (!path.isEmpty()) openFile(path);
        return true;
    }
    int index = id - cmd::RecentFile1;
    if (index >= 0 && index < recent_.paths().size()) {
        if (!doc_.saveModified()) return true;
        QString path = recent_.paths()[index];
        if (!openFile(path)) {
            // An entry that no longer opens leaves the list.
            int now = static_cast<int>(recent_.paths().indexOf(path));
            recent_.removeAt(now);
            if (documentChanged_) documentChanged_();
        }
        return true;
    }
    return false;
}

bool ShellCommands::newDocument() {
    bool ok = doc_.newDocument();
    if (documentChanged_) documentChanged_();
    return ok;
}

bool ShellCommands::openFile(const QString& path) {
    bool ok = doc_.openDocument(path);
    if (ok) recent_.add(path);
    if (documentChanged_) documentChanged_();
    return ok;
}

QString ShellCommands::chooseFile() {
    if (chooser_) return chooser_();
    const AppSettings& s = settings();
    const std::string beside = doc_.path().isEmpty() ? std::string() : QFileInfo(doc_.path()).absolutePath().toStdString();
    const QString start = QString::fromStdString(dialogStartFolder({beside, s.savePath}, s.vornPath).string());
    const QString chosen = QFileDialog::getOpenFileName(dialogParent_, "Open File", start, openFileFilter());
    if (!chosen.isEmpty()) settings().savePath = QFileInfo(chosen).absolutePath().toStdString();
    return chosen;
}

}  // namespace talvo
