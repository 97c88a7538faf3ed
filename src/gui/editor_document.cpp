/*
 * Registers as a view of the document for its own lifetime and turns every update into a call of
 * one change handler, converting strings between the core's and Qt's types on the way.
 */
#include "editor_document.h"

#include <QFileInfo>

namespace talvo {

EditorDocument::EditorDocument(CVornCADDoc& doc) : doc_(doc) { doc_.addView(this); }

EditorDocument::~EditorDocument() { doc_.removeView(this); }

bool EditorDocument::newDocument() {
    doc_.markModified(false);
    return doc_.newDocument();
}

bool EditorDocument::openDocument(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    const bool ok = doc_.openFile(full.toStdString());
    // Opening ends with the views' first update, which the document told them to skip.
    doc_.notifyViews(HintAll);
    return ok;
}

QString EditorDocument::title() const { return QString::fromStdString(doc_.title()); }

QString EditorDocument::path() const { return QString::fromStdString(doc_.path()); }

QString EditorDocument::activeModelName() const { return QString::fromStdString(doc_.activeModel().name()); }

QString EditorDocument::stepStatus() const { return QString::fromStdString(doc_.stepStatus()); }

void EditorDocument::onUpdate(ViewHintSet) {
    // The handler may be empty, before the owner sets it or after it is cleared, and updates then
    // do nothing.
    if (changed_) changed_();
}

}  // namespace talvo
