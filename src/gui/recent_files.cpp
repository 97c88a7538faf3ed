/*
 * Keeps a newest-first list of absolute paths and writes it to the profile store after each
 * change. load() has to run before the first add(), because saving rewrites all slots and would
 * wipe stored entries not yet read.
 */
#include "recent_files.h"

#include <QFileInfo>

#include "profile_store.h"

namespace talvo {

namespace {
const char* kSection = "Recent File List";
QString key(int k) { return QString("File%1").arg(k + 1); }
}  // namespace

RecentFileList::RecentFileList(ProfileStore& store) : store_(store) {}

void RecentFileList::load() {
    paths_.clear();
    for (int k = 0; k < kSize; ++k) {
        QString p = store_.getString(kSection, key(k));
        // Gaps close up: with only File1 and File3 stored, they become indexes 0 and 1.
        if (!p.isEmpty()) paths_ << p;
    }
}

void RecentFileList::save() const {
    for (int k = 0; k < kSize; ++k) {
        if (k < paths_.size()) store_.setString(kSection, key(k), paths_[k]);
        else store_.remove(kSection, key(k));
    }
}

void RecentFileList::add(const QString& path) {
    QString full = QFileInfo(path).absoluteFilePath();
    paths_.removeAll(full);
    paths_.prepend(full);
    while (paths_.size() > kSize) paths_.removeLast();
    save();
}

void RecentFileList::removeAt(int index) {
    if (index < 0 || index >= paths_.size()) return;
    paths_.removeAt(index);
    save();
}

}  // namespace talvo
