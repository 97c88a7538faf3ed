// Temporary files that must not outlive the program when a signal ends it while they are
// written.
#pragma once

#include <filesystem>

namespace talvo {

// While a guard lives, the file it tracks is removed when SIGINT, SIGTERM or SIGHUP ends the
// program (only signals that would end it anyway: a handler the program set itself is left
// alone), and SIGXFSZ is ignored, so that writing past the file size limit fails with EFBIG and
// is handled as any other write error instead of ending the program. Guards may nest; the
// signal dispositions are restored when the last one goes.
class TemporaryFileGuard {
public:
    TemporaryFileGuard();
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

    // The file to remove from now on (it need not exist yet); an empty path tracks none.
    void track(const std::filesystem::path& path);

private:
    int slot_ = -1;
};

}  // namespace talvo
