// The few run-long objects of the program: the user interface the core talks to, the
// settings, the default colour table, the part index, the part cache and the library's colours. One Context is
// current at a time; tests install their own with ScopedContext.
#pragma once

#include "common/ui.h"

namespace talvo {

struct AppSettings;
class ColorTable;
class LibraryColors;
class PartIndex;
class PartCache;

struct Context {
    Ui* ui = nullptr;
    AppSettings* settings = nullptr;
    ColorTable* defaultColors = nullptr;
    PartIndex* index = nullptr;
    PartCache* cache = nullptr;
    // The colours of the library's LDConfig.ldr; none: the colour table alone.
    LibraryColors* libraryColors = nullptr;
};

// The current context. Never has null members: the process-wide default supplies a silent
// Ui that answers Yes, default settings and the built-in colour table. The settings are read
// through settings() of app/settings.h, above every layer that must not reach for them.
Context& context();
Ui& ui();
ColorTable& defaultColorTable();
PartIndex& partIndex();

// Installs a context for the lifetime of this object (members left null keep the current ones).
class ScopedContext {
public:
    explicit ScopedContext(const Context& c);
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

private:
    Context saved_;
};

}  // namespace talvo
