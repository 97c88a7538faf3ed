// Messages of the editing commands.
#pragma once

namespace talvo {

inline constexpr const char* kOutOfMemoryMessage = "Error: Out of memory!";
inline constexpr const char* kIncludeRecursionMessage =
    "You must not include this sub-model\nsince this would cause a recursion!";
inline constexpr const char* kPasteRecursionMessage = "You must not paste this selection\nsince this would cause a recursion!";
// What Add Comment proposes and Create group presets.
inline constexpr const char* kNewCommentText = "Type in the comment";
inline constexpr const char* kNewGroupName = "Group name";

}  // namespace talvo
