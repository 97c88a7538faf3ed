// Points told apart by the bits of their coordinates, for sets and maps of points in which two
// points are the same only when every coordinate is the same to the bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/math.h"

namespace talvo {

struct PointBits {
    uint64_t x, y, z;
    bool operator==(const PointBits&) const = default;
};

struct PointBitsHash {
    size_t operator()(const PointBits& p) const {
        uint64_t h = p.x * 0x9E3779B97F4A7C15ull;
        h ^= (p.y + 0x7F4A7C15ull + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4Full;
        h ^= (p.z + 0x165667B19E3779F9ull + (h << 6) + (h >> 2)) * 0x94D049BB133111EBull;
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

inline PointBits bitsOf(const Vec3& v) {
    PointBits b;
    std::memcpy(&b.x, &v.x, sizeof b.x);
    std::memcpy(&b.y, &v.y, sizeof b.y);
    std::memcpy(&b.z, &v.z, sizeof b.z);
    return b;
}

}  // namespace talvo
