// The run-long objects a benchmark reads and edits models with: settings on a library base
// folder, colours, an empty part index, a part cache and questions all answered Yes, current
// while it lives. What the cache holds goes while the context is still current.
#pragma once

#include <string>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/ui.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace talvo::bench {

struct BenchContext {
    BenchContext() = default;
    explicit BenchContext(const std::string& base) { useLibrary(base); }
    ~BenchContext() { cache.clearAll(); }
    BenchContext(const BenchContext&) = delete;
    BenchContext& operator=(const BenchContext&) = delete;

    // Makes the folder the library of the settings and of the part cache.
    void useLibrary(const std::string& base) {
        settings.vornPath = base;
        cache.setLibraryFolder(base);
    }

    ScriptedUi ui{true};
    AppSettings settings;
    ColorTable colors;
    PartIndex index;
    PartCache cache;
    ScopedContext scope{Context{&ui, &settings, &colors, &index, &cache}};
};

}  // namespace talvo::bench
