/*
 * Exercises the settings store in memory and in its text file. The in-memory test looks at the
 * conversion between integers and texts; the file tests follow values through commit and a second
 * object on the same path, and feed the parser damaged text. Other cases cover refused keys, an
 * oversized file, a commit that cannot create its folder, and the default path, for which the
 * environment is changed and put back.
 */
#include "app/registry.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(MemoryRegistry, ValuesKeepTheirKindAndConvertWhereTheyCan) {
    MemoryRegistry reg;
    EXPECT_EQ(reg.getInt("Settings", "Missing", 7), 7);
    EXPECT_EQ(reg.getString("Settings", "Missing", "abs"), "abs");

    reg.setInt("Settings", "Count", -12);
    reg.setString("Settings", "Text", " 42 ");
    // A text gives an integer when the number fills it apart from surrounding blanks: " 42 " reads
    // as 42, while "42x" yields the caller's 5.
    reg.setString("Settings", "Word", "42x");
    reg.setString("Export", "Count", "other section");
    EXPECT_EQ(reg.getInt("Settings", "Count", 0), -12);
    EXPECT_EQ(reg.getString("Settings", "Count", ""), "-12");
    EXPECT_EQ(reg.getInt("Settings", "Text", 0), 42);
    EXPECT_EQ(reg.getInt("Settings", "Word", 5), 5);
    EXPECT_EQ(reg.getString("Export", "Count", ""), "other section");
    EXPECT_EQ(reg.getInt("settings", "Count", 3), 3) << "sections are case significant";
}

TEST(FileRegistry, CommitAndReopenGiveTheSameValues) {
    TempDir dir;
    const fs::path file = dir / "conf" / "TALVO.conf";  // the folder is made on commit
    RegistryData expected;
    {
        FileRegistry reg(file);
        reg.setString("Settings", "VornPath", "/home/me/ldraw");
        reg.setString("Settings", "Odd", std::string("back\\slash\nline\ttab\rcr\x01\x7f \xc3\xa9 =[x]", 28));
        reg.setString("Settings", "Empty", "");
        // The lowest int is written as a subtraction because the literal 2147483648 does not fit
        // an int.
        reg.setInt("Settings", "Neg", -2147483647 - 1);
        reg.setInt("Export", "Max", 2147483647);
        ASSERT_TRUE(reg.commit());
        expected = reg.data();
    }
    // The constructor reads the file itself, so no reload call is needed before comparing.
    FileRegistry again(file);
    EXPECT_EQ(again.data(), expected);
    EXPECT_EQ(again.getString("Settings", "Odd", "").size(), 28u);

    // Nothing but the file is left in its folder.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(FileRegistry, KeysTheLayoutCannotHoldAreRefused) {
    TempDir dir;
    FileRegistry reg(dir / "r.conf");
    // An entry is one line of the form key=value below a [section] line, so an equals sign or a
    // line break in a key, or a closing bracket in a section, would be read back as something
    // else.
    EXPECT_FALSE(reg.setInt("Settings", "a=b", 1));
    EXPECT_FALSE(reg.setInt("Settings", "two\nlines", 1));
    EXPECT_FALSE(reg.setString("Sec]tion", "Key", "v"));
    EXPECT_FALSE(reg.setString("Settings", "", "v"));
    EXPECT_FALSE(reg.setString("Settings", "#comment", "v"));
    EXPECT_TRUE(reg.setString("Settings", "Key With Blanks", "v"));
    EXPECT_EQ(reg.data().at("Settings").size(), 1u);
}

TEST(FileRegistry, BrokenLinesAreSkippedAndTheRestIsRead) {
    // The text is joined from pieces because a string built from one literal would end at the zero
    // byte.
    const std::string text = std::string(
                                 "garbage before any section\n"
                                 "[Settings]\r\n"
                                 "Good=i:5\r\n"
                                 "NoKind=5\n"
                                 "BadInt=i:5x\n"
                                 "Overflow=i:99999999999\n"
                                 "BadEscape=s:a\\q\n"
                                 "CutEscape=s:a\\x4\n"
                                 "=s:no key\n"
                                 "Nul=s:a") +
                             std::string(1, '\0') +
                             "b\n"
                             "Text=s:a\\x41\\\\\n"
                             "[Broken\n"
                             "Lost=i:1\n"
                             "[Export] trailing\n"
                             "Lost2=i:1\n"
                             "[Export]\n"
                             "Last=s:no line end";
    const RegistryData data = parseRegistry(text);
    ASSERT_EQ(data.count("Settings"), 1u);
    const RegistrySection& s = data.at("Settings");
    // Good and Text remain. 99999999999 does not fit 32 bits, and Lost is dropped with its
    // malformed header instead of landing in Settings.
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(s.at("Good")), 5);
    EXPECT_EQ(std::get<std::string>(s.at("Text")), "aA\\");
    ASSERT_EQ(data.count("Export"), 1u);
    EXPECT_EQ(data.at("Export").size(), 1u);
    EXPECT_EQ(std::get<std::string>(data.at("Export").at("Last")), "no line end");
}

TEST(FileRegistry, AnOversizedFileIsRefusedAndAWriteThatCannotHappenFails) {
    TempDir dir;
    const fs::path big = dir / "big.conf";
    test::writeFile(big, "[Settings]\nA=i:1\n");
    // The start stays valid, so the refusal comes from the single byte above the limit.
    fs::resize_file(big, FileRegistry::kMaxFileSize + 1);
    FileRegistry reg(big);
    EXPECT_FALSE(reg.reload());
    EXPECT_TRUE(reg.data().empty());

    // The folder of the file would have to be made below a plain file.
    test::writeFile(dir / "plain", "x");
    FileRegistry nowhere(dir / "plain" / "sub" / "r.conf");
    nowhere.setInt("Settings", "A", 1);
    EXPECT_FALSE(nowhere.commit());
}

TEST(FileRegistry, DefaultFileFollowsTheConfigurationFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned; old is afterwards
    // tested for null only.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(defaultRegistryFile(), fs::path("/tmp/cfg/Kestrand/TALVO.conf"));
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(defaultRegistryFile().filename(), "TALVO.conf");
    EXPECT_NE(defaultRegistryFile().string().rfind("relative", 0), 0u);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace talvo
