// The settings text file and TALVO.cfg of any content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/color_file.h"
#include "app/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // What is read is written back and read again unchanged.
    const talvo::RegistryData once = talvo::parseRegistry(bytes);
    if (talvo::parseRegistry(talvo::formatRegistry(once)) != once) __builtin_trap();

    talvo::ColorTable table;
    talvo::ColorBarSlots bar{};
    if (talvo::decodeColorFile(bytes, table, bar)) {
        for (int i = 0; i < talvo::kColorCount; ++i)
            if (table[i].name[40] != '\0') __builtin_trap();
        if (talvo::encodeColorFile(table, bar).size() != talvo::kColorFileSize) __builtin_trap();
    }
    return 0;
}
