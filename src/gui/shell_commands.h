// The commands the application itself handles until the document takes them over: New, Open
// and the recent-file entries.
#pragma once

#include <QString>
#include <functional>

#include "edit/command_table.h"

class QWidget;

namespace talvo {

class DocumentHost;
class RecentFileList;

class ShellCommands : public CommandTarget {
public:
    // `dialogParent` owns the file dialog; `documentChanged` runs after the document changed.
    ShellCommands(DocumentHost& doc, RecentFileList& recent, QWidget* dialogParent,
                  std::function<void()> documentChanged);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    // New without asking for a file; Open of a given file (added to the recent files).
    bool newDocument();
    bool openFile(const QString& path);
    // How Open asks for the file; replaceable for tests.
    void setFileChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }

private:
    QString chooseFile();

    DocumentHost& doc_;
    RecentFileList& recent_;
    QWidget* dialogParent_;
    std::function<void()> documentChanged_;
    std::function<QString()> chooser_;
};

// The filter of the file-open dialog.
QString openFileFilter();

}  // namespace talvo
