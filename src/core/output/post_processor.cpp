/*
 * Turns a parameter template into a command, runs it as a child process and logs the run.
 * runPostProcessor takes one of two ways: an argument vector, where the template is split into
 * words before the placeholders are filled in, or one line for /bin/sh, where each replacement is
 * quoted for the place it stands in. awaitEnd then polls the child until it has ended and handles
 * Cancel and the time limit meanwhile. The child gets the log's descriptor, so the log must stay
 * open during a run.
 */
#include "output/post_processor.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <unistd.h>

#include "common/child_process.h"
#include "common/progress.h"
#include "common/text_file.h"

namespace talvo {

namespace {

bool isTemplateBlank(char c) { return c == ' ' || c == '\t'; }

// The replacement of "%c": a placeholder's text, or null when c is no placeholder.
const std::string* placeholderText(char c, const Placeholders& v, std::string& joined) {
    switch (c) {
        case '0': case '4': return &v.full;
        case '1': case '5': return &v.folder;
        case '2': case '6': return &v.name;
        // Built in the caller's string, because the returned pointer has to stay valid after this
        // call. The next %3 or %7 overwrites it.
        case '3': case '7': joined = v.folder + v.name; return &joined;
        default: return nullptr;
    }
}

// The template split into words: blanks separate them, double quotes group and are dropped.
std::vector<std::string> templateWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote begins a word even when nothing stands inside, so "" gives an empty
            // argument. Quotes may also sit within a word: a"b c"d is the one word ab cd.
            inWord = true;
        } else if (isTemplateBlank(c) && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Takes the last word, which no blank ends. A quote left open simply runs to the end of the
    // template.
    if (inWord) words.push_back(word);
    return words;
}

// A replacement inside double quotes of the shell: $ ` " \ escaped.
std::string doubleQuotedInner(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '$' || c == '`' || c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Where the shell reading the template stands: outside quotes, in single or in double quotes.
enum class ShellQuote { None, Single, Double };

std::string quotedFor(ShellQuote state, const std::string& text) {
    switch (state) {
        // The first quote closes the template's own string and the last one reopens it. For the
        // template '%2' and the name a b, the line holds '''a b''', which the shell reads as a b.
        case ShellQuote::Single: return "'" + shellQuoted(text, true) + "'";
        case ShellQuote::Double: return doubleQuotedInner(text);
        // Quoted even when it could stand bare, so that an empty replacement still remains an
        // argument.
        default: return shellQuoted(text, true);
    }
}

// Follows the shell's quoting over one literal character of the template.
void shellLiteral(char c, ShellQuote& state, bool& escaped, std::string& out) {
    out += c;
    if (escaped) {
        escaped = false;
    } else if (c == '\\' && state != ShellQuote::Single) {
        escaped = true;
    } else if (c == '\'' && state != ShellQuote::Double) {
        state = state == ShellQuote::Single ? ShellQuote::None : ShellQuote::Single;
    } else if (c == '"' && state != ShellQuote::Single) {
        state = state == ShellQuote::Double ? ShellQuote::None : ShellQuote::Double;
    }
}

bool isBareShellChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("/._-+=:,@%", c) != nullptr;
}

std::string startFailure(int error) {
    return "ERROR: the process could not be started ==> errno = " + std::to_string(error) + " (" +
           std::strerror(error) + ")!\n";
}

using Clock = std::chrono::steady_clock;

// Waits for the program's end as the header of runPostProcessor says.
void awaitEnd(ChildProcess& child, const PostProcessorWait& wait, ExportLog& log, PostProcessorRun& run) {
    const Clock::time_point started = Clock::now();
    // The time of the first request to stop, whether by Cancel or by the time limit. Once it is
    // set, neither is looked at again, and the 3 s until the kill run from it.
    std::optional<Clock::time_point> stopAsked;
    bool killed = false;
    auto pause = std::chrono::milliseconds(5);
    while (!child.poll()) {
        std::this_thread::sleep_for(pause);
        // The sleeps grow from 5 ms over 10, 20, 40, 80 and 160 to 200 ms, so a short program is
        // noticed quickly and a long one costs few wake-ups.
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
        if (!stopAsked && wait.progress && wait.progress->cancelled()) {
            run.cancelled = true;
            wait.progress->setText("Aborting, please wait ...");
            log.write("Cancelled ==> stopping the processor\n");
            stopAsked = Clock::now();
            child.stop(false);
        }
        // A run stopped here does not count as cancelled; the log line gives the reason.
        if (!stopAsked && wait.timeLimitSeconds > 0 && Clock::now() - started >= std::chrono::seconds(wait.timeLimitSeconds)) {
            log.write("Processor ran longer than " + std::to_string(wait.timeLimitSeconds) + " s ==> stopping it\n");
            stopAsked = Clock::now();
            child.stop(false);
        }
        if (stopAsked && !killed && Clock::now() - *stopAsked >= std::chrono::seconds(3)) {
            // The loop goes on after the kill, since only poll tells that the child has ended.
            child.stop(true);
            killed = true;
        }
    }
}

}  // namespace

