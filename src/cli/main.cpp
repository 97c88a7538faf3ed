#include <algorithm>
#include <cstdio>
#include <iostream>

#include "command.h"

namespace talvo::cli {

std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

bool Args::flag(const std::string& name) {
    const std::string full = "--" + name;
    auto it = std::find(args_.begin(), args_.end(), full);
    if (it == args_.end()) return false;
    args_.erase(it);
    return true;
}

bool Args::option(const std::string& name, std::string& value) {
    const std::string full = "--" + name;
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == full) {
            if (i + 1 >= args_.size()) {
                error_ = "option " + full + " needs a value";
                args_.erase(args_.begin() + static_cast<long>(i));
                return false;
            }
            value = args_[i + 1];
            args_.erase(args_.begin() + static_cast<long>(i), args_.begin() + static_cast<long>(i) + 2);
            return true;
        }
        if (args_[i].rfind(full + "=", 0) == 0) {
            value = args_[i].substr(full.size() + 1);
            args_.erase(args_.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

std::vector<std::string> Args::options(const std::string& name) {
    std::vector<std::string> values;
    std::string v;
    while (option(name, v)) values.push_back(v);
    return values;
}

std::vector<std::string> Args::positional() {
    for (const std::string& a : args_)
        if (a.size() > 2 && a.rfind("--", 0) == 0 && error_.empty()) error_ = "unknown option " + a;
    return args_;
}

bool takeOutputOption(std::vector<std::string>& argv, std::string& out, bool& given, std::string& error) {
    for (size_t i = 0; i < argv.size(); ++i) {
        if (argv[i] != "-o") continue;
        if (i + 1 >= argv.size()) {
            error = "option -o needs a value";
            return false;
        }
        if (given) {
            error = "option -o given twice";
            return false;
        }
        out = argv[i + 1];
        given = true;
        argv.erase(argv.begin() + static_cast<long>(i), argv.begin() + static_cast<long>(i) + 2);
        --i;
    }
    return true;
}

void printError(const std::string& message) { std::cerr << "talvo-cli: " << message << "\n"; }

int usageError(const std::string& command, const std::string& message) {
    if (!message.empty()) printError(message);
    for (const Command& c : commands())
        if (c.name == command) std::cerr << "usage: talvo-cli " << c.usage << "\n";
    return kExitUsage;
}

namespace {

void printHelp(std::ostream& out) {
    out << "usage: talvo-cli COMMAND [ARGS...]\n\nCommands:\n";
    std::vector<Command> sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& c : sorted) out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "\nExit codes: 0 success, 1 a file could not be read or written (or the work was refused), "
           "2 usage error.\n";
}

}  // namespace

}  // namespace talvo::cli

int main(int argc, char** argv) {
    using namespace talvo::cli;
    if (argc < 2) {
        printHelp(std::cerr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return kExitOk;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& c : commands()) {
        if (c.name != name) continue;
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::cout << "usage: talvo-cli " << c.usage << "\n" << c.summary << "\n";
            return kExitOk;
        }
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            printError(e.what());
            return kExitFailed;
        }
    }
    printError("unknown command '" + name + "' (see talvo-cli --help)");
    return kExitUsage;
}
