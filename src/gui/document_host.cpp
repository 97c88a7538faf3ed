/*
 * Gives the placeholder its title and path: opening a file only proves that it can be read, and
 * both values change only after that succeeds.
 */
#include "document_host.h"

#include <QFileInfo>
#include <unistd.h>

#include "common/context.h"
#include "common/text_file.h"
#include "edit/document.h"

namespace talvo {

bool PlaceholderDocument::newDocument() {
    title_ = "Untitled";
    path_.clear();
    return true;
}

bool PlaceholderDocument::openDocument(const QString& path) {
    std::string why;
    const int fd = openRegularFile(path.toStdString(), why);
    // On failure the previous title and path stay.
    if (fd < 0) {
        ui().message(openFailedMessage(why), MessageIcon::Warning);
        return false;
    }
    ::close(fd);
    title_ = QFileInfo(path).fileName();
    path_ = QFileInfo(path).absoluteFilePath();
    return true;
}

}  // namespace talvo
