/*
 * Runs one program at a time through posix_spawnp and keeps its process id in pid_ until its end
 * has been collected. start prepares files and signal state and sets pid_, poll collects the end
 * without blocking and clears pid_, and stop only sends a signal, so poll must still be called
 * afterwards. The destructor combines the two so that no child outlives its object.
 */
#include "common/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace talvo {

namespace {

// The file actions of a start: input from /dev/null, output and error into the given file.
bool setUpFiles(posix_spawn_file_actions_t& actions, int outputFd) {
    if (posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
    if (outputFd < 0) {
        return posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    }
    return posix_spawn_file_actions_adddup2(&actions, outputFd, 1) == 0 &&
           posix_spawn_file_actions_adddup2(&actions, outputFd, 2) == 0;
}

// A process group of its own, and the signals this program ignores or blocks back to normal.
bool setUpAttributes(posix_spawnattr_t& attr) {
    sigset_t none, reset;
    // An empty mask unblocks every signal in the child, which would otherwise inherit the caller's
    // blocked ones.
    sigemptyset(&none);
    sigemptyset(&reset);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&reset, sig);
    // Group 0 makes the child the leader of a new group whose id is its own pid; stop relies on
    // this when it signals -pid_.
    return posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
           posix_spawnattr_setpgroup(&attr, 0) == 0 && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attr, &reset) == 0;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (!running()) return;
    stop(false);
    // Fifty waits of 20 ms give the program about a second to end by itself before it is killed.
    for (int i = 0; i < 50 && !poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!running()) return;
    stop(true);
    while (!poll()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool ChildProcess::start(const std::vector<std::string>& argv, int outputFd, int& error) {
    error = 0;
    if (argv.empty() || argv.front().empty()) {
        error = ENOENT;
        return false;
    }
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which outlive the spawn call; the list must end
    // with a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    pid_t pid = -1;
    if (!setUpFiles(actions, outputFd) || !setUpAttributes(attr)) error = ENOMEM;
    else error = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    pid_ = pid;
    end_ = ProcessEnd{};
    return true;
}

bool ChildProcess::poll() {
    if (!running()) return true;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    // Zero means the child still runs, and an interrupted call says nothing about it, so both are
    // asked again later.
    if (r == 0 || (r < 0 && errno == EINTR)) return false;
    if (r == pid_ && WIFSIGNALED(status)) end_ = ProcessEnd{true, WTERMSIG(status)};
    else if (r == pid_) end_ = ProcessEnd{false, WEXITSTATUS(status)};
    else end_ = ProcessEnd{true, SIGKILL};  // lost to someone else's wait: taken as killed
    // Once collected, the pid may be given to another process, so it is forgotten here and stop
    // does nothing from then on.
    pid_ = -1;
    return true;
}

void ChildProcess::stop(bool force) {
    if (running()) ::kill(-pid_, force ? SIGKILL : SIGTERM);
}

}  // namespace talvo
