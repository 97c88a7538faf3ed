// Writes talvo's man page: the template with the options of `talvo --help` in place of its
// line `.\" OPTIONS`, so that the page lists exactly the options the program knows.
//
//   talvo --help | make_man_page TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

// Text for roff: backslashes and dashes as roff writes them, no line that starts as a request.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

// "--screenshot <FILE>" as bold names and an italic value.
std::string entryLine(const std::string& names) {
    const size_t open = names.find(" <");
    if (open == std::string::npos) return "\\fB" + roff(names) + "\\fR";
    const std::string value = names.substr(open + 2, names.size() - open - 3);
    return "\\fB" + roff(names.substr(0, open)) + "\\fR \\fI" + roff(value) + "\\fR";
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
    for (const Option& o : options) out += ".TP\n" + entryLine(o.names) + "\n" + roff(o.meaning) + "\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: talvo --help | make_man_page TEMPLATE OUTPUT\n");
        return 2;
    }
    const std::vector<Option> options = optionsOf(std::cin);
    std::ifstream in(argv[1]);
    std::ostringstream page;
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        if (line == kMarker) placed = true;
        page << (line == kMarker ? optionsRoff(options) : line + "\n");
    }
    if (options.empty() || !placed) {
        std::fprintf(stderr, "make_man_page: %s\n", options.empty() ? "no options read" : "the template has no options line");
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    return out.flush() ? 0 : 1;
}
