/*
 * Links model files to this program through a desktop entry and a MIME package, and checks whether
 * such a link is in place. install writes both files under dataHome_, while isGood reads them back
 * and compares them with what this program would have written. The text helpers serve both
 * directions: desktopExecArgument and mimeType produce the written values and the expected ones,
 * so a change in either alters what counts as a good link. All state is the data folder and the
 * program path, which lets isGood build a second object for an installed copy and run the same
 * check on it.
 */
#include "file_associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "icons.h"

namespace talvo {

namespace {

// QSaveFile collects the content in a temporary file and puts it in place on commit, so a failed
// write leaves an existing file untouched. The error pointer may be null.
bool writeAtomically(const QString& path, const QByteArray& content, QString* error) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = "Cannot create the folder of " + path;
        return false;
    }
    QSaveFile f(path);
    // The order matters: commit runs only after the file has opened and taken every byte. Without
    // a commit, the destructor of f discards the temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        if (error) *error = "Cannot write " + path;
        return false;
    }
    return true;
}

// Collects the glob patterns inside the mime-type element of our type. A file that cannot be
// opened gives an empty list, which linksIn treats as no link.
QStringList globsOfOurType(const QString& packagePath) {
    QFile f(packagePath);
    QStringList globs;
    if (!f.open(QIODevice::ReadOnly)) return globs;
    QXmlStreamReader xml(&f);
    bool inOurType = false;
    while (!xml.atEnd()) {
        auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Each mime-type element sets the flag anew, so globs of other types in the same
            // package are passed over.
            if (xml.name() == QLatin1String("mime-type"))
                inOurType = xml.attributes().value("type").toString().compare(FileAssociations::mimeType(),
                                                                               Qt::CaseInsensitive) == 0;
            else if (inOurType && xml.name() == QLatin1String("glob"))
                globs << xml.attributes().value("pattern").toString();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("mime-type")) {
            inOurType = false;
        }
    }
    // Patterns read before a syntax error are dropped, so a damaged package does not count as
    // linking anything.
    return xml.hasError() ? QStringList() : globs;
}

// The value of a key in the [Desktop Entry] group of a desktop file, or a null text.
QString desktopValue(const QString& path, const QString& key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inEntry = false;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('[')) {
            // Other groups, such as desktop actions, may have an Exec key of their own; the flag
            // keeps those out.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // The key must start the line and be followed directly by the equals sign, so "TryExec=x"
        // does not match "Exec". For "Exec=x" the value starts at position 5. The first match
        // wins.
        if (inEntry && line.startsWith(key + "=")) return line.mid(key.size() + 1);
    }
    return {};
}

// Blocks for up to 30 seconds and reports nothing: a tool that is absent or fails does not make
// install fail.
void runIfInstalled(const QString& tool, const QString& folder) {
    QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess p;
    p.setProgram(exe);
    p.setArguments({folder});
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    p.waitForFinished(30000);
}

}  // namespace

