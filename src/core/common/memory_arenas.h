// How the C library's allocator is set up for a program that draws on many threads.
#pragma once

namespace talvo {

// Caps the allocator's arenas at a few for the whole process (call once, at the start of
// main, before threads start). Each thread that allocates would otherwise get an arena of its
// own, and each arena reserves 64 MB of address space: under an address-space limit (ulimit -v)
// the drawing threads would take from the model what it needs to be read. Memory freed by one
// thread is still reused by the others.
void keepAllocatorArenasFew();

}  // namespace talvo
