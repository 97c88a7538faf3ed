// The generators' random numbers: a linear congruential generator on an unsigned 32-bit
// state, so that a seed gives the same landscape on every machine and with every C library.
#pragma once

#include <cstdint>

namespace talvo {

class LcgRandom {
public:
    static constexpr int kMax = 32767;

    // Starts from the seed as the state.
    explicit LcgRandom(uint32_t seed = 0) : state_(seed) {}

    // Sets the state to the seed.
    void seed(uint32_t seed) { state_ = seed; }
    // Advances the state (state * 214013 + 2531011 modulo 2^32) and returns its bits 16 to 30,
    // 0 to kMax.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    // The next value divided by kMax: 0 to 1 inclusive.
    double unit() { return next() / static_cast<double>(kMax); }

private:
    uint32_t state_;
};

}  // namespace talvo
