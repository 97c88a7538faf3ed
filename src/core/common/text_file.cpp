#include "common/text_file.h"

#include "common/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& path, const std::string& what) { return path.string() + ": " + what; }

std::string systemError(int err) { return std::strerror(err); }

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

}  // namespace

bool readTextFile(const fs::path& path, std::string& text, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = failure(path, systemError(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = failure(path, "is a folder, not a file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = failure(path, "is not a regular file");
        return false;
    }
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = failure(path, systemError(errno));
        return false;
    }
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = failure(path, systemError(errno));
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    if (data.find('\0') != std::string::npos) {
        error = failure(path, "is not a text file (it holds binary data)");
        return false;
    }
    text = std::move(data);
    return true;
}

bool writeTextFileAtomic(const fs::path& path, std::string_view text, bool crlf, std::string& error) {
    fs::path target = path;
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (target.filename().empty()) {
        error = failure(path, "is not a file name");
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
        error = failure(path, "is a folder, not a file");
        return false;
    }
    std::string converted;
    if (crlf) {
        converted.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n') converted += '\r';
            converted += c;
        }
        text = converted;
    }
    if (!replaceFileAtomically(target, text)) {
        error = failure(path, "cannot be written: " + systemError(errno));
        return false;
    }
    return true;
}

}  // namespace talvo
