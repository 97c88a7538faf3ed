// Text for man pages, which are written in roff.
#pragma once

#include <string>

namespace talvo {

// The text as roff prints it: backslashes as "\e", dashes as "\-" (so that they stay hyphens
// a reader can type), and a leading "." or "'" guarded so the line is no request.
std::string roffText(const std::string& text);

}  // namespace talvo
