// The open document as the shell sees it: the core's CVornCADDoc behind the shell's
// DocumentHost, telling the shell after every change so that the title and the commands follow.
#pragma once

#include <functional>

#include "document_host.h"
#include "edit/document.h"

namespace talvo {

class EditorDocument : public DocumentHost, public DocumentView {
public:
    explicit EditorDocument(CVornCADDoc& doc);
    ~EditorDocument() override;
    EditorDocument(const EditorDocument&) = delete;
    EditorDocument& operator=(const EditorDocument&) = delete;

    CVornCADDoc& doc() { return doc_; }

    bool saveModified() override { return doc_.saveModified(); }
    // The caller asked saveModified before: a modified document that the user chose not to
    // save is not asked about again.
    bool newDocument() override;
    // Opens the file from the command line, the recent files or a drop (a relative path counts
    // from the working folder, which stays as it is).
    bool openDocument(const QString& path) override;
    QString title() const override;
    QString path() const override;
    bool isModified() const override { return doc_.isModified(); }
    QString activeModelName() const override;
    QString stepStatus() const override;

    void onUpdate(ViewHintSet hint) override;
    void onFileStateChanged() override { onUpdate(0); }
    void setChangeHandler(std::function<void()> f) { changed_ = std::move(f); }

private:
    CVornCADDoc& doc_;
    std::function<void()> changed_;
};

}  // namespace talvo
