/*
 * Decides whether a folder can serve as the library base and turns the resulting status into a
 * text. validateBasePath() looks at the form of the path, then at the two folders, then at the
 * stud file, and stops at the first failure, so the status names the earliest problem. The trimmed
 * path is returned in every outcome.
 */
#include "library/base_path.h"

#include <unistd.h>
#include <system_error>

#include "common/text_file.h"
#include "library/library_files.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// The size test keeps the root: "/" and "///" both come out as "/", and an empty path stays empty.
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isFolderNoCase(const fs::path& base, std::string_view name) {
    const std::optional<fs::path> p = findEntryNoCase(base, name);
    std::error_code ec;
    return p && fs::is_directory(*p, ec);
}

bool opensForReading(const fs::path& p) {
    std::string error;
    const int fd = openRegularFile(p, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

BasePathCheck validateBasePath(const std::string& path) {
    BasePathCheck check;
    check.path = withoutTrailingSeparators(path);
    // The empty test has to come first, since front() on an empty string is undefined.
    if (check.path.empty() || check.path.front() != '/') {
        check.status = kBasePathInvalidInput;
        return check;
    }
    const fs::path base(check.path);
    std::error_code ec;
    if (!fs::is_directory(base, ec) || !isFolderNoCase(base, "p") || !isFolderNoCase(base, "parts")) {
        check.status = kBasePathNoFolders;
        return check;
    }
    const std::optional<fs::path> stud = findPathNoCase(base, "p/stud.dat");
    check.status = stud && opensForReading(*stud) ? kBasePathOk : kBasePathNotInstalled;
    return check;
}

const char* basePathStatusText(int status) {
    switch (status) {
        case kBasePathOk: return "OK!";
        case kBasePathInvalidInput: return "Invalid input (possibly drive missing)!";
        case kBasePathNoFolders: return "Invalid path (no Parts and/or P dir found)!";
        case kBasePathNoPartsList: return "'Parts.lst' missing!";
        case kBasePathNotInstalled: return "LDraw/LEdit package not installed!";
        default: return "Unknown status (error)!";
    }
}

}  // namespace talvo
