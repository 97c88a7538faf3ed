/*
 * Reads regular files up to a size limit, and replaces files through a temporary one beside the
 * target. Reads build up from openRegularFile through readFileStart and readRegularFile to
 * readTextFile, and the caller's string changes only on success. A write goes through
 * FileReplacement: start creates the temporary file, the text goes to its descriptor, and commit
 * renames it over the target; stopping before the rename removes the temporary file and leaves the
 * target as it was. Failures come back as a message that begins with the path.
 */
#include "common/text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "common/temporary_files.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& path, const std::string& what) { return path.string() + ": " + what; }

std::string systemError(int err) { return std::strerror(err); }

// Owns one descriptor and closes it on each way out of a reading function; a negative one, from a
// failed open, is left alone.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped; on false,
// errno tells why and part of the text may already be written.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write of nothing sets no errno and could repeat forever, so it is turned into an I/O
        // error.
        if (w == 0) {
            errno = EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Writes text, '\n' as CR LF when asked, in large blocks.
bool writeConverted(int fd, std::string_view text, bool crlf) {
    if (!crlf) return writeAll(fd, text.data(), text.size());
    std::string block;
    block.reserve(1 << 16);
    for (char c : text) {
        if (c == '\n') block += '\r';
        block += c;
        // A character adds at most two bytes, so flushing from 65534 on keeps the block within the
        // 65536 reserved: 65533 plus CR LF gives 65535.
        if (block.size() >= (1 << 16) - 2) {
            if (!writeAll(fd, block.data(), block.size())) return false;
            block.clear();
        }
    }
    return writeAll(fd, block.data(), block.size());
}

// The start of the target's name kept in the temporary name, so that a name the file system
// accepts always leaves room for the rest.
constexpr size_t kKeptNameBytes = 32;

// A new, exclusively created file beside the target; its name is returned in tmp and tracked by
// the guard before the file exists.
int createTemporary(const fs::path& dir, const std::string& base, mode_t mode, fs::path& tmp,
                    TemporaryFileGuard& guard) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const std::string kept = base.substr(0, kKeptNameBytes);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = dir / ("." + kept + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                     std::to_string(rd() % 100000) + ".tmp");
        // A signal between open and a later track would leave the file behind.
        guard.track(tmp);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a taken name is worth another try; any other error ends the search at once.
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) guard.track({});
            return fd;
        }
    }
    guard.track({});
    errno = EEXIST;
    return -1;
}

// A regular file, else error says what the name is instead.
bool isRegular(const fs::path& path, const struct stat& st, std::string& error) {
    if (S_ISREG(st.st_mode)) return true;
    error = failure(path, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    return false;
}

// Appends what the descriptor gives up to `count` bytes; false with errno on a read error.
bool readUpTo(int fd, std::uintmax_t count, std::string& data) {
    struct stat st {};
    // The size only decides the memory reserved; the loop reads to the end of the file or to
    // count, so a file that grows or reports 0 is still read.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<size_t>(std::min(count, static_cast<std::uintmax_t>(st.st_size))));
    char buf[1 << 16];
    while (data.size() < count) {
        const size_t want = static_cast<size_t>(std::min<std::uintmax_t>(sizeof buf, count - data.size()));
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    return true;
}

void syncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is already done
    ::close(fd);
}

// Opens the name without blocking (flags add to that) and checks that what it opened is a
// regular file: something else may have taken the name's place since it was looked at.
int openStillRegular(const fs::path& path, int flags, std::string& error) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here before the check below
    // is reached. The 0644 counts only when flags hold O_CREAT.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure(path, systemError(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isRegular(path, st, error)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int openRegularFile(const fs::path& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = failure(path, systemError(errno));
        return -1;
    }
    if (!isRegular(path, st, error)) return -1;
    return openStillRegular(path, O_RDONLY, error);
}

bool readFileStart(const fs::path& path, std::uintmax_t count, std::string& bytes, std::string& error,
                   ReadFailure* failedStep) {
    ReadFailure unused;
    ReadFailure& stage = failedStep ? *failedStep : unused;
    stage = ReadFailure::Open;
    FileDescriptor fd(openRegularFile(path, error));
    if (fd.get() < 0) return false;
    stage = ReadFailure::Read;
    std::string data;
    if (!readUpTo(fd.get(), count, data)) {
        error = failure(path, systemError(errno));
        return false;
    }
    bytes = std::move(data);
    stage = ReadFailure::None;
    return true;
}

