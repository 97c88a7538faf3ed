// Declaring the arguments of a talvo-cli command on its CLI11 subcommand, with the checks and
// messages the commands share.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace talvo::cli {

// A wrong argument: main prints the message and the command's usage line on standard error and
// exits with code 2. Checks and actions throw it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one command. Every declaration binds a variable that holds the value once the
// arguments are read; --help and the usage line list them in the order they are declared.
// Options and positional arguments may come in any order; a long option takes its value as
// "--name VALUE" or "--name=VALUE".
class CommandArgs {
public:
    explicit CommandArgs(CLI::App& app) : app_(app) {}

    // The subcommand, for declarations the helpers below do not cover.
    CLI::App& app() { return app_; }

    // FILE, required; a second one is a usage error.
    CLI::Option* file(std::string& path, const std::string& help);
    // FILE..., one or more, in the order given.
    CLI::Option* files(std::vector<std::string>& paths, const std::string& help);
    // -o VALUE, required; valueName is how the usage line names the value (OUT, OUT.png).
    CLI::Option* output(std::string& path, const std::string& valueName, const std::string& help);
    // --name, on when given.
    CLI::Option* flag(const std::string& name, bool& on, const std::string& help);
    // --name VALUE at most once; take reads the value and throws UsageError when it is wrong.
    CLI::Option* value(const std::string& name, std::function<void(const std::string&)> take,
                       const std::string& valueName, const std::string& help);
    // --name VALUE at most once, kept as given.
    CLI::Option* text(const std::string& name, std::optional<std::string>& out, const std::string& valueName,
                      const std::string& help);
    // --name N at most once, a whole number from lo to hi; anything else is a usage error
    // naming the range.
    CLI::Option* number(const std::string& name, std::optional<int>& out, int lo, int hi,
                        const std::string& valueName, const std::string& help);
    // --name VALUE any number of times; every value in the order given.
    CLI::Option* repeated(const std::string& name, std::vector<std::string>& values, const std::string& valueName,
                          const std::string& help);
    // Makes an option required; message is the usage error when it is missing.
    CLI::Option* require(CLI::Option* option, const std::string& message);

    // The first FILE given, "" when the command takes none or none was given.
    std::string firstFile() const;

    // Throws the usage error of what reading the arguments left wrong, the first of: an
    // unknown option, an argument too many, an option given twice, a required one missing.
    void check() const;

private:
    CLI::Option* single(CLI::Option* option, const std::string& valueName);

    CLI::App& app_;
    std::vector<std::pair<const CLI::Option*, std::string>> required_;  // with the message when missing
    std::vector<const CLI::Option*> singles_;                           // options taken at most once
    CLI::Option* file_ = nullptr;                                       // the single FILE, if declared
    const CLI::Option* named_ = nullptr;                                // FILE or FILE..., if declared
};

// Whether a word the parser did not take reads as an option ("-x", "--name"; not "--").
bool isOptionWord(const std::string& word);

// A whole decimal number, nothing around it; none for anything else.
std::optional<int> parseWholeNumber(const std::string& text);

}  // namespace talvo::cli
