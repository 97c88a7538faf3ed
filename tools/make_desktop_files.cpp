// Writes the files that link an installed TALVO into the desktop, from the same definitions the
// editor's own per-user file-type registration writes: the desktop entry, the MIME package for
// .dat, .ldr and .mpd files, and the program's icon at the usual sizes.
//
//   make_desktop_files OUTPUT_FOLDER
//
// OUTPUT_FOLDER takes the layout of PREFIX/share: applications/, mime/packages/ and
// icons/hicolor/NxN/apps/.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "file_associations.h"
#include "icons.h"

namespace {

// The desktop starts the installed program by its name, found on the PATH.
constexpr const char* kInstalledProgram = "talvo";
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString iconPath(const QString& share, int size) {
    return QString("%1/icons/hicolor/%2x%2/apps/talvo.png").arg(share).arg(size);
}

bool writeIcons(const QString& share) {
    for (int size : kIconSizes) {
        const QString path = iconPath(share, size);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !talvo::logoPixmap(size).save(path, "PNG")) return false;
    }
    return true;
}

// The per-user registration's own files, written into share, then the icon at every size.
bool writeAll(const QString& share, QString* error) {
    const talvo::FileAssociations links(share, kInstalledProgram);
    if (!links.install(error, false)) return false;
    if (writeIcons(share)) return true;
    *error = "Cannot write the icons into " + share;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_desktop_files OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");  // icons are drawn without a display
    QGuiApplication app(argc, argv);
    const QString share = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
    QString error;
    if (!writeAll(share, &error)) {
        std::fprintf(stderr, "make_desktop_files: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
