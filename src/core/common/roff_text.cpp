/*
 * Escapes backslashes and dashes one at a time, then guards the start of the result: ".-x" becomes
 * "\&.\-x".
 */
#include "common/roff_text.h"

namespace talvo {

std::string roffText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace talvo
