#include "document_host.h"

#include <QFile>
#include <QFileInfo>

#include "common/context.h"

namespace talvo {

bool PlaceholderDocument::newDocument() {
    title_ = "Untitled";
    path_.clear();
    return true;
}

bool PlaceholderDocument::openDocument(const QString& path) {
    QFile f(path);
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        ui().message("Failed to open the file!", MessageIcon::Warning);
        return false;
    }
    title_ = QFileInfo(path).fileName();
    path_ = QFileInfo(path).absoluteFilePath();
    return true;
}

}  // namespace talvo
