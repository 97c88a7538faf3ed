// The files an install brings: the desktop files written from the per-user registration's
// code count as linking the file types for the installed program, the AppStream file names
// the same desktop entry and MIME type, and talvo's man page has an entry for every option of
// its --help.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <filesystem>

#include "file_associations.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// PREFIX/share filled with what the build installs there for the desktop.
fs::path installedPrefix(const TempDir& dir) {
    const fs::path prefix = dir.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::copy(TALVO_DESKTOP_SHARE, prefix / "share", fs::copy_options::recursive);
    return prefix;
}

TEST(InstalledFiles, AnInstalledProgramsDesktopFilesLinkTheFileTypesUnlessTheUserHasAnEntryOfHisOwn) {
    TempDir dir;
    const fs::path prefix = installedPrefix(dir);
    const QString program = qpath(prefix / "bin" / "talvo");
    const QString userHome = qpath(dir.path() / "user");
    const FileAssociations links(userHome, program);
    EXPECT_EQ(links.installedDataDir(), qpath(prefix / "share"));
    {
        ScopedEnvironment dirs("XDG_DATA_DIRS", qpath(prefix / "share") + "/:/usr/share");
        for (const QString& ext : FileAssociations::extensions()) EXPECT_TRUE(links.isGood(ext)) << ext.toStdString();
        EXPECT_FALSE(FileAssociations(userHome, qpath(dir.path() / "elsewhere" / "talvo")).startupCheckGood());

        // The user's own entry for another program hides the installed one from the desktop.
        ASSERT_TRUE(FileAssociations(userHome, "/usr/bin/other").install(nullptr, false));
        EXPECT_FALSE(links.startupCheckGood());
        ASSERT_TRUE(links.install(nullptr, false));
        EXPECT_TRUE(links.startupCheckGood());
    }
    ScopedEnvironment dirs("XDG_DATA_DIRS", "/usr/share");  // a prefix the desktop does not read
    EXPECT_FALSE(FileAssociations(qpath(dir.path() / "fresh"), program).startupCheckGood());
}

TEST(InstalledFiles, TheInstalledMimePackageIsTheRegistrationsOwn) {
    QFile mime(QString(TALVO_DESKTOP_SHARE) + "/mime/packages/talvo.xml");
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(mime.readAll()), FileAssociations::mimePackageText());
}

// The text of every element with that name in the AppStream file.
QStringList metainfoValues(const QString& element) {
    QFile f(TALVO_METAINFO);
    QStringList values;
    if (!f.open(QIODevice::ReadOnly)) return values;
    QXmlStreamReader xml(&f);
    while (xml.readNextStartElement() || !xml.atEnd())
        if (xml.isStartElement() && xml.name() == element) values << xml.readElementText();
    return values;
}

TEST(InstalledFiles, TheAppStreamFileNamesTheDesktopEntryTheTypeAndBothPrograms) {
    const QString desktopId = QFileInfo(FileAssociations("/x", "talvo").desktopFilePath()).fileName();
    EXPECT_EQ(metainfoValues("launchable"), QStringList{desktopId});
    EXPECT_EQ(metainfoValues("mediatype"), QStringList{FileAssociations::mimeType()});
    EXPECT_EQ(metainfoValues("binary"), (QStringList{"talvo", "talvo-cli"}));
}

// The long options a text names, each once, sorted.
QStringList longOptions(const QString& text) {
    QStringList names;
    static const QRegularExpression option("--([a-z][a-z-]*[a-z])");
    for (const auto& m : option.globalMatch(text))
        if (!names.contains(m.captured(1))) names << m.captured(1);
    names.sort();
    return names;
}

// Roff as plain text: without font changes, "\-" as "-".
QString plainRoff(QString text) {
    static const QRegularExpression font(R"(\\f[BIRP])");
    return text.remove(font).replace("\\-", "-");
}

// The text between a section heading of a man page and the next one.
QString manSection(const QString& man, const QString& heading) {
    const qsizetype start = man.indexOf("\n.SH " + heading + "\n");
    if (start < 0) return {};
    return man.mid(start, man.indexOf("\n.SH ", start + 1) - start);
}

// The first line of each ".TP" entry: where the options of a man page are named.
QString entryLines(const QString& section) {
    QString out;
    const QStringList lines = section.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i - 1] == ".TP") out += lines[i] + "\n";
    return out;
}

TEST(InstalledFiles, TalvosManPageHasAnEntryForEveryOptionOfItsHelpAndNoOther) {
    std::string help;
    ASSERT_EQ(test::runCommand("QT_QPA_PLATFORM=offscreen '" TALVO_GUI_PATH "' --help 2>/dev/null", &help), 0);
    QFile page(TALVO_MAN_DIR "/talvo.1");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString man = QString::fromUtf8(page.readAll());
    const QStringList fromHelp = longOptions(QString::fromStdString(help));
    EXPECT_GE(fromHelp.size(), 8);
    EXPECT_EQ(longOptions(plainRoff(entryLines(manSection(man, "OPTIONS")))), fromHelp);
    for (const QString& name : longOptions(plainRoff(manSection(man, "SYNOPSIS"))))
        EXPECT_TRUE(fromHelp.contains(name)) << name.toStdString();
}

}  // namespace
}  // namespace talvo
