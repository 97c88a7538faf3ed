// Multi-part file text of any content read through the document's model set, written back,
// and its models renamed, selected and removed: nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "edit/model_set.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    talvo::ScriptedUi ui(true);
    talvo::AppSettings settings;
    settings.vornPath = "/nonexistent-library";
    talvo::ColorTable colors;
    talvo::PartIndex index;
    talvo::PartCache cache;
    talvo::ScopedContext scope(talvo::Context{&ui, &settings, &colors, &index, &cache});
    {
        talvo::ModelSet set;
        if (set.readFile(text, "/nonexistent-folder/fuzz.mpd")) {
            std::string out;
            if (!set.writeFile(out)) __builtin_trap();  // everything read has a file form
            set.totalStepCount(true);
            set.selectModel(static_cast<int>(set.countModels()));
            if (set.hasRecursion()) __builtin_trap();  // loops were broken while reading
            set.removeModel(1);
            set.registerModels();
            for (const auto& m : set.models()) {
                (void)m->bounds();
                (void)m->composedBounds();
            }
        }
    }
    cache.clearAll();
    return 0;
}
