// What the shell asks of the open document: whether it may be replaced, a new empty one, a
// file opened into it, and its title. Until the document with its models exists, the
// placeholder below keeps only a title and a path: it checks that a file can be read and
// names the window after it, but shows none of its contents.
#pragma once

#include <QString>

namespace talvo {

class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Asks to save a modified document; false when the user cancels.
    virtual bool saveModified() = 0;
    // Makes a new empty document (the caller asked saveModified before).
    virtual bool newDocument() = 0;
    // Opens a file as the document; false, with a message shown, when it fails.
    virtual bool openDocument(const QString& path) = 0;
    virtual QString title() const = 0;
    virtual QString path() const = 0;
    // Whether there are changes that were not saved.
    virtual bool isModified() const { return false; }
    // Where the user is, for the status bar: the active model's name, and in view mode the step
    // shown ("Step 3 of 12"; empty in edit mode).
    virtual QString activeModelName() const { return {}; }
    virtual QString stepStatus() const { return {}; }
};

class PlaceholderDocument : public DocumentHost {
public:
    bool saveModified() override { return true; }
    bool newDocument() override;
    // "Failed to open the file!" with the file and the reason (a warning) when it cannot be
    // opened for reading.
    bool openDocument(const QString& path) override;
    QString title() const override { return title_; }
    QString path() const override { return path_; }

private:
    QString title_ = QStringLiteral("Untitled");
    QString path_;
};

}  // namespace talvo
