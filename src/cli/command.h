// Sub-commands of talvo-cli. Each lives in its own cmd_*.cpp and registers itself with
// TALVO_CLI_COMMAND; main() dispatches on the first argument.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace talvo::cli {

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file could not be read or written, or the work was refused
constexpr int kExitUsage = 2;

struct Command {
    std::string name;
    std::string usage;    // one line: "info FILE... [--library DIR] [--json]"
    std::string summary;  // one line of what it does
    std::function<int(const std::vector<std::string>& args)> run;  // args after the command name
};

std::vector<Command>& commands();

struct Registrar {
    explicit Registrar(Command c) { commands().push_back(std::move(c)); }
};

// Simple option scanner over a command's arguments.
class Args {
public:
    explicit Args(std::vector<std::string> args) : args_(std::move(args)) {}
    // Removes "--name" and reports whether it was there.
    bool flag(const std::string& name);
    // Removes "--name VALUE" (or "--name=VALUE") and stores VALUE; false when absent.
    // A missing value sets error().
    bool option(const std::string& name, std::string& value);
    // Every value of a repeatable option, in order.
    std::vector<std::string> options(const std::string& name);
    // What is left: positional arguments. Anything left that starts with "--" is an error.
    std::vector<std::string> positional();
    const std::string& error() const { return error_; }

private:
    std::vector<std::string> args_;
    std::string error_;
};

// Takes "-o OUT" out of the arguments: given tells whether it was there; false with a message
// when it has no value or comes twice.
bool takeOutputOption(std::vector<std::string>& argv, std::string& out, bool& given, std::string& error);

// "talvo-cli: " + message on standard error.
void printError(const std::string& message);
// The usage line of the command on standard error; returns kExitUsage.
int usageError(const std::string& command, const std::string& message);

}  // namespace talvo::cli

#define TALVO_CLI_CONCAT2(a, b) a##b
#define TALVO_CLI_CONCAT(a, b) TALVO_CLI_CONCAT2(a, b)
#define TALVO_CLI_COMMAND(...) \
    static ::talvo::cli::Registrar TALVO_CLI_CONCAT(talvoCliRegistrar_, __LINE__)(::talvo::cli::Command{__VA_ARGS__})
