// Vectors and matrices are declared in common/math.h; this name includes them for the code
// that still asks for them here.
#pragma once

#include "common/math.h"
