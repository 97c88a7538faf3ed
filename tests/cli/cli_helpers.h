// Running talvo-cli from the tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace talvo::test {

// A word for the shell, single-quoted.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The lines of a command's output, without their line ends.
inline std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct CliResult {
    int status = -1;
    std::string out, err;
};

// Runs talvo-cli with the (already quoted) arguments; stderr goes through a file in dir. Its
// configuration folder is dir/config (XDG_CONFIG_HOME), not the user's.
inline CliResult runCli(const TempDir& dir, const std::string& args) {
    CliResult r;
    const std::string errFile = (dir / "stderr.txt").string();
    const std::string config = "XDG_CONFIG_HOME=" + shellQuote((dir / "config").string()) + " ";
    r.status = runCommand(config + shellQuote(cliPath().string()) + " " + args + " 2>" + shellQuote(errFile), &r.out);
    r.err = readFile(errFile);
    return r;
}

}  // namespace talvo::test
