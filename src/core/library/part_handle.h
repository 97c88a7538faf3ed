#pragma once

#include <cstdint>

namespace talvo {

// Key into the part index: category in bits 31..29, position from 1 in bits 28..0, 0 for none.
using PartHandle = uint32_t;

}  // namespace talvo
