// talvo-cli: the core from the command line.
//
// Adding a command: write src/cli/cmd_NAME.cpp with a function that declares the command's
// arguments on the CommandArgs it is given (file(), output(), flag(), number(), text(),
// repeated(), addLibraryOption(), addJsonFlag(), each with its meaning for --help) and returns
// the action that runs with them, then register it with one line:
//
//     TALVO_CLI_COMMAND("name", "What the command does.", defineName);
//
// The build picks the file up. The action returns kExitOk or kExitFailed, prints --json
// reports with printJsonLine and throws UsageError for a wrong argument it finds itself; the
// usage line, --help and NAME --help come from the declarations.
#include <iostream>
#include <memory>
#include <new>

#include "command.h"
#include "common/error.h"
#include "common/memory_arenas.h"
#include "help.h"

namespace talvo::cli {

std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

void printError(const std::string& message) { std::cerr << "talvo-cli: " << message << "\n"; }

namespace {

// A registered command as the parser knows it.
struct Subcommand {
    CLI::App* app = nullptr;
    std::unique_ptr<CommandArgs> args;
    Action action;
};

class CommandLine {
public:
    CommandLine() : program_("Reads, checks, edits and draws LDraw models and libraries.", "talvo-cli") {
        program_.set_help_flag("-h,--help", "prints this help");
        program_.set_version_flag("--version", std::string("talvo-cli ") + TALVO_VERSION, "prints the version");
        program_.require_subcommand(0, 1);
        program_.allow_extras();  // unknown words are reported by name, below
        for (const Command& c : commands()) add(c);
    }

    // Reads the arguments and runs the command they name; returns the exit code.
    int run(int argc, char** argv) {
        if (argc < 2) {
            std::cerr << programHelp(program_);
            return kExitUsage;
        }
        if (std::string(argv[1]) == "help") return help(argc > 2 ? argv[2] : "");
        if (const std::optional<int> code = parse(argc, argv)) return *code;
        Subcommand* s = selected();
        if (!s) return unknownCommand();
        try {
            if (!program_.remaining().empty()) throw UsageError("unexpected argument '" + program_.remaining().front() + "'");
            s->args->check();
            return s->action();
        } catch (const UsageError& e) {
            return usageError(s, e.what());
        } catch (const std::bad_alloc&) {
            const std::string file = s->args->firstFile();
            printError((file.empty() ? "" : file + ": ") + kNotEnoughMemoryForWork);
            return kExitFailed;
        } catch (const std::exception& e) {
            printError(e.what());
            return kExitFailed;
        }
    }

private:
    void add(const Command& c) {
        Subcommand s;
        s.app = program_.add_subcommand(c.name, c.summary);
        s.app->set_help_flag("-h,--help", "prints this help");
        s.args = std::make_unique<CommandArgs>(*s.app);
        s.action = c.define(*s.args);
        subcommands_.push_back(std::move(s));
    }

    // The command named on the command line, or null.
    Subcommand* selected() {
        const std::vector<CLI::App*> chosen = program_.get_subcommands();
        for (Subcommand& s : subcommands_)
            if (!chosen.empty() && s.app == chosen.front()) return &s;
        return nullptr;
    }

    // The exit code when reading the arguments ended the run (help, version, a usage error).
    std::optional<int> parse(int argc, char** argv) {
        try {
            program_.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            std::cout << (selected() ? commandHelp(*selected()->app) : programHelp(program_));
            return kExitOk;
        } catch (const CLI::CallForVersion& e) {
            std::cout << e.what() << "\n";
            return kExitOk;
        } catch (const CLI::RequiredError& e) {
            return checkedUsageError(e.what());
        } catch (const CLI::ArgumentMismatch& e) {
            return usageError(selected(), mismatchMessage(e.what()));
        } catch (const CLI::ParseError& e) {
            return usageError(selected(), e.what());
        } catch (const UsageError& e) {
            return usageError(selected(), e.what());
        }
        return std::nullopt;
    }

    // A required argument is missing; the command's own checks name the first problem.
    int checkedUsageError(const std::string& fallback) {
        Subcommand* s = selected();
        try {
            if (s) s->args->check();
        } catch (const UsageError& e) {
            return usageError(s, e.what());
        }
        return usageError(s, fallback);
    }

    // CLI11's report of a value missing ("--library: 1 required DIR missing") or given to a
    // flag ("--json was given a disallowed flag override") in the words of the other messages.
    static std::string mismatchMessage(const std::string& what) {
        std::string name = what.substr(0, what.find_first_of(": "));
        if (name.front() != '-') name = "--" + name;  // flags are named without their dashes
        if (what.find(" required ") != std::string::npos) return "option " + name + " needs a value";
        if (what.find("flag override") != std::string::npos) return "option " + name + " takes no value";
        return what;
    }

    int unknownCommand() {
        const std::vector<std::string> words = program_.remaining();
        for (const std::string& w : words)
            if (isOptionWord(w)) {
                printError("unknown option " + w + " (see talvo-cli --help)");
                return kExitUsage;
            }
        if (words.empty()) {
            std::cerr << programHelp(program_);
        } else {
            printError("unknown command '" + words.front() + "' (see talvo-cli --help)");
        }
        return kExitUsage;
    }

    // talvo-cli help [COMMAND | --man]
    int help(const std::string& name) {
        if (name.empty()) {
            std::cout << programHelp(program_);
            return kExitOk;
        }
        if (name == "--man") {
            std::cout << manPage(program_);
            return kExitOk;
        }
        for (const Subcommand& s : subcommands_)
            if (s.app->get_name() == name) {
                std::cout << commandHelp(*s.app);
                return kExitOk;
            }
        printError("unknown command '" + name + "' (see talvo-cli --help)");
        return kExitUsage;
    }

    // The message and the command's usage line on standard error.
    static int usageError(const Subcommand* s, const std::string& message) {
        printError(message);
        if (s) std::cerr << "usage: talvo-cli " << usageLine(*s->app) << "\n";
        return kExitUsage;
    }

    CLI::App program_;
    std::vector<Subcommand> subcommands_;
};

}  // namespace

}  // namespace talvo::cli

int main(int argc, char** argv) {
    talvo::keepAllocatorArenasFew();
    talvo::cli::CommandLine line;
    return line.run(argc, argv);
}
