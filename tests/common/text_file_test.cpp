#include "common/text_file.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "test_support.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The names in the folder besides the given ones: temporary files left behind.
std::vector<std::string> strayFiles(const fs::path& dir, const std::vector<std::string>& expected) {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
    }
    return stray;
}

TEST(TextFileTest, ReadsOnlyRegularFilesUpToTheLimit) {
    TempDir dir;
    writeFile(dir / "small.ldr", "0 x\n");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.ldr");
    fs::create_directory(dir / "folder.ldr");
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {
        {"pipe", "is not a regular file"},  // opening it would wait for a writer
        {"zero.ldr", "is not a regular file"},
        {"folder.ldr", "is a folder, not a file"},
        {"missing.ldr", "No such file or directory"},
    };
    for (const auto& c : refused) {
        std::string bytes, error;
        EXPECT_FALSE(readRegularFile(dir / c.name, 100, bytes, error)) << c.name;
        EXPECT_EQ(error, (dir / c.name).string() + ": " + c.reason);
    }
    std::string bytes, error;
    ReadFailure failure = ReadFailure::None;
    EXPECT_TRUE(readRegularFile(dir / "small.ldr", 4, bytes, error, &failure));
    EXPECT_EQ(bytes, "0 x\n");
    EXPECT_FALSE(readRegularFile(dir / "small.ldr", 3, bytes, error, &failure));
    EXPECT_EQ(failure, ReadFailure::TooLarge);
    EXPECT_TRUE(readFileStart(dir / "small.ldr", 2, bytes, error));
    EXPECT_EQ(bytes, "0 ");
}

// A save never puts a regular file in the place of a device, a pipe or a folder.
TEST(TextFileTest, WriteRefusesTargetsThatAreNoRegularFiles) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", dir / "link");
    fs::create_directory(dir / "folder");
    for (const char* name : {"pipe", "link", "folder"}) {
        std::string error;
        WriteFailure failure = WriteFailure::None;
        EXPECT_FALSE(writeTextFileAtomic(dir / name, "0 x\n", true, error, &failure)) << name;
        EXPECT_EQ(failure, WriteFailure::Create);
        EXPECT_NE(error.find((dir / name).string()), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(strayFiles(dir.path(), {"pipe", "link", "folder"}), std::vector<std::string>{});
}

// Any name the file system takes can be saved: the temporary name stays short.
TEST(TextFileTest, SavesUnderTheLongestNames) {
    TempDir dir;
    for (size_t length : {200u, 236u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".ldr";
        std::string error;
        EXPECT_TRUE(writeTextFileAtomic(dir / name, "0 x\n", true, error)) << length << ": " << error;
        EXPECT_EQ(readFile(dir / name), "0 x\r\n");
    }
}

// Runs fn in a child process and returns its wait status.
template <class Fn>
int inChild(Fn fn) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Past the file size limit the save fails as a write error; the program goes on and no
// temporary file is left.
TEST(TextFileTest, SaveBeyondTheFileSizeLimitFailsCleanly) {
    TempDir dir;
    writeFile(dir / "m.ldr", "old\n");
    const int status = inChild([&] {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        WriteFailure failure = WriteFailure::None;
        const bool saved = writeTextFileAtomic(dir / "m.ldr", std::string(100000, 'x'), true, error, &failure);
        return !saved && failure == WriteFailure::Write && error.find("too large") != std::string::npos ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(dir / "m.ldr"), "old\n");
    EXPECT_EQ(strayFiles(dir.path(), {"m.ldr"}), std::vector<std::string>{});
}

// A save ended by SIGTERM while it writes leaves only the previous file.
TEST(TextFileTest, SaveEndedBySignalRemovesItsTemporaryFile) {
    TempDir dir;
    writeFile(dir / "m.ldr", "old\n");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::string error;
        writeTextFileAtomic(dir / "m.ldr", std::string(size_t{64} << 20, '\n'), true, error);
        ::_exit(0);
    }
    // The signal comes once the temporary file is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (strayFiles(dir.path(), {"m.ldr"}).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) GTEST_SKIP() << "the save ended before the signal came";
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(readFile(dir / "m.ldr"), "old\n");
    EXPECT_EQ(strayFiles(dir.path(), {"m.ldr"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace talvo::test
