// Commands of talvo-cli. Each lives in its own cmd_*.cpp: a definition function declares the
// command's arguments on its CLI11 subcommand (through CommandArgs) and returns the action that
// runs once they are read; TALVO_CLI_COMMAND registers it. main() builds the parser from the
// registered commands, so --help, COMMAND --help and the usage lines come from the same
// definitions.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "command_args.h"

namespace talvo::cli {

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file could not be read or written, or the work was refused
constexpr int kExitUsage = 2;

// What a command does once its arguments are read; returns the exit code.
using Action = std::function<int()>;

struct Command {
    std::string name;
    std::string summary;  // one sentence of what it does
    // Declares the arguments on the subcommand and returns the action that uses them.
    std::function<Action(CommandArgs&)> define;
};

// Every registered command, in registration order.
std::vector<Command>& commands();

struct Registrar {
    explicit Registrar(Command c) { commands().push_back(std::move(c)); }
};

// "talvo-cli: " + message on standard error.
void printError(const std::string& message);

}  // namespace talvo::cli

#define TALVO_CLI_CONCAT2(a, b) a##b
#define TALVO_CLI_CONCAT(a, b) TALVO_CLI_CONCAT2(a, b)
// TALVO_CLI_COMMAND("name", "What it does.", defineFunction);
#define TALVO_CLI_COMMAND(...) \
    static ::talvo::cli::Registrar TALVO_CLI_CONCAT(talvoCliRegistrar_, __LINE__)(::talvo::cli::Command{__VA_ARGS__})
