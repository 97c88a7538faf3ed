// The desktop's link between model files and this program: a desktop entry and a MIME type
// for ".dat", ".ldr" and ".mpd" files, installed for the current user only (under
// $XDG_DATA_HOME, by default ~/.local/share), never system-wide.
#pragma once

#include <QString>
#include <QStringList>

namespace talvo {

class FileAssociations {
public:
    // dataHome: the user's data folder; program: the executable the desktop starts.
    FileAssociations(QString dataHome, QString program);
    // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
    static QString userDataHome();
    static QString mimeType();            // "application/x-talvo-document"
    static QStringList extensions();      // ".dat", ".ldr", ".mpd"

    // The extension is good when the MIME package lists it for our type and the desktop entry
    // starts this program for that type: the user's own files when the user has a desktop
    // entry of ours, else those an installed program brings in PREFIX/share (when that is one
    // of the desktop's data folders, $XDG_DATA_DIRS).
    bool isGood(const QString& extension) const;
    // ".dat" and then ".mpd", as start-up checks them.
    bool startupCheckGood() const;
    // Writes the desktop entry, the MIME package and the icon. With refreshCaches the desktop's
    // own databases are brought up to date when their tools are installed. False, with a
    // message, when something could not be written.
    bool install(QString* error = nullptr, bool refreshCaches = true) const;

    QString desktopFilePath() const;
    QString mimePackagePath() const;
    QString iconPath() const;
    QString desktopEntryText() const;
    static QString mimePackageText();
    // PREFIX/share for a program PREFIX/bin/talvo: where an install puts its desktop files.
    QString installedDataDir() const;
    // $XDG_DATA_DIRS, or /usr/local/share and /usr/share when it is unset.
    static QStringList systemDataDirs();

private:
    // Whether the desktop entry and MIME package in files' data folder link the extension to
    // files' program.
    static bool linksIn(const FileAssociations& files, const QString& extension);

    QString dataHome_, program_;
};

// The program path as one quoted argument of a desktop entry's Exec key, or an empty text when
// the path holds characters that key cannot carry (control characters).
QString desktopExecArgument(const QString& program);

}  // namespace talvo
