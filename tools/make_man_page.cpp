// Writes talvo's man page: the template with the options of `talvo --help` in place of its
// line `.\" OPTIONS`, so that the page lists exactly the options the program knows.
//
//   talvo --help | make_man_page TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/roff_text.h"

namespace {

constexpr const char* kMarker = ".\\\" OPTIONS";

// One option of the help text: "-h, --help" or "--screenshot <FILE>", and what it does.
struct Option {
    std::string names, meaning;
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}


// "--screenshot <FILE>" as bold names and an italic value.
std::string entryLine(const std::string& names) {
    const size_t open = names.find(" <");
    if (open == std::string::npos) return "\\fB" + talvo::roffText(names) + "\\fR";
    const std::string value = names.substr(open + 2, names.size() - open - 3);
    return "\\fB" + talvo::roffText(names.substr(0, open)) + "\\fR \\fI" + talvo::roffText(value) + "\\fR";
}

// The entries of the "Options:" block of a Qt help text; a line indented deeper goes on with
// the meaning of the entry above.
std::vector<Option> optionsOf(std::istream& help) {
    std::vector<Option> options;
    bool inOptions = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "Options:") inOptions = true;
        else if (!inOptions) continue;
        else if (trimmed(line).empty()) break;
        else if (line.rfind("  -", 0) == 0) {
            const size_t gap = line.find("  ", 2);
            options.push_back({trimmed(line.substr(2, gap - 2)), gap == std::string::npos ? "" : trimmed(line.substr(gap))});
        } else if (!options.empty()) {
            options.back().meaning += " " + trimmed(line);
        }
    }
    return options;
}

std::string optionsRoff(const std::vector<Option>& options) {
    std::string out;
    for (const Option& o : options) out += ".TP\n" + entryLine(o.names) + "\n" + talvo::roffText(o.meaning) + "\n";
    return out;
}

// The template with the options in place of its marker line; none without that line.
std::optional<std::string> filledTemplate(std::istream& in, const std::vector<Option>& options) {
    std::string page;
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        placed = placed || line == kMarker;
        page += line == kMarker ? optionsRoff(options) : line + "\n";
    }
    if (!placed) return std::nullopt;
    return page;
}

bool failed(const char* message) {
    std::fprintf(stderr, "make_man_page: %s\n", message);
    return false;
}

bool writePage(const char* templatePath, const char* outputPath) {
    const std::vector<Option> options = optionsOf(std::cin);
    if (options.empty()) return failed("no options read");
    std::ifstream in(templatePath);
    const std::optional<std::string> page = filledTemplate(in, options);
    if (!page) return failed("the template has no options line");
    std::ofstream out(outputPath, std::ios::binary);
    out << *page;
    return out.flush() ? true : failed("cannot write the page");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: talvo --help | make_man_page TEMPLATE OUTPUT\n");
        return 2;
    }
    return writePage(argv[1], argv[2]) ? 0 : 1;
}
