// What an LDraw file keeps as it is: the values the editing commands accept, so that nothing
// they make changes or disappears when the file is read again. Each check returns an empty text
// when the value is kept, else the message that refuses it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/math.h"

namespace talvo {

// The largest size of a coordinate or matrix entry: written with "%g" it reads back as a finite
// single-precision number.
inline constexpr double kMaxFileNumber = 3.4e38;
// The longest name of a part file or a background picture (a file name on Linux).
inline constexpr size_t kMaxFileNameLength = 255;
// The longest line the reader handles; a longer physical line is cut into pieces this long.
inline constexpr size_t kMaxLineLength = 510;

// Whether a trimmed statement beginning with "0" is one the reader keeps as a plain comment: no
// keyword it acts on (WRITE, STEP, BFC, COLOR, ...) follows the 0 and some text does. Defined
// with the reader, which knows the keywords.
bool isPlainComment(std::string_view statement);

// Finite and no larger than kMaxFileNumber in size.
bool fitsFile(double v);
bool fitsFile(const Vec3& v);
bool fitsFile(const Mat3& m);

// "Please enter a number between LO and HI."
std::string numberRangeMessage(double lo, double hi);
// The range message for numbers a file keeps: "Please enter a number between -3.4e+38 and 3.4e+38."
std::string fileNumberRangeMessage();
// The message when one of the first `count` points does not fit.
std::string pointsProblem(const Vec3* points, int count);

// A comment as "0 WRITE TEXT" (isWrite) or "0 TEXT": refused when it holds a line break or
// another control character, makes a line longer than the reader takes, is a WRITE comment
// without text, or is a plain comment the reader would take for a statement (STEP, FILE, ...)
// or whose leading or trailing white space it would drop. Trailing white space of a WRITE
// comment is dropped too: cut it first (trimmedEnd).
std::string commentProblem(std::string_view text, bool isWrite);
// What the reader keeps of a typed comment: a WRITE comment loses the white space at its end,
// a plain one the white space around it.
std::string_view keptCommentText(std::string_view typed, bool isWrite);
// The problem of a typed comment as it will be kept (commentProblem of keptCommentText).
std::string typedCommentProblem(std::string_view typed, bool isWrite);

// The name of a part reference (cut white space around it first: the reader drops it): refused
// when it holds a control character or is longer than kMaxFileNameLength.
std::string fileNameProblem(std::string_view name);
// The name of a background picture, written in quotes: refused as a file name, and for a quote.
std::string pictureNameProblem(std::string_view name);

// The name of a group: refused when it holds a line break or another control character.
std::string groupNameProblem(std::string_view name);

// Shows a problem of the checks above as a warning; true when there was one (the value is refused).
bool refuseValue(const std::string& problem);

// The text without its trailing white space.
std::string_view trimmedEnd(std::string_view text);

}  // namespace talvo
