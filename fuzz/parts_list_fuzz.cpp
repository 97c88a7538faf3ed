// Parts.lst text of any content: reading, finding, sorting and counting must hold up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/part_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    talvo::PartIndex index;
    if (!index.loadText(text)) return 0;
    const size_t n = index.count(talvo::kCategoryParts);
    for (size_t i = 1; i <= n + 1; ++i) {
        const talvo::PartHandle h = talvo::makePartHandle(talvo::kCategoryParts, static_cast<uint32_t>(i));
        const std::string* name = index.name(h);
        if (name && index.find(*name) == 0) __builtin_trap();  // every listed name is found
    }
    index.resetUsage();
    index.addUsage(talvo::makePartHandle(0, 1), 4);
    index.addUsage(0, 300);
    index.sortByDescription(talvo::kCategoryParts);
    for (size_t i = 2; i <= n; ++i) {
        const std::string* a = index.description(talvo::makePartHandle(0, static_cast<uint32_t>(i - 1)));
        const std::string* b = index.description(talvo::makePartHandle(0, static_cast<uint32_t>(i)));
        if (*b < *a) __builtin_trap();  // ascending after the sort
    }
    return 0;
}
