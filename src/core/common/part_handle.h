#pragma once

#include <cstdint>

namespace talvo {

// Key into the part index: category in bits 31..29, position from 1 in bits 28..0, 0 for none.
using PartHandle = uint32_t;

// The categories of the part index; kCategoryAny asks for all of them.
enum PartCategory : int {
    kCategoryParts = 0,
    kCategoryModels = 1,
    kCategoryDocument = 2,
    kCategoryOther = 3,
    kCategoryAny = 4,
};
inline constexpr int kCategoryCount = 4;

inline constexpr uint32_t kHandlePositionMask = 0x1FFFFFFFu;
inline constexpr int kHandleCategoryShift = 29;

// Position 1.. in a category 0..3; 0 when either is out of range.
constexpr PartHandle makePartHandle(int category, uint32_t position) {
    if (category < 0 || category >= kCategoryCount || position == 0 || position > kHandlePositionMask) return 0;
    return (static_cast<uint32_t>(category) << kHandleCategoryShift) | position;
}
// The top three bits, 4 when they are 4 or more.
constexpr int handleCategory(PartHandle h) {
    const int c = static_cast<int>(h >> kHandleCategoryShift);
    return c < kCategoryCount ? c : kCategoryAny;
}
constexpr uint32_t handlePosition(PartHandle h) { return h & kHandlePositionMask; }
// Low 29 bits not zero and category below 4.
constexpr bool isValidHandle(PartHandle h) { return handlePosition(h) != 0 && handleCategory(h) < kCategoryCount; }

}  // namespace talvo
