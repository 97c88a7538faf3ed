// parseLine on arbitrary bytes, and the whole reader and writer on the same bytes as a file:
// nothing may crash, and what is written must read back and write again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/context.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "ldraw/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    talvo::ScriptedUi ui(true);
    talvo::ScopedContext ctx({&ui});

    talvo::ElementList single;
    talvo::parseLine(single, text, 0);
    talvo::parseLine(single, text, 1);
    std::string out;
    talvo::writeModel(single, out);

    talvo::ElementList first;
    talvo::readModel(first, text, "fuzz");
    std::string once;
    if (!talvo::writeModel(first, once)) std::abort();
    talvo::ElementList second;
    talvo::readModel(second, once, "fuzz");
    std::string twice;
    if (!talvo::writeModel(second, twice) || once != twice) std::abort();
    return 0;
}
