// Reading LDraw text into a model: the line loop with its error question, and the dispatch
// of one statement to the element class, block command or colour definition that reads it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "geometry/value_limits.h"

namespace talvo {

class ElementList;

// What a read met besides the elements, for callers that list it.
struct ReadReport {
    std::vector<unsigned long> unreadableLines;  // line numbers, also those skipped without a question
    std::vector<std::string> missingFiles;       // referenced files that could not be found
    bool refused = false;                        // the question was answered No
    bool outOfMemory = false;                    // the models did not fit into memory
};

// Reads the text of one LDraw file (lines as forEachRawLine splits them) into the model,
// appending its elements. On an unreadable line the user is asked "Error in <displayName> at
// line <n>!\nContinue loading?" once; Yes reads on (that line and later unreadable ones are
// kept as UnreadableElements without a question), No stops with false. Elements read before a No stay in the model. False also when the model
// is already being read.
bool readModel(ElementList& model, std::string_view text, const std::string& displayName,
               ReadReport* report = nullptr);

// readModel over a file's contents. A missing, unreadable or binary file, or a folder, fails
// before anything is read, with the reason in error.
bool readModelFile(ElementList& model, const std::filesystem::path& path, const std::string& displayName,
                   ReadReport* report = nullptr, std::string* error = nullptr);

// Where the physical line that begins at p ends: at the first LF or CR, or at end.
inline const char* lineEndFrom(const char* p, const char* end, const char*& nextLf, const char*& nextCr) {
    auto find = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    if (nextLf < p) nextLf = find(p, '\n');
    if (nextCr < p) nextCr = find(p, '\r');
    return std::min(nextLf, nextCr);
}

// Every line of a text untrimmed, blank ones included: a UTF-8 byte-order mark at the start is
// skipped; LF, CR LF and a CR alone each end a line; a line longer than kMaxLineLength is cut
// into pieces of that length, each piece counted as a line of its own (from 1). fn gets each
// piece with its number; returning false stops the walk.
template <class F>
void forEachRawLine(std::string_view text, F&& fn) {
    text = withoutByteOrderMark(text);
    unsigned long number = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* nextLf = p - 1;
    const char* nextCr = p - 1;
    while (p < end) {
        const char* const lineEnd = lineEndFrom(p, end, nextLf, nextCr);
        const bool crLf = lineEnd + 1 < end && lineEnd[0] == '\r' && lineEnd[1] == '\n';
        const char* const next = lineEnd == end ? end : lineEnd + (crLf ? 2 : 1);
        do {
            const size_t n = std::min(kMaxLineLength, static_cast<size_t>(lineEnd - p));
            const std::string_view piece(p, n);
            p += n;
            if (!fn(piece, ++number)) return;
        } while (p < lineEnd);
        p = next;
    }
}

// The lines of an LDraw text as every reader of it sees them: the lines of forEachRawLine,
// trimmed. fn gets every piece that is not empty after trimming, with its number; returning
// false stops the walk.
void forEachLine(std::string_view text, const std::function<bool(std::string_view line, unsigned long number)>& fn);

// "Error in <displayName> at line <line>!\nContinue loading?"
std::string readErrorQuestion(const std::string& displayName, unsigned long line);

// What one read of a file does with the lines the parser cannot use: each is kept in its model
// as an UnreadableElement holding the line as read, noted in the report, and the user is asked
// readErrorQuestion once; after a Yes later ones are kept without a question.
class UnreadableLines {
public:
    UnreadableLines(const std::string& displayName, ReadReport* report) : name_(displayName), report_(report) {}
    // Keeps the line (raw: untrimmed, without its line end) in the model, or, when the user
    // answers No, returns false without it: the read is to stop.
    bool keep(ElementList& model, std::string_view raw, unsigned long number);
    // Whether the question was answered No.
    bool refused() const { return refused_; }

private:
    const std::string& name_;
    ReadReport* report_;
    bool accepted_ = false;
    bool refused_ = false;
};

// One statement into the model: 1 handled (an element appended, a command consumed or the
// line ignored), 0 unreadable. At most 511 characters are looked at; text after a NUL byte
// is ignored. With ghost set the element gets its ghost flag. Numbers are read in single
// precision; a coordinate that is no finite float (nan, inf, beyond the float range) makes
// the statement unreadable, as does a colour outside -2^31 .. 2^32 - 1.
int parseLine(ElementList& model, std::string_view line, int ghost);

}  // namespace talvo
