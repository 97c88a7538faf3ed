// Shared helpers of the tests: where the data is, temporary folders, file I/O.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace talvo::test {

// ../shared, or empty when it is absent.
std::filesystem::path sharedDir();
std::filesystem::path sharedLibrary();  // ../shared/ldraw
std::filesystem::path sharedModels();   // ../shared/models
std::filesystem::path fixturesDir();    // tests/fixtures
std::filesystem::path bundledSample();  // samples/gatehouse.ldr, the model the editor starts on
std::filesystem::path cliPath();        // the built talvo-cli

// A fresh folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every entry below a folder with its kind, size and time of change, one a line in name order:
// two equal listings mean nothing below the folder was written, made or removed between them.
std::string treeListing(const std::filesystem::path& folder);

// Takes the write permission from a folder and everything below it for its lifetime (root can
// still write there: compare treeListing to see that nothing did).
class ReadOnlyTree {
public:
    explicit ReadOnlyTree(std::filesystem::path folder);
    ~ReadOnlyTree();
    ReadOnlyTree(const ReadOnlyTree&) = delete;
    ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;

private:
    std::filesystem::path folder_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

// A multi-part file of sections level0.ldr .. that each place the next one twice, at x = 0 and at
// x = offset(i) (10 by default); the last one places `leaf` twice: 2^levels copies of the leaf.
std::string fanOutFile(int levels, const std::string& leaf,
                       const std::function<std::string(int)>& offset = [](int) { return std::string("10"); });

// Runs a shell command, returns its exit code and collects standard output.
int runCommand(const std::string& command, std::string* output = nullptr);

}  // namespace talvo::test

// Skips the current test when ../shared is not there.
#define TALVO_REQUIRE_SHARED()                                                        \
    do {                                                                              \
        if (::talvo::test::sharedDir().empty())                                       \
            GTEST_SKIP() << "shared test data (../shared) is absent; test skipped";   \
    } while (0)
