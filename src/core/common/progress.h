// How a long operation reports its advance and learns that the user wants it stopped. The
// base class does nothing and is never cancelled, so it serves where nobody watches; the
// application hands in its progress dialog.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(int /*lower*/, int /*upper*/) {}
    // The amount stepOnce advances.
    virtual void setStep(int /*step*/) {}
    virtual void setPos(int /*pos*/) {}
    virtual void stepOnce() {}
    virtual void setText(const std::string& /*text*/) {}
    // True once the user asked to stop. Keeps the windows painted while asking.
    virtual bool cancelled() { return false; }
};

// The percentage shown for a position: q = (pos - lower) * 100 / (upper - lower) in integer
// arithmetic, shown as q when it is exactly 100 and as q modulo 100 otherwise, followed by the
// percent sign ("49%"). Equal bounds show 0.
inline std::string progressPercentText(int lower, int upper, int pos) {
    std::int64_t span = static_cast<std::int64_t>(upper) - lower;
    std::int64_t q = span == 0 ? 0 : (static_cast<std::int64_t>(pos) - lower) * 100 / span;
    std::int64_t shown = q == 100 ? q : q % 100;
    return std::to_string(shown) + "%";
}

}  // namespace talvo
