// The check that a folder is a usable library base folder, with the status texts the base
// path dialog shows.
#pragma once

#include <filesystem>
#include <string>

namespace talvo {

enum BasePathStatus : int {
    kBasePathOk = 0,
    kBasePathInvalidInput = 1,     // not an absolute path
    kBasePathNoFolders = 2,        // the folder, its P or its Parts folder is missing
    kBasePathNoPartsList = 3,      // not returned by the check; the index loader reports it
    kBasePathNotInstalled = 4,     // P/stud.dat cannot be read
};

struct BasePathCheck {
    int status = kBasePathInvalidInput;
    std::string path;  // the path without its trailing separators
};

// Valid: an absolute path whose folders P and Parts exist and whose P/stud.dat opens for
// reading, each name matched without regard to case. A missing Parts.lst is no error here.
// The working folder is not changed.
BasePathCheck validateBasePath(const std::string& path);

// "OK!", "Invalid input (possibly drive missing)!", ... ; "Unknown status (error)!" for any
// code without a text.
const char* basePathStatusText(int status);

}  // namespace talvo
