// The list of the four files opened last, newest first, kept in the section
// "Recent File List" as "File1" to "File4".
#pragma once

#include <QString>
#include <QStringList>

namespace talvo {

class ProfileStore;

class RecentFileList {
public:
    static constexpr int kSize = 4;
    explicit RecentFileList(ProfileStore& store);

    void load();
    void save() const;
    const QStringList& paths() const { return paths_; }
    // Puts the path first (dropping an older entry for the same file and the oldest beyond four).
    void add(const QString& path);
    void removeAt(int index);

private:
    ProfileStore& store_;
    QStringList paths_;
};

}  // namespace talvo