QString desktopExecArgument(const QString& program) {
    // Two layers of escaping are applied in turn. A dollar sign first gets one backslash from the
    // quoting, which the file format's escape then doubles to two; a backslash in the path ends up
    // as four. A percent sign is doubled because a single one starts a field code such as %f.
    QString quoted = "\"";
    for (QChar ch : program) {
        if (ch.category() == QChar::Other_Control) return {};
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    quoted += '"';
    // The file format's own escapes come on top of the quoting.
    quoted.replace("\\", "\\\\");
    quoted.replace("%", "%%");
    return quoted;
}

FileAssociations::FileAssociations(QString dataHome, QString program)
    : dataHome_(std::move(dataHome)), program_(std::move(program)) {}

QString FileAssociations::userDataHome() {
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path in the variable is ignored in favour of the default folder.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return QDir::homePath() + "/.local/share";
}

QString FileAssociations::mimeType() { return QStringLiteral("application/x-talvo-document"); }

QStringList FileAssociations::extensions() { return {".dat", ".ldr", ".mpd"}; }

QString FileAssociations::desktopFilePath() const { return dataHome_ + "/applications/talvo.desktop"; }
QString FileAssociations::mimePackagePath() const { return dataHome_ + "/mime/packages/talvo.xml"; }
QString FileAssociations::iconPath() const { return dataHome_ + "/icons/hicolor/64x64/apps/talvo.png"; }

QString FileAssociations::desktopEntryText() const {
    // linksIn compares the Exec value literally, with one space and %f after the argument. A
    // change to that line here must be made there too, or fresh installs will fail their own
    // check.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=TALVO\n"
           "GenericName=Brick Model Editor\n"
           "Comment=Edit brick models in the LDraw format\n"
           "Exec=" + desktopExecArgument(program_) + " %f\n"
           "Icon=talvo\n"
           "Terminal=false\n"
           "Categories=Graphics;3DGraphics;\n"
           "MimeType=" + mimeType() + ";\n";
}

QString FileAssociations::mimePackageText() {
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"" + mimeType() + "\">\n"
                   "    <comment>TALVO Document</comment>\n";
    // Writes one pattern per extension in the form "*.ldr", the same form linksIn looks for.
    for (const QString& ext : extensions()) text += "    <glob pattern=\"*" + ext + "\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return text;
}

QString FileAssociations::installedDataDir() const {
    // For /opt/talvo/bin/talvo this gives /opt/talvo/share. cleanPath resolves the ".." textually,
    // which the comparison in isGood relies on.
    return QDir::cleanPath(QFileInfo(program_).absolutePath() + "/../share");
}

QStringList FileAssociations::systemDataDirs() {
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    const QStringList list = (dirs.isEmpty() ? QString("/usr/local/share:/usr/share") : dirs).split(':', Qt::SkipEmptyParts);
    QStringList out;
    // Cleaned so that an entry like "/usr/share/" equals the "/usr/share" that installedDataDir
    // returns.
    for (const QString& d : list) out << QDir::cleanPath(d);
    return out;
}

bool FileAssociations::isGood(const QString& extension) const {
    // A desktop entry of the user settles the matter alone: if it does not link the extension, the
    // installed files are not consulted.
    if (QFileInfo::exists(desktopFilePath())) return linksIn(FileAssociations(dataHome_, program_), extension);
    if (!systemDataDirs().contains(installedDataDir())) return false;
    // An installed entry starts the program by its name from the PATH, beside PREFIX/share.
    return linksIn(FileAssociations(installedDataDir(), QFileInfo(program_).fileName()), extension);
}

// Three things must agree: the package lists the extension, the entry starts exactly this program,
// and the entry names our type. Extension and type are compared without regard to case, the
// command with it.
bool FileAssociations::linksIn(const FileAssociations& files, const QString& extension) {
    if (!globsOfOurType(files.mimePackagePath()).contains("*" + extension, Qt::CaseInsensitive)) return false;
    QString exec = desktopValue(files.desktopFilePath(), "Exec");
    QString arg = desktopExecArgument(files.program_);
    if (arg.isEmpty() || exec != arg + " %f") return false;
    const QStringList types = desktopValue(files.desktopFilePath(), "MimeType").split(';', Qt::SkipEmptyParts);
    return types.contains(mimeType(), Qt::CaseInsensitive);
}

bool FileAssociations::startupCheckGood() const { return isGood(".dat") && isGood(".mpd"); }

bool FileAssociations::install(QString* error, bool refreshCaches) const {
    // Checked before anything is written, so a path that cannot be expressed leaves the data
    // folder as it was.
    if (desktopExecArgument(program_).isEmpty()) {
        if (error) *error = "The program path cannot be written into a desktop entry: " + program_;
        return false;
    }
    // The files are written one after the other and not rolled back: if the desktop entry fails,
    // the new MIME package stays.
    if (!writeAtomically(mimePackagePath(), mimePackageText().toUtf8(), error)) return false;
    if (!writeAtomically(desktopFilePath(), desktopEntryText().toUtf8(), error)) return false;
    QDir().mkpath(QFileInfo(iconPath()).absolutePath());
    logoPixmap(64).save(iconPath(), "PNG");  // an icon is a nicety; the links work without it
    // The tools read the folders just written, so they run last.
    if (refreshCaches) {
        runIfInstalled("update-mime-database", dataHome_ + "/mime");
        runIfInstalled("update-desktop-database", dataHome_ + "/applications");
    }
    return true;
}

}  // namespace talvo
