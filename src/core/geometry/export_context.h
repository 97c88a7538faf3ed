// The state of an export while elements write themselves flat into the output file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace talvo {

class ColorTable;

struct ExportContext {
    ExportContext() = default;
    ~ExportContext() { close(); }
    ExportContext(const ExportContext&) = delete;
    ExportContext& operator=(const ExportContext&) = delete;

    std::string outputPath;  // the file being written
    std::string basePath;    // the folder of the buffer files (the export's own temporary folder)
    int mode = 0;            // 1: comments are exported too, library parts stay type 1 lines
    const ColorTable* colours = nullptr;  // the table colours resolve in (default table when null)
    std::FILE* file = nullptr;

    bool openForWriting();  // truncates
    bool openForAppending();
    void close();
    bool put(const std::string& text);
    // base folder + "/TALVOTMP." + letter
    std::string bufferFilePath(char letter) const;
};

// The colour a flattened element is written with, given the colour it inherits: at the top of
// the written file (inherited 16) 16 and 24 stay for the reader to resolve; inside a part or
// sub-model written out flat they become the colour of that reference and its edge colour.
int32_t flatColour(int32_t colour, int32_t inheritedColour, const ColorTable& table);

// Copies a file over another (replacing it). False when either side fails.
bool copyFileReplacing(const std::string& from, const std::string& to);

}  // namespace talvo
