/*
 * Judges numbers, comments and names before an edit accepts them. The checks hand back message
 * text instead of showing it, and refuseValue turns that text into a warning and a yes-or-no
 * answer. Comments, file names and group names share one scan for control characters.
 * commentProblem judges its text exactly as given, so typed text goes through keptCommentText
 * first, as typedCommentProblem does.
 */
#include "geometry/value_limits.h"

#include <cmath>

#include "common/context.h"
#include "common/number_format.h"
#include "common/number_parser.h"
#include "common/text.h"

namespace talvo {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would otherwise be negative, count as
// below 0x20 and get non-ASCII UTF-8 text refused. Tab is allowed.
bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
}

// The line breaks of Unicode beyond the control characters, in UTF-8: NEL (U+0085), the line
// separator (U+2028) and the paragraph separator (U+2029). Many readers end a line there.
bool unicodeLineBreakAt(std::string_view text, size_t i) {
    // substr stops at the end of the text, so a sequence cut short there compares unequal instead
    // of being read past the end.
    const std::string_view rest = text.substr(i);
    return rest.substr(0, 2) == "\xC2\x85" || rest.substr(0, 3) == "\xE2\x80\xA8" || rest.substr(0, 3) == "\xE2\x80\xA9";
}

bool holdsControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (isControl(text[i]) || unicodeLineBreakAt(text, i)) return true;
    return false;
}

// A "0" statement the reader keeps as a plain comment with the text after the "0 ".
bool readsAsPlainComment(std::string_view statement) {
    if (!isPlainComment(statement)) return false;
    // Multi-part files begin their sections with "0 FILE" lines.
    std::string_view rest = statement.substr(1);
    while (!rest.empty() && isWhite(rest.front())) rest.remove_prefix(1);
    // Just the first four letters count, so "0 FILES" is turned down as well as "0 FILE".
    return rest.substr(0, 4) != "FILE";
}

}  // namespace

bool fitsFile(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxFileNumber; }

bool fitsFile(const Vec3& v) { return fitsFile(v.x) && fitsFile(v.y) && fitsFile(v.z); }

bool fitsFile(const Mat3& m) {
    for (double v : m.m)
        if (!fitsFile(v)) return false;
    return true;
}

std::string numberRangeMessage(double lo, double hi) {
    return "Please enter a number between " + formatNumber(lo) + " and " + formatNumber(hi) + ".";
}

std::string fileNumberRangeMessage() { return numberRangeMessage(-kMaxFileNumber, kMaxFileNumber); }

std::string pointsProblem(const Vec3* points, int count) {
    for (int k = 0; k < count; ++k)
        if (!fitsFile(points[k])) return fileNumberRangeMessage();
    return {};
}

std::string commentProblem(std::string_view text, bool isWrite) {
    if (holdsControl(text)) return "A comment is one line: it cannot hold line breaks or other control characters.";
    const std::string statement = (isWrite ? "0 WRITE " : "0 ") + std::string(text);
    // The prefix counts towards the limit: 510 leaves 502 bytes of text after "0 WRITE " and 508
    // after "0 ".
    if (statement.size() > kMaxLineLength)
        return "A comment can hold at most " + std::to_string(kMaxLineLength + text.size() - statement.size()) +
               " characters.";
    if (isWrite) return trimmedView(text).empty() ? "Please type in the comment." : "";
    // An empty plain comment is refused here too: "0 " has nothing after its white space, so
    // isPlainComment is false.
    if (trimmedView(text) != text || !readsAsPlainComment(statement))
        return "This comment would be read as a statement or lose its spaces: please change its beginning.";
    return {};
}

std::string_view keptCommentText(std::string_view typed, bool isWrite) {
    // The result is a view into typed and is valid no longer than that text.
    return isWrite ? trimmedEnd(typed) : trimmedView(typed);
}

std::string typedCommentProblem(std::string_view typed, bool isWrite) {
    return commentProblem(keptCommentText(typed, isWrite), isWrite);
}

std::string fileNameProblem(std::string_view name) {
    if (holdsControl(name)) return "A file name cannot hold line breaks or other control characters.";
    // The size is in bytes, so a name with accented UTF-8 letters reaches the limit before 255
    // characters.
    if (name.size() > kMaxFileNameLength)
        return "A file name can hold at most " + std::to_string(kMaxFileNameLength) + " characters.";
    return {};
}

std::string pictureNameProblem(std::string_view name) {
    if (name.find('"') != std::string_view::npos) return "A picture name cannot hold quotes.";
    return fileNameProblem(name);
}

std::string groupNameProblem(std::string_view name) {
    return holdsControl(name) ? "A group name is one line: it cannot hold line breaks or other control characters." : "";
}

bool refuseValue(const std::string& problem) {
    if (problem.empty()) return false;
    ui().message(problem, MessageIcon::Warning);
    return true;
}

std::string_view trimmedEnd(std::string_view text) {
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace talvo
