/*
 * Puts a command's arguments on its CLI11 subcommand and, after the words are read, reports what
 * is wrong with them in the tool's own wording. The declarations fill required_ and singles_,
 * which check() walks together with the words CLI11 left over. So check() belongs after the parse
 * and before the command's action. text and number go through value, and value and output through
 * single, which is where the at-most-once rule is noted. Variables are bound by reference and must
 * outlive the parse.
 */
#include "command_args.h"

#include <charconv>

namespace talvo::cli {

bool isOptionWord(const std::string& word) { return word.size() > 1 && word[0] == '-' && word != "--"; }

// from_chars stops at the first character it cannot use, so ptr must reach the end: "12x" stops at
// x and gives none. A leading minus is read, a plus sign or a blank is not, and a number too large
// for int comes back as an error code.
std::optional<int> parseWholeNumber(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

CLI::Option* CommandArgs::file(std::string& path, const std::string& help) {
    file_ = app_.add_option("FILE", path, help);
    named_ = file_;
    return require(file_, "no FILE given");
}

CLI::Option* CommandArgs::files(std::vector<std::string>& paths, const std::string& help) {
    CLI::Option* o = app_.add_option("FILE", paths, help);
    named_ = o;
    return require(o, "no FILE given");
}

std::string CommandArgs::firstFile() const {
    // Taken from the words the parser collected, so it works alike for file and files.
    return named_ && !named_->results().empty() ? named_->results().front() : std::string();
}

CLI::Option* CommandArgs::output(std::string& path, const std::string& valueName, const std::string& help) {
    CLI::Option* o = single(app_.add_option("-o", path, help), valueName);
    return require(o, "no output file given (-o " + valueName + ")");
}

CLI::Option* CommandArgs::flag(const std::string& name, bool& on, const std::string& help) {
    // Without the override "--name=false" is refused instead of switching the variable off.
    return app_.add_flag("--" + name, on, help)->disable_flag_override();
}

CLI::Option* CommandArgs::value(const std::string& name, std::function<void(const std::string&)> take,
                                const std::string& valueName, const std::string& help) {
    return single(app_.add_option_function<std::string>("--" + name, std::move(take), help), valueName);
}

CLI::Option* CommandArgs::text(const std::string& name, std::optional<std::string>& out,
                               const std::string& valueName, const std::string& help) {
    return value(name, [&out](const std::string& text) { out = text; }, valueName, help);
}

CLI::Option* CommandArgs::number(const std::string& name, std::optional<int>& out, int lo, int hi,
                                 const std::string& valueName, const std::string& help) {
    // Runs during the parse, after number() has returned, so name and the limits are copied; only
    // out is a reference.
    const auto take = [&out, name, lo, hi](const std::string& text) {
        const std::optional<int> v = parseWholeNumber(text);
        if (!v || *v < lo || *v > hi)
            throw UsageError("option --" + name + " takes a number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + ", not '" + text + "'");
        out = v;
    };
    return value(name, take, valueName, help);
}

CLI::Option* CommandArgs::repeated(const std::string& name, std::vector<std::string>& values,
                                   const std::string& valueName, const std::string& help) {
    CLI::Option* o = app_.add_option("--" + name, values, help);
    // One value per occurrence: "--do a b" is a step and an argument, not two steps.
    o->type_name(valueName)->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    return o;
}

CLI::Option* CommandArgs::require(CLI::Option* option, const std::string& message) {
    option->required();
    required_.emplace_back(option, message);
    return option;
}

CLI::Option* CommandArgs::single(CLI::Option* option, const std::string& valueName) {
    // The last value is read; check() refuses a second one before any action runs.
    option->type_name(valueName)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    singles_.push_back(option);
    return option;
}

void CommandArgs::check() const {
    const std::vector<std::string> extras = app_.remaining();
    // Unknown options come before stray words: for "a b --bar" with one FILE the message names
    // --bar, not the second file.
    for (const std::string& word : extras)
        if (isOptionWord(word)) throw UsageError("unknown option " + word);
    for (const std::string& word : extras) {
        if (word == "--") continue;
        if (file_ && file_->count() > 0) throw UsageError("more than one FILE given");
        throw UsageError("unexpected argument '" + word + "'");
    }
    for (const CLI::Option* o : singles_)
        if (o->count() > 1) throw UsageError("option " + o->get_name() + " given twice");
    // Last, so that a mistyped option is reported as unknown rather than as the required one
    // missing.
    for (const auto& [option, message] : required_)
        if (option->count() == 0) throw UsageError(message);
}

}  // namespace talvo::cli
