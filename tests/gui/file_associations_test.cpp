#include "file_associations.h"

#include <gtest/gtest.h>

#include <QFile>

#include "test_support.h"

namespace talvo {
namespace {

using test::TempDir;

QString qpath(const TempDir& d) { return QString::fromStdString(d.path().string()); }

TEST(FileAssociations, InstallsForTheUserAndIsGoodAfterwards) {
    TempDir home;
    FileAssociations links(qpath(home), "/opt/talvo/bin/talvo");
    for (const char* ext : {".dat", ".mpd", ".ldr"}) EXPECT_FALSE(links.isGood(ext)) << ext;
    EXPECT_FALSE(links.startupCheckGood());

    QString error;
    ASSERT_TRUE(links.install(&error, false)) << error.toStdString();
    EXPECT_TRUE(links.desktopFilePath().startsWith(qpath(home) + "/applications/"));
    EXPECT_TRUE(links.mimePackagePath().startsWith(qpath(home) + "/mime/packages/"));
    for (const char* ext : {".dat", ".mpd", ".ldr"}) EXPECT_TRUE(links.isGood(ext)) << ext;
    EXPECT_TRUE(links.startupCheckGood());
    EXPECT_FALSE(links.isGood(".txt"));
    std::string entry = test::readFile((home.path() / "applications" / "talvo.desktop"));
    EXPECT_NE(entry.find("Exec=\"/opt/talvo/bin/talvo\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-talvo-document;\n"), std::string::npos);
}

TEST(FileAssociations, AnEntryForAnotherProgramOrAMissingTypeIsNotGood) {
    TempDir home;
    ASSERT_TRUE(FileAssociations(qpath(home), "/usr/bin/other").install(nullptr, false));
    FileAssociations ours(qpath(home), "/opt/talvo/bin/talvo");
    EXPECT_FALSE(ours.isGood(".dat"));  // the desktop starts another program

    ASSERT_TRUE(ours.install(nullptr, false));
    test::writeFile(home.path() / "mime" / "packages" / "talvo.xml",
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                    "<mime-type type=\"application/x-talvo-document\"><glob pattern=\"*.mpd\"/></mime-type>"
                    "</mime-info>");
    EXPECT_FALSE(ours.isGood(".dat"));
    EXPECT_TRUE(ours.isGood(".mpd"));
    EXPECT_FALSE(ours.startupCheckGood());
    test::writeFile(home.path() / "mime" / "packages" / "talvo.xml", "<mime-info><mime-type type=");  // broken
    EXPECT_FALSE(ours.isGood(".mpd"));
}

TEST(FileAssociations, ProgramPathIsQuotedForTheDesktopEntry) {
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        {"/usr/bin/talvo", R"("/usr/bin/talvo")"},
        {"/home/a b/talvo", R"("/home/a b/talvo")"},
        {"/x/$HOME/t", R"("/x/\\$HOME/t")"},
        {"/x/`rm`/t", R"("/x/\\`rm\\`/t")"},
        {"/x/\"q\"/t", R"("/x/\\"q\\"/t")"},
        {"/x/back\\slash", R"("/x/back\\\\slash")"},
        {"/x/100%/t", R"("/x/100%%/t")"},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopExecArgument(c.path), c.exec) << c.path;
    EXPECT_TRUE(desktopExecArgument("/x/new\nline").isEmpty());
    TempDir home;
    QString error;
    EXPECT_FALSE(FileAssociations(qpath(home), "/x/new\nline").install(&error, false));
    EXPECT_FALSE(QFile::exists(qpath(home) + "/applications/talvo.desktop"));
}

}  // namespace
}  // namespace talvo
