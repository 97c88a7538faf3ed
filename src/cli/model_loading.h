// Reading model files for the commands, with the reader's question answered from the
// command line instead of a dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/element_list.h"
#include "ldraw/reader.h"

namespace talvo::cli {

struct LoadedFile {
    std::string path;
    std::vector<std::unique_ptr<ElementList>> models;  // one per model in the file
    ReadReport report;
    bool ok = false;    // read to the end (unreadable lines skipped)
    std::string error;  // why not, naming the file
};

// Reads the file with a part cache of its own (so each file reports its own missing files)
// and hands it to use while that cache is current; returns what use returns. The questions
// "continue loading?" (unreadable lines, files not found) are answered with continueOnError.
// Names the library does not hold are looked for in the file's folder.
int withModelFile(const std::string& path, bool continueOnError, const std::function<int(const LoadedFile&)>& use);

// JSON text of a string, quotes included. Bytes that are not UTF-8 are written as \u00XX.
std::string jsonString(const std::string& s);
// A number as "%g" prints it; null when it is not finite.
std::string jsonNumber(double v);

}  // namespace talvo::cli
