// The help texts and usage lines of talvo-cli, made from the commands' declarations.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace talvo::cli {

// A command's usage line after "talvo-cli ": its name, then its arguments in the order they
// were declared; optional ones in brackets, repeatable ones followed by "...".
std::string usageLine(const CLI::App& command);

// COMMAND --help: the usage line, what the command does, each argument with its meaning (and
// its default), and the exit codes.
std::string commandHelp(const CLI::App& command);

// --help: how to call the program, then every command (by name) with its usage line and what
// it does, and the exit codes.
std::string programHelp(const CLI::App& program);

// `help --man`: the manual page (roff, section 1) with every command, its usage line, what it
// does and each argument with its meaning, from the same declarations as --help.
std::string manPage(const CLI::App& program);

}  // namespace talvo::cli
