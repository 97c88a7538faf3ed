// Another program run beside this one: started from an argument vector (no shell between, so
// no word of it is ever read as shell syntax), awaited without blocking, and stopped on request.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace talvo {

// How a program ended.
struct ProcessEnd {
    bool signalled = false;  // ended by a signal rather than by exiting
    int code = 0;            // the exit code, or the signal's number
};

class ChildProcess {
public:
    ChildProcess() = default;
    // A program still running is stopped (terminated, then killed) and awaited.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked for in PATH when it holds no '/') with the arguments, in a process
    // group of its own, standard input from /dev/null and standard output and error into
    // outputFd (or /dev/null for -1). False with errno's value in error when it cannot start:
    // not found, not executable, no memory.
    bool start(const std::vector<std::string>& argv, int outputFd, int& error);
    bool running() const { return pid_ > 0; }
    // Whether the program has ended, without waiting; its end is then in end().
    bool poll();
    const ProcessEnd& end() const { return end_; }
    // Sends SIGTERM (or, with force, SIGKILL) to the program and every process it started.
    void stop(bool force);

private:
    pid_t pid_ = -1;
    ProcessEnd end_;
};

}  // namespace talvo
