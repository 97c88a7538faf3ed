// The programs an export session hands each written file to (a ray tracer, a converter): how
// their command is built from the parameter template and its placeholders, and how one run is
// started, awaited and logged.
//
// Placeholders: %0 the written file's full path, %1 its folder (ending in '/'), %2 its file name
// without folder and extension, %3 %1 followed by %2; %4 to %7 are the same as %0 to %3. '%'
// and any other character stands for that character (%% gives %); a '%' at the end stays.
//
// A program is started with an argument vector: the program, then the template split into words
// at blanks (double quotes group words and are dropped), each word with its placeholders
// replaced, so a replacement is always one argument whatever it holds. With "Command Type" the
// line program + blank + template runs through /bin/sh -c, every placeholder's replacement
// quoted for the shell in the place it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvo {

class Progress;

struct PostProcessorSettings {
    bool enabled = false;
    bool isCommand = false;  // run through the shell
    std::string path;        // the program
    std::string parameters;  // the template
};

// What the placeholders stand for, for one written file.
struct Placeholders {
    std::string full, folder, name;  // %0, %1, %2
};
Placeholders placeholdersFor(const std::string& path);

// The template with its placeholders replaced, each replacement as it is.
std::string expandPlaceholders(std::string_view text, const Placeholders& values);

// The argument vector of a program run.
std::vector<std::string> postProcessorArguments(const PostProcessorSettings& p, const Placeholders& values);

// The shell command line of a "Command Type" run.
std::string postProcessorShellCommand(const PostProcessorSettings& p, const Placeholders& values);

// The text in single quotes for the shell ("it's" becomes 'it'\''s'); words of letters, digits
// and "/._-+=:,@%" alone stay bare unless always is set.
std::string shellQuoted(std::string_view text, bool always = false);

// An argument vector as one line a shell would run the same way.
std::string commandLineText(const std::vector<std::string>& argv);

// The processing log of an export session: a text file that the session writes its lines to and
// whose descriptor takes the post processors' output, every write going to its end. Closed, it
// takes nothing.
class ExportLog {
public:
    ExportLog() = default;
    ~ExportLog();
    ExportLog(const ExportLog&) = delete;
    ExportLog& operator=(const ExportLog&) = delete;

    // Creates the file, emptying an old one; false when it cannot be created or the name is
    // taken by something that is not a regular file (a folder, a pipe, a device), with error
    // naming the file and the reason.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void write(std::string_view text);

private:
    int fd_ = -1;
};

// How one run went.
struct PostProcessorRun {
    bool started = false;    // the next post processor of the chain runs only after one that started
    bool exitedZero = false;
    bool cancelled = false;  // Cancel was asked while it ran
};

// What a run may use besides the log: the progress to keep answering and to ask for Cancel, and
// a time limit in seconds (0: none).
struct PostProcessorWait {
    Progress* progress = nullptr;
    int timeLimitSeconds = 0;
};

// Runs the post processor for one written file and waits for its end, asking the progress for
// Cancel about every 200 ms, its output going into the log. On Cancel, and when the time limit
// is reached, the program and whatever it started are asked to stop and are killed 3 s later if
// they still run; the call returns once they have ended. The log gets "CmdLine: LINE\nOutput:\n"
// (Command Type) or "Start process: LINE\n" before, and "Processor returned: CODE\n" after.
PostProcessorRun runPostProcessor(const PostProcessorSettings& p, const Placeholders& values, ExportLog& log,
                                  const PostProcessorWait& wait);

}  // namespace talvo
