// A run-long context of its own for tests that read models: settings with a library base
// folder, an empty part index, a part cache and scripted answers.
#pragma once

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/ui.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace talvo::test {

struct LibraryContext {
    explicit LibraryContext(const std::filesystem::path& base, bool answer = true) : ui(answer) {
        settings.vornPath = base.string();
        cache.setLibraryFolder(base);
    }
    ScriptedUi ui;
    AppSettings settings;
    ColorTable colors;
    PartIndex index;
    PartCache cache;  // destroyed before the index it refers to
    ScopedContext scope{Context{&ui, &settings, &colors, &index, &cache}};
};

}  // namespace talvo::test