Placeholders placeholdersFor(const std::string& path) {
    Placeholders v;
    v.full = path;
    const size_t slash = path.rfind('/');
    v.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    v.name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the name alone, so a dot in a folder does no harm. "/out/car.v2.pov" gives the
    // folder "/out/" and the name "car.v2".
    const size_t dot = v.name.rfind('.');
    if (dot != std::string::npos) v.name.resize(dot);
    return v;
}

// A replacement is not scanned again, so a '%' in a file name stays as it is. "%%1" gives "%1",
// because the second '%' is used up by the first.
std::string expandPlaceholders(std::string_view text, const Placeholders& values) {
    std::string out, joined;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        const std::string* r = placeholderText(c, values, joined);
        if (r) out += *r;
        else out += c;
    }
    return out;
}

std::vector<std::string> postProcessorArguments(const PostProcessorSettings& p, const Placeholders& values) {
    std::vector<std::string> argv{p.path};
    // Splitting comes before replacing; the other way round, a blank or a quote in a path would
    // break up the argument.
    for (const std::string& word : templateWords(p.parameters)) argv.push_back(expandPlaceholders(word, values));
    return argv;
}

// The template's own characters reach the shell unchanged, so pipes and redirections in it work.
// With the file "/tmp/my car.pov", the template -i %0 becomes -i '/tmp/my car.pov'.
std::string postProcessorShellCommand(const PostProcessorSettings& p, const Placeholders& values) {
    std::string out = shellQuoted(p.path) + ' ', joined;
    ShellQuote state = ShellQuote::None;
    bool escaped = false;
    const std::string_view t = p.parameters;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%' || i + 1 == t.size()) {
            shellLiteral(t[i], state, escaped, out);
            continue;
        }
        const char c = t[++i];
        const std::string* r = placeholderText(c, values, joined);
        if (!r) {
            // The character after '%' may itself be a quote or a backslash, so it has to pass
            // through the tracking too.
            shellLiteral(c, state, escaped, out);
            continue;
        }
        // A backslash before the placeholder stays a backslash instead of taking the quote.
        if (escaped) out += '\\';
        // The backslash now has its partner and must not act on the next template character.
        escaped = false;
        // Each form of quoting leaves the shell in the state it found, so state needs no change
        // here.
        out += quotedFor(state, *r);
    }
    return out;
}

std::string shellQuoted(std::string_view text, bool always) {
    // An empty text is never bare, as it would vanish from the line; it becomes ''.
    bool bare = !always && !text.empty();
    for (char c : text) bare = bare && isBareShellChar(c);
    if (bare) return std::string(text);
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::string commandLineText(const std::vector<std::string>& argv) {
    std::string out;
    for (const std::string& a : argv) {
        // shellQuoted never returns an empty text, so out is empty only before the first argument.
        if (!out.empty()) out += ' ';
        out += shellQuoted(a);
    }
    return out;
}

// ---- the log

ExportLog::~ExportLog() { close(); }

bool ExportLog::open(const std::string& path, std::string& error) {
    close();
    fd_ = openEmptiedForAppending(path, error);
    return fd_ >= 0;
}

void ExportLog::close() {
    // Resetting fd_ makes a second close and any later write do nothing, so the destructor may
    // follow an explicit close.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// A write may take only part of the text, so the loop goes on with the rest, and an interrupted
// one is repeated. Any other error ends the call with the rest unwritten.
void ExportLog::write(std::string_view text) {
    while (fd_ >= 0 && !text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// ---- one run

PostProcessorRun runPostProcessor(const PostProcessorSettings& p, const Placeholders& values, ExportLog& log,
                                  const PostProcessorWait& wait) {
    std::vector<std::string> argv;
    if (p.isCommand) {
        const std::string line = postProcessorShellCommand(p, values);
        // Logged before the start, so that the line stands ahead of the program's output.
        log.write("CmdLine: " + line + "\nOutput:\n");
        argv = {"/bin/sh", "-c", line};
    } else {
        argv = postProcessorArguments(p, values);
        log.write("Start process: " + commandLineText(argv) + "\n");
    }
    PostProcessorRun run;
    ChildProcess child;
    int error = 0;
    if (!child.start(argv, log.fd(), error)) {
        log.write(startFailure(error));
        return run;
    }
    run.started = true;
    awaitEnd(child, wait, log, run);
    const ProcessEnd& end = child.end();
    if (end.signalled) {
        log.write("Processor stopped by signal " + std::to_string(end.code) + "\n");
    } else {
        log.write("Processor returned: " + std::to_string(end.code) + "\n");
        // Set only for a normal exit. After a signal, code holds the signal's number and
        // exitedZero stays false.
        run.exitedZero = end.code == 0;
    }
    return run;
}

}  // namespace talvo
