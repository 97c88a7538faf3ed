/*
 * Checks which paths count as inside a folder and where a file dialog starts. The tests build real
 * folders and links in a temporary folder; the second also points HOME and XDG_CONFIG_HOME there
 * through EnvValue, so the answers do not depend on the account that runs it.
 */
#include "common/user_folders.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>

#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for its lifetime (none: unset) and puts it back afterwards.
class EnvValue {
public:
    EnvValue(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before setenv runs, which may make the pointer from getenv
        // invalid.
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvValue() {
        if (saved_) setenv(name_, saved_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    // Kept as a pointer, not copied, so the name must outlive the object; the string literals
    // below do.
    const char* name_;
    // Empty when the variable was not set before; the destructor then unsets it instead of leaving
    // an empty value.
    std::optional<std::string> saved_;
};

TEST(UserFolders, InsideFolderComparesWholeNamesThroughLinks) {
    TempDir dir;
    fs::create_directories(dir / "ldraw/models");
    fs::create_directories(dir / "ldraw2");
    fs::create_directory_symlink(dir / "ldraw/models", dir / "link");
    const struct {
        fs::path path;
        bool inside;
    } cases[] = {
        {dir / "ldraw", true},
        {dir / "ldraw/", true},
        {dir / "ldraw/models", true},
        {dir / "ldraw/models/../models/new", true},  // not made yet
        {dir / "link", true},                        // a link into the library
        {dir / "ldraw2", false},                     // a longer name is no sub-folder
        {dir.path(), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isInsideFolder(c.path, dir / "ldraw"), c.inside) << c.path;
    EXPECT_FALSE(isInsideFolder(dir / "ldraw", "")) << "no library holds nothing";
}

TEST(UserFolders, FileDialogsStartOutsideTheLibrary) {
    TempDir home;
    fs::create_directories(home / "ldraw/models");
    fs::create_directories(home / "work");
    const EnvValue homeValue("HOME", home.path().string());
    const EnvValue config("XDG_CONFIG_HOME", (home / "cfg").string());
    const fs::path library = home / "ldraw";
    EXPECT_EQ(dialogStartFolder({(home / "work").string()}, library), home / "work");
    EXPECT_EQ(dialogStartFolder({(library / "models").string(), (home / "work").string()}, library), home / "work")
        << "the first folder outside the library wins";
    // The three candidates are passed over for three reasons: an empty name, a folder that does
    // not exist and one inside the library.
    EXPECT_EQ(dialogStartFolder({"", (home / "gone").string(), (library / "models").string()}, library), home.path())
        << "without a documents folder: the home folder";
    fs::create_directories(home / "Documents");
    EXPECT_EQ(dialogStartFolder({library.string()}, library), home / "Documents");
    EXPECT_EQ(dialogStartFolder({}, library), home / "Documents");
}

}  // namespace
}  // namespace talvo::test
