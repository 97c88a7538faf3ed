/*
 * Finds the test data through paths compiled in as macros, and gives tests temporary folders, file
 * access, generated model text and a way to run commands. The temporary folder and the write lock
 * on a tree are tied to object lifetimes, so leaving a scope undoes them. Most file system calls
 * take an error_code and so report trouble without throwing.
 */
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace talvo::test {

namespace fs = std::filesystem;

fs::path sharedDir() {
    // Worked out at the first call and then kept. The folder counts as present when it has an
    // ldraw folder inside.
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path p = fs::path(TALVO_SHARED_DIR);
        if (fs::is_directory(p / "ldraw", ec)) return fs::weakly_canonical(p, ec);
        return fs::path();
    }();
    return dir;
}

// The test for empty matters: joining an empty path with "ldraw" would give a path relative to the
// working folder.
fs::path sharedLibrary() { return sharedDir().empty() ? fs::path() : sharedDir() / "ldraw"; }
fs::path sharedModels() { return sharedDir().empty() ? fs::path() : sharedDir() / "models"; }
fs::path fixturesDir() { return fs::path(TALVO_FIXTURES_DIR); }
// Two steps up from tests/fixtures reach the folder that holds both tests and samples.
fs::path bundledSample() { return fixturesDir().parent_path().parent_path() / "samples" / "gatehouse.ldr"; }
fs::path cliPath() { return fs::path(TALVO_CLI_PATH); }

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("talvo-test-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a name that already exists, so a folder is never
        // shared and the next attempt draws another number.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights come back first, because a folder without write permission would not let its
    // entries be removed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string treeListing(const fs::path& folder) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        const bool file = it->is_regular_file(ec);
        const auto size = file ? fs::file_size(p, ec) : 0;
        const auto time = fs::last_write_time(p, ec).time_since_epoch().count();
        lines.push_back(fs::relative(p, folder, ec).string() + (file ? " file " : " other ") + std::to_string(size) +
                        " " + std::to_string(time));
    }
    // Directory iteration has no fixed order, so the lines are sorted to make two listings
    // comparable as text.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

namespace {

// Takes every write bit away, or gives the owner's back, for a folder and all below it.
void setWritable(const fs::path& folder, bool on) {
    const auto opts = on ? fs::perm_options::add : fs::perm_options::remove;
    const auto bits = on ? fs::perms::owner_write : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::error_code ec;
    fs::permissions(folder, bits, opts, ec);
    // Symbolic links are passed over because fs::permissions follows them and would change a
    // target that may lie outside the tree.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_symlink(ec)) fs::permissions(it->path(), bits, opts, ec);
}

}  // namespace

ReadOnlyTree::ReadOnlyTree(fs::path folder) : folder_(std::move(folder)) { setWritable(folder_, false); }

ReadOnlyTree::~ReadOnlyTree() { setWritable(folder_, true); }

std::string readFile(const fs::path& p) {
    // Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary);
    out << content;
}

std::string fanOutFile(int levels, const std::string& leaf, const std::function<std::string(int)>& offset) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        // With levels = 2, level0 places level1.ldr twice and level1 places the leaf twice, which
        // makes four leaves. With levels = 0 the text is empty.
        const std::string next = i + 1 < levels ? "level" + std::to_string(i + 1) + ".ldr" : leaf;
        text += "0 FILE level" + std::to_string(i) + ".ldr\n";
        text += "1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + next + "\n";
        text += "1 16 " + offset(i) + " 0 0 1 0 0 0 1 0 0 0 1 " + next + "\n";
    }
    return text;
}

int runCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    const int status = pclose(pipe);
    if (output) *output = text;
    // A command ended by a signal gives -1, the same as a pipe that could not be opened; in the
    // latter case output is left untouched.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace talvo::test