bool readRegularFile(const fs::path& path, std::uintmax_t limit, std::string& bytes, std::string& error,
                     ReadFailure* failedStep) {
    ReadFailure unused;
    ReadFailure& stage = failedStep ? *failedStep : unused;
    std::string data;
    // One byte past the limit is asked for, to tell a file that just fits from a larger one: with
    // limit 10, 11 bytes read mean too large.
    if (!readFileStart(path, limit + 1, data, error, &stage)) return false;
    if (data.size() > limit) {
        stage = ReadFailure::TooLarge;
        error = failure(path, "is too large (more than " + std::to_string(limit) + " bytes)");
        return false;
    }
    bytes = std::move(data);
    return true;
}

bool readTextFile(const fs::path& path, std::string& text, std::string& error) {
    std::string data;
    if (!readRegularFile(path, kMaxTextFileSize, data, error)) return false;
    if (data.find('\0') != std::string::npos) {
        error = failure(path, "is not a text file (it holds binary data)");
        return false;
    }
    text = std::move(data);
    return true;
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
    guard_.track({});
}

bool FileReplacement::start(const fs::path& path, std::string& error) {
    discard();
    given_ = path;
    target_ = path;
    std::error_code ec;
    // rename would replace the link itself, so the target becomes the file it leads to; given_
    // keeps the caller's name for messages.
    if (fs::is_symlink(target_, ec)) {
        const fs::path resolved = fs::weakly_canonical(target_, ec);
        if (!ec) target_ = resolved;
    }
    if (target_.filename().empty()) {
        error = failure(path, "is not a file name");
        return false;
    }
    struct stat old {};
    replacing_ = ::stat(target_.c_str(), &old) == 0;
    // A folder, a device or a pipe is never replaced by the file.
    if (replacing_ && !isRegular(path, old, error)) return false;
    mode_ = old.st_mode & 07777;
    // rename works only within one file system, so the temporary file goes in the target's own
    // folder; a bare name such as "a.txt" has no parent and uses ".".
    const fs::path dir = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    fd_ = createTemporary(dir, target_.filename().string(), 0666, tmp_, guard_);
    if (fd_ >= 0) return true;
    // The last name tried may belong to someone else's file, which discard must not unlink.
    tmp_.clear();
    error = failure(path, "cannot be written: " + systemError(errno));
    return false;
}

bool FileReplacement::commit(std::string& error) {
    if (fd_ < 0) {
        error = failure(given_, "cannot be written: " + systemError(EBADF));
        return false;
    }
    // Keeping the old permissions is a courtesy; the save goes on without it.
    if (replacing_) (void)::fchmod(fd_, static_cast<mode_t>(mode_));
    // The data is flushed before the rename, so that after a crash the name does not lead to
    // contents that never reached the disk.
    bool ok = ::fsync(fd_) == 0;
    int err = errno;
    const int fd = fd_;
    // Given up before close, so that discard cannot close the same number again, even when close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // discard may change errno, which is why err was saved at the first step that failed.
        discard();
        error = failure(given_, "cannot be written: " + systemError(err));
        return false;
    }
    // The temporary name is gone after the rename, so discard must find nothing to remove.
    tmp_.clear();
    guard_.track({});
    syncFolder(target_.has_parent_path() ? target_.parent_path() : fs::path("."));
    return true;
}

// With path a.txt, "a.txt: is not a file name" gives "is not a file name"; an error without that
// exact prefix comes back whole.
std::string errorReason(const std::string& error, const fs::path& path) {
    const std::string prefix = path.string() + ": ";
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

int openEmptiedForAppending(const fs::path& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !isRegular(path, st, error)) return -1;
    // Emptied only once the descriptor is known to be a regular file.
    const int fd = openStillRegular(path, O_WRONLY | O_CREAT | O_APPEND, error);
    if (fd < 0) return -1;
    // Setting the flags to O_APPEND alone drops the O_NONBLOCK that openStillRegular used for
    // opening.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        error = failure(path, systemError(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeTextFileAtomic(const fs::path& path, std::string_view text, bool crlf, std::string& error,
                         WriteFailure* failedStep) {
    WriteFailure unused;
    WriteFailure& stage = failedStep ? *failedStep : unused;
    stage = WriteFailure::Create;
    FileReplacement out;
    // An early return leaves the temporary file to the destructor of out, which removes it; the
    // stage set last tells the caller how far the write came.
    if (!out.start(path, error)) return false;
    stage = WriteFailure::Write;
    if (!writeConverted(out.descriptor(), text, crlf)) {
        error = failure(path, "cannot be written: " + systemError(errno));
        return false;
    }
    if (!out.commit(error)) return false;
    stage = WriteFailure::None;
    return true;
}

}  // namespace talvo
