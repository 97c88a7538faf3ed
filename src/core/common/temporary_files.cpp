/*
 * Removes temporary files when a signal ends the program while they are being written. Each guard
 * claims a slot, and track puts a path there for the handler to unlink. The first guard installs
 * the signal handlers and the last one restores the earlier ones, with installMutex covering the
 * count and the saved actions.
 */
#include "common/temporary_files.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace talvo {

namespace {

// A signal handler can only reach fixed storage: one slot per file being written at a time.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> armed{false};
    char path[PATH_MAX] = {};
};

constexpr int kSlots = 8;
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

std::array<Slot, kSlots> slots;
std::mutex installMutex;
int activeGuards = 0;
std::array<struct sigaction, kEndingSignals.size()> savedEnding;
std::array<bool, kEndingSignals.size()> installed{};
struct sigaction savedFileSize;

extern "C" void removeTemporariesAndEnd(int sig) {
    for (Slot& s : slots)
        if (s.armed.load()) ::unlink(s.path);
    // Ends the program as the signal would have without the handler.
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so the raised one takes effect on return.
    std::raise(sig);
}

void installHandlers() {
    struct sigaction ours {};
    ours.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&ours.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
        installed[i] = false;
        if (::sigaction(kEndingSignals[i], nullptr, &savedEnding[i]) != 0) continue;
        // A signal that is already ignored or handled elsewhere keeps its action.
        if (savedEnding[i].sa_handler != SIG_DFL || (savedEnding[i].sa_flags & SA_SIGINFO)) continue;
        installed[i] = ::sigaction(kEndingSignals[i], &ours, nullptr) == 0;
    }
    struct sigaction ignore {};
    // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
    // the program.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &savedFileSize);
}

void restoreHandlers() {
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        if (installed[i]) ::sigaction(kEndingSignals[i], &savedEnding[i], nullptr);
    ::sigaction(SIGXFSZ, &savedFileSize, nullptr);
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard() {
    std::lock_guard<std::mutex> lock(installMutex);
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        // The exchange succeeds only on a free slot; with all eight taken the guard goes without
        // one and track does nothing.
        if (slots[i].used.compare_exchange_strong(expected, true)) {
            slot_ = i;
            break;
        }
    }
    if (activeGuards++ == 0) installHandlers();
}

TemporaryFileGuard::~TemporaryFileGuard() {
    std::lock_guard<std::mutex> lock(installMutex);
    if (slot_ >= 0) {
        slots[slot_].armed = false;
        slots[slot_].used = false;
    }
    if (--activeGuards == 0) restoreHandlers();
}

void TemporaryFileGuard::track(const std::filesystem::path& path) {
    if (slot_ < 0) return;
    Slot& s = slots[slot_];
    // Disarmed while the path changes, so the handler never unlinks a half-copied name.
    s.armed = false;
    const std::string& p = path.native();
    if (p.empty() || p.size() >= sizeof s.path) return;
    std::memcpy(s.path, p.c_str(), p.size() + 1);
    s.armed = true;
}

}  // namespace talvo
