/*
 * Keeps one process-wide Context, built on first use, which ScopedContext overlays member by
 * member and later puts back.
 */
#include "common/context.h"

namespace talvo {

namespace {

Ui& silentUi() {
    static ScriptedUi instance(true);
    return instance;
}

Context& current() {
    static Context instance;
    return instance;
}

}  // namespace

Context& context() { return current(); }

Ui& ui() {
    Ui* u = current().ui;
    return u ? *u : silentUi();
}

// The old context is copied before any member changes, so nested scopes must end in reverse order.
ScopedContext::ScopedContext(const Context& c) : saved_(current()) {
    Context& cur = current();
    if (c.ui) cur.ui = c.ui;
    if (c.settings) cur.settings = c.settings;
    if (c.defaultColors) cur.defaultColors = c.defaultColors;
    if (c.index) cur.index = c.index;
    if (c.cache) cur.cache = c.cache;
    if (c.libraryColors) cur.libraryColors = c.libraryColors;
}

ScopedContext::~ScopedContext() { current() = saved_; }

}  // namespace talvo
