#include "editor_document.h"

#include <QDir>
#include <QFileInfo>

namespace talvo {

EditorDocument::EditorDocument(CVornCADDoc& doc) : doc_(doc) { doc_.addView(this); }

EditorDocument::~EditorDocument() { doc_.removeView(this); }

bool EditorDocument::newDocument() {
    doc_.markModified(false);
    return doc_.newDocument();
}

bool EditorDocument::openDocument(const QString& path) {
    const QFileInfo info(path);
    const QString full = info.absoluteFilePath();
    if (info.isFile()) QDir::setCurrent(info.absolutePath());
    const bool ok = doc_.openFile(full.toStdString());
    // Opening ends with the views' first update, which the document told them to skip.
    doc_.notifyViews(HintAll);
    return ok;
}

QString EditorDocument::title() const { return QString::fromStdString(doc_.title()); }

QString EditorDocument::path() const { return QString::fromStdString(doc_.path()); }

void EditorDocument::onUpdate(ViewHintSet) {
    if (changed_) changed_();
}

}  // namespace talvo
