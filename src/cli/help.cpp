/*
 * Builds the usage lines, help screens and roff manual page of talvo-cli from the CLI11
 * declarations, and returns them as strings for the caller to print. A command passes through
 * declared, which fixes the order of its arguments; usageWord then gives their short form for
 * usage lines and helpName the left column of the detailed lists. Plain-text help is broken into
 * lines by wrapped, while the manual page leaves filling to roff and sends declared text through
 * roffText instead. Nothing is kept between calls, but the commands have to be declared on the
 * CLI::App beforehand.
 */
#include "help.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "common/roff_text.h"

namespace talvo::cli {

namespace {

constexpr size_t kWidth = 79;        // lines of help are wrapped to this width
constexpr size_t kNameColumn = 24;   // where the meaning of an argument starts

// Plain text, shared by the help screens and the manual page, which escapes it with roffText. The
// numbers are typed in, so they have to be kept in step with the kExit constants the commands
// return.
constexpr const char* kExitCodes =
    "Exit codes: 0 success, 1 a file could not be read or written (or the work was refused), 2 usage error.";

// The words as lines of at most kWidth characters (a longer word stands alone), each line
// after indent blanks; the first line starts at column first (it follows text already there).
std::string wrapped(const std::vector<std::string>& words, size_t indent, size_t first) {
    std::string out;
    size_t column = first;
    for (size_t i = 0; i < words.size(); ++i) {
        // The 1 is the blank before the word. At column 70 a word of 8 characters ends at 79 and
        // stays; one of 9 would reach 80 and starts a new line. The first word is never moved,
        // even when it is too long for the rest of its line.
        if (i > 0 && column + 1 + words[i].size() > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (i > 0) {
            out += ' ';
            ++column;
        }
        out += words[i];
        column += words[i].size();
    }
    return out;
}

// Splits at any white space, so line ends and runs of blanks in a description do not survive into
// the wrapped text. Empty text gives no words, and wrapped then returns an empty string.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string wrapped(const std::string& text, size_t indent, size_t first) { return wrapped(wordsOf(text), indent, first); }

// A flag expects no values, so its maximum is 0 and no type name is shown after it.
bool takesValue(const CLI::Option& o) { return o.get_expected_max() != 0; }
bool isRepeated(const CLI::Option& o) { return o.get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll; }

// "--library" or "-o": the long name when there is one.
std::string mainName(const CLI::Option& o) {
    if (!o.get_lnames().empty()) return "--" + o.get_lnames().front();
    // Needs an option with at least one dashed name, since front() on an empty list is undefined.
    // usageWord keeps to this by handling positionals before it calls here.
    return "-" + o.get_snames().front();
}

// How the usage line writes one argument: "FILE", "FILE...", "[--json]", "--do STEP [--do STEP]...".
std::string usageWord(const CLI::Option& o) {
    if (o.get_positional()) {
        const std::string word = o.get_name(true) + (o.get_expected_max() > 1 ? "..." : "");
        return o.get_required() ? word : "[" + word + "]";
    }
    const std::string word = mainName(o) + (takesValue(o) ? " " + o.get_type_name() : "");
    // A required option is written once bare and once in brackets, because the first use is not
    // optional: "--do STEP [--do STEP]..." against "[--do STEP]..." for an optional one.
    if (isRepeated(o)) return o.get_required() ? word + " [" + word + "]..." : "[" + word + "]...";
    return o.get_required() ? word : "[" + word + "]";
}

// The left column of an argument in COMMAND --help: "FILE", "-o OUT", "-h, --help".
std::string helpName(const CLI::Option& o) {
    if (o.get_positional()) return o.get_name(true);
    std::string names;
    for (const std::string& s : o.get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : o.get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    return takesValue(o) ? names + " " + o.get_type_name() : names;
}

std::string helpLine(const CLI::Option& o) {
    const std::string name = "  " + helpName(o);
    std::vector<std::string> meaning = wordsOf(o.get_description());
    // Added as a single word, so a default that contains blanks is not split over two lines.
    if (!o.get_default_str().empty()) meaning.push_back("(default: " + o.get_default_str() + ")");
    // A long name puts its meaning on the next line.
    const std::string gap = name.size() + 2 > kNameColumn ? "\n" + std::string(kNameColumn, ' ')
                                                          : std::string(kNameColumn - name.size(), ' ');
    return name + gap + wrapped(meaning, kNameColumn, kNameColumn) + "\n";
}

// The arguments in declaration order, the help flag last.
std::vector<const CLI::Option*> declared(const CLI::App& command) {
    // The help flag is set on a command before its own arguments are declared, so plain
    // declaration order would put it first; it is filtered out here and appended afterwards.
    std::vector<const CLI::Option*> list = command.get_options([&command](const CLI::Option* o) {
        return o != command.get_help_ptr();
    });
    if (command.get_help_ptr()) list.push_back(command.get_help_ptr());
    return list;
}

// The command's name and how the usage line writes each of its arguments.
std::vector<std::string> usageWords(const CLI::App& command) {
    std::vector<std::string> words{command.get_name()};
    for (const CLI::Option* o : declared(command))
        if (o != command.get_help_ptr()) words.push_back(usageWord(*o));
    return words;
}

}  // namespace

// Stays on one line whatever its length; commandHelp and programHelp wrap the same words
// themselves.
std::string usageLine(const CLI::App& command) {
    std::string line;
    for (const std::string& w : usageWords(command)) line += (line.empty() ? "" : " ") + w;
    return line;
}

std::string commandHelp(const CLI::App& command) {
    // 17 is the length of "usage: talvo-cli ", the text already on the line; continuation lines
    // are indented by 8. A change to that prefix needs a new number here.
    std::string text = "usage: talvo-cli " + wrapped(usageWords(command), 8, 17) + "\n\n" +
                       wrapped(command.get_description(), 0, 0) + "\n\n";
    for (const CLI::Option* o : declared(command)) text += helpLine(*o);
    return text + "\n" + wrapped(kExitCodes, 0, 0) + "\n";
}

namespace {

std::vector<const CLI::App*> sortedCommands(const CLI::App& program) {
    // The filter that accepts everything matters: without one, CLI11 returns only the subcommands
    // found on the command line, and the list would be empty when help is asked for without a
    // command.
    std::vector<const CLI::App*> commands = program.get_subcommands([](const CLI::App*) { return true; });
    std::sort(commands.begin(), commands.end(),
              [](const CLI::App* a, const CLI::App* b) { return a->get_name() < b->get_name(); });
    return commands;
}

std::string manMeaning(const CLI::Option& o) {
    std::string meaning = o.get_description();
    if (!o.get_default_str().empty()) meaning += " (default: " + o.get_default_str() + ")";
    return roffText(meaning);
}

// Only the inserted texts go through roffText. The requests around them must stay unescaped and
// begin a line, hence the line end before each leading dot.
std::string manCommand(const CLI::App& command) {
    std::string text = ".SS " + roffText(command.get_name()) + "\n.B talvo\\-cli\n" + roffText(usageLine(command)) +
                       "\n.PP\n" + roffText(command.get_description()) + "\n";
    for (const CLI::Option* o : declared(command))
        text += ".TP\n.B " + roffText(helpName(*o)) + "\n" + manMeaning(*o) + "\n";
    return text;
}

// The description as the NAME line has it: "reads, checks ... libraries", without the stop.
std::string nameLine(std::string text) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    // Tested again because a text of just "." is empty by now. The cast to unsigned char is needed
    // since tolower is undefined for negative char values.
    if (!text.empty()) text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    return roffText(text);
}

// Already roff, with its dashes escaped by hand, so manPage appends it without roffText. The
// folders named repeat the search order of chooseLibrary and have to change along with it.
constexpr const char* kManEnvironment =
    ".SH ENVIRONMENT\n.TP\n.B LDRAWDIR\n"
    "The LDraw library base folder of the commands that read the part library when \\-\\-library is not "
    "given. Without it they look in ~/ldraw, then in /usr/share/ldraw (the library of the ldraw\\-parts "
    "package); when none is a library, the message lists every folder tried.\n";

}  // namespace

std::string manPage(const CLI::App& program) {
    // The empty third field of .TH is the date, so the page carries none; the version comes from
    // TALVO_VERSION.
    std::string text = std::string(".TH TALVO\\-CLI 1 \"\" \"talvo\\-cli ") + roffText(TALVO_VERSION) +
                       "\" \"User Commands\"\n.SH NAME\ntalvo\\-cli \\- " + nameLine(program.get_description()) +
                       "\n.SH SYNOPSIS\n.B talvo\\-cli\n.I COMMAND\n[\\fIARGS\\fR...]\n.br\n"
                       ".B talvo\\-cli\n.I COMMAND\n.B \\-\\-help\n.br\n"
                       ".B talvo\\-cli help\n[\\fICOMMAND\\fR | \\fB\\-\\-man\\fR]\n.br\n"
                       ".B talvo\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
                       ".SH DESCRIPTION\n" + roffText(program.get_description()) +
                       " Each command below is one run; \\fBhelp\\fR \\fICOMMAND\\fR prints its help, "
                       "\\fBhelp \\-\\-man\\fR this page.\n.SH COMMANDS\n";
    for (const CLI::App* c : sortedCommands(program)) text += manCommand(*c);
    return text + kManEnvironment + ".SH EXIT STATUS\n" + roffText(kExitCodes) + "\n.SH SEE ALSO\n.BR talvo (1)\n";
}

std::string programHelp(const CLI::App& program) {
    std::string text =
        "usage: talvo-cli COMMAND [ARGS...]\n"
        "       talvo-cli COMMAND --help\n"
        "       talvo-cli --help | --version\n\n" +
        wrapped(program.get_description(), 0, 0) + "\n\nCommands:\n";
    for (const CLI::App* c : sortedCommands(program))
        text += "  " + wrapped(usageWords(*c), 8, 2) + "\n      " + wrapped(c->get_description(), 6, 6) + "\n";
    return text + "\n" + wrapped(kExitCodes, 0, 0) + "\n";
}

}  // namespace talvo::cli
