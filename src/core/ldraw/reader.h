// Reading LDraw text into a model: the line loop with its error question, and the dispatch
// of one statement to the element class, block command or colour definition that reads it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

class ElementList;

// The longest line the reader handles; a longer physical line is cut into pieces this long.
constexpr size_t kMaxLineLength = 510;

// What a read met besides the elements, for callers that list it.
struct ReadReport {
    std::vector<unsigned long> unreadableLines;  // line numbers, also those skipped without a question
    std::vector<std::string> missingFiles;       // referenced files that could not be found
    bool refused = false;                        // the question was answered No
    bool outOfMemory = false;                    // the models did not fit into memory
};

// Reads the text of one LDraw file (CR LF or LF line ends) into the model, appending its
// elements. On an unreadable line the user is asked "Error in <displayName> at line <n>!
// Continue loading?" once; Yes reads on (later unreadable lines are skipped silently), No
// stops with false. Elements read before a No stay in the model. False also when the model
// is already being read.
bool readModel(ElementList& model, std::string_view text, const std::string& displayName,
               ReadReport* report = nullptr);

// readModel over a file's contents. A missing, unreadable or binary file, or a folder, fails
// before anything is read, with the reason in error.
bool readModelFile(ElementList& model, const std::filesystem::path& path, const std::string& displayName,
                   ReadReport* report = nullptr, std::string* error = nullptr);

// The lines of an LDraw text as every reader of it sees them: split at LF (a CR before it is
// dropped), a line longer than kMaxLineLength cut into pieces of that length, each piece
// counted as a line of its own (from 1, blank lines included) and trimmed. fn gets every piece
// that is not empty after trimming, with its number; returning false stops the walk.
void forEachLine(std::string_view text, const std::function<bool(std::string_view line, unsigned long number)>& fn);

// "Error in <displayName> at line <line>!\nContinue loading?"
std::string readErrorQuestion(const std::string& displayName, unsigned long line);

// One statement into the model: 1 handled (an element appended, a command consumed or the
// line ignored), 0 unreadable. At most 511 characters are looked at; text after a NUL byte
// is ignored. With ghost set the element gets its ghost flag. Numbers are read in single
// precision; a coordinate that is no finite float (nan, inf, beyond the float range) makes
// the statement unreadable, as does a colour outside -2^31 .. 2^32 - 1.
int parseLine(ElementList& model, std::string_view line, int ghost);

// Whether a trimmed statement beginning with "0" is one the reader keeps as a plain comment: no
// keyword it acts on (WRITE, STEP, BFC, COLOR, ...) follows the 0 and some text does.
bool isPlainComment(std::string_view statement);

// Removes leading and trailing white space in place (the text moves left); returns the length
// left, 0 for a missing, empty or all-white text.
size_t trimLine(std::string& text);
size_t trimLine(char* text);
// The text without its leading and trailing white space.
std::string_view trimmedView(std::string_view text);

}  // namespace talvo
