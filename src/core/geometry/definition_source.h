// Where part references get the definitions their names stand for.
#pragma once

#include <string_view>

#include "common/part_handle.h"

namespace talvo {

class ElementList;

// Counted loans of definitions: every acquire that gives one is matched by a release of its
// handle. The program's part cache is the one in use.
class DefinitionSource {
public:
    virtual ~DefinitionSource() = default;

    // The definition for a reference name or a handle, its count raised by one; null when it
    // cannot be had.
    virtual ElementList* acquire(std::string_view name) = 0;
    virtual ElementList* acquire(PartHandle h) = 0;
    // Lowers the count, not below 0.
    virtual void release(PartHandle h) = 0;
    // Whether every definition is being deleted (references then release nothing).
    virtual bool emptying() const = 0;
    // Whether a name was looked for and not found.
    virtual bool wasMissing(std::string_view name) const = 0;
};

// The definitions of the running program: its part cache (defined beside it).
DefinitionSource& definitionSource();

}  // namespace talvo
