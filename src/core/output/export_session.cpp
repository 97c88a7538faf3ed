/*
 * Turns chosen building steps of the chosen models into one file each and reports how that went.
 * Settings come from the registry and pass checkExport, which also completes the folder name that
 * later file names are plainly joined to. A session then walks the models in order, writes each
 * chosen step through a temporary file, runs the post processors on the finished file and collects
 * the outcome in one summary. Global step numbers run over the chosen models only, so
 * selectedStepTotal, the budget check and the export loop must count them alike. Flags are indexed
 * from 0, while file names and messages count from 1.
 */
#include "output/export_session.h"

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unistd.h>

#include "app/registry.h"
#include "common/progress.h"
#include "common/text_file.h"
#include "common/user_folders.h"
#include "geometry/bounds.h"
#include "geometry/element_list.h"
#include "geometry/step_walk.h"
#include "geometry/export_context.h"
#include "geometry/part_element.h"
#include "geometry/state_statements.h"

namespace talvo {

namespace fs = std::filesystem;

// ---- settings

namespace {

// n counts from 0 and the stored keys from 1, so "PPPath" with n = 0 gives "PPPath1".
std::string numbered(const char* key, size_t n) { return key + std::to_string(n + 1); }

// Empty text stays empty, so that checkFolder can still tell a missing folder from the root "/".
std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string defaultExportFolder() { return (documentsFolder() / "TALVO Export").string() + "/"; }

ExportSettings ExportSettings::defaults() {
    ExportSettings s;
    s.exportPath = defaultExportFolder();
    s.logName = s.exportPath + "TalvoExport.log";
    return s;
}

// Every value falls back to the default already in s. The log's default is made before the stored
// folder is read, so with a stored ExportPath and no LogName the log still lies in the default
// folder.
ExportSettings ExportSettings::load(const Registry& r) {
    ExportSettings s = defaults();
    const char* sec = kExportSection;
    // Any stored number but 0 becomes 1, so format holds only 0 or 1; rangeSel is narrowed in the
    // same way, with 0 for everything but 1.
    s.format = r.getInt(sec, "Format", s.format) == 0 ? 0 : 1;
    s.exportPath = r.getString(sec, "ExportPath", s.exportPath);
    s.ignoreRotSteps = r.getInt(sec, "IgnoreRotSteps", 0) != 0;
    s.rangeSel = r.getInt(sec, "RangeSel", 0) == 1 ? 1 : 0;
    s.enableLog = r.getInt(sec, "EnableLog", 1) != 0;
    s.logName = r.getString(sec, "LogName", s.logName);
    for (size_t n = 0; n < s.post.size(); ++n) {
        PostProcessorSettings& p = s.post[n];
        p.enabled = r.getInt(sec, numbered("PPEnable", n), 0) != 0;
        p.isCommand = r.getInt(sec, numbered("PPIsCmd", n), 0) != 0;
        p.path = r.getString(sec, numbered("PPPath", n), "");
        p.parameters = r.getString(sec, numbered("PPPara", n), "");
    }
    return s;
}

// The key names and the 0/1 form of the flags must match what load reads. The commit comes last,
// after every value has been set.
void ExportSettings::save(Registry& r) const {
    const char* sec = kExportSection;
    r.setInt(sec, "Format", format);
    r.setString(sec, "ExportPath", exportPath);
    r.setInt(sec, "IgnoreRotSteps", ignoreRotSteps ? 1 : 0);
    r.setInt(sec, "RangeSel", rangeSel);
    r.setInt(sec, "EnableLog", enableLog ? 1 : 0);
    r.setString(sec, "LogName", logName);
    for (size_t n = 0; n < post.size(); ++n) {
        r.setInt(sec, numbered("PPEnable", n), post[n].enabled ? 1 : 0);
        r.setInt(sec, numbered("PPIsCmd", n), post[n].isCommand ? 1 : 0);
        r.setString(sec, numbered("PPPath", n), post[n].path);
        r.setString(sec, numbered("PPPara", n), post[n].parameters);
    }
    r.commit();
}

// With the flags on, off, on, only n = 0 gives true: the loop meets the disabled second entry for
// n = 1 and n = 2. An n past the array passes the loop at most and is refused by the last line.
bool ExportSettings::postEnabled(size_t n) const {
    for (size_t i = 0; i <= n && i < post.size(); ++i)
        if (!post[i].enabled) return false;
    return n < post.size();
}

// ---- steps

std::string allStepsRangeText(int total) { return "1-" + std::to_string(total); }

namespace {

// The number at the start of a range item (after blanks), 0 when there are no digits. Numbers
// too large for a step are cut to a value beyond every step.
size_t leadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t v = 0;
    // The cut is made at every digit and not once at the end, so v enters each multiplication as
    // 2^30 at most, however many digits the text has.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<size_t>(v * 10 + static_cast<size_t>(s[i] - '0'), 1u << 30);
    return v;
}

// "3-5" sets flags 2 to 4. "-4" has no first number, so 0 is raised to 1 and steps 1 to 4 are
// chosen; "7-" ends at 0 and "5-3" runs backwards, so both choose nothing. Raising first to 1 also
// keeps n - 1 from wrapping below zero.
void selectItem(std::string_view item, std::vector<bool>& flags) {
    const size_t dash = item.find('-');
    const size_t first = leadingNumber(item.substr(0, dash));
    const size_t last = dash == std::string_view::npos ? first : leadingNumber(item.substr(dash + 1));
    for (size_t n = std::max<size_t>(first, 1); n <= last && n <= flags.size(); ++n) flags[n - 1] = true;
}

}  // namespace

std::vector<bool> parseStepRange(std::string_view text, size_t count) {
    std::vector<bool> flags(count, false);
    size_t start = 0;
    // The test is <= so that text ending in ';' yields one last empty item, which selects nothing.
    // After the final item start is size + 1, which ends the loop. "1;3-4" with count 5 sets flags
    // 0, 2 and 3.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        selectItem(text.substr(start, end - start), flags);
        start = end + 1;
    }
    return flags;
}

// A model without a flag counts as not chosen. The sum is the number of global steps, and so the
// length that the step flags are meant to cover.
int selectedStepTotal(const std::vector<const ElementList*>& models, const std::vector<bool>& chosen) {
    int total = 0;
    for (size_t m = 0; m < models.size(); ++m)
        if (m < chosen.size() && chosen[m]) total += models[m]->stepCount();
    return total;
}

// ---- checks

namespace {

std::optional<ExportProblem> problem(ExportField field, std::string message, int postProcessor = 0) {
    return ExportProblem{field, postProcessor, std::move(message)};
}

bool isFolder(const fs::path& p) {
    // The error_code form gives false for a path that is missing or cannot be examined, where the
    // other form would throw.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// A program that can be run: an executable file, looked for in PATH when the name has no '/'.
bool isProgram(const std::string& path) {
    auto runnable = [](const fs::path& p) {
        std::error_code ec;
        // The test for a regular file is needed because access with X_OK also succeeds on a folder
        // that may be searched.
        return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
    };
    if (path.find('/') != std::string::npos) return runnable(path);
    const char* env = std::getenv("PATH");
    std::string_view dirs = env ? env : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = std::min(dirs.find(':'), dirs.size());
        if (colon > 0 && runnable(fs::path(dirs.substr(0, colon)) / path)) return true;
        // At the last entry colon equals the size, and the min keeps the removal within the view,
        // which then becomes empty and ends the loop. Empty entries are passed over by the colon >
        // 0 test above.
        dirs.remove_prefix(std::min(colon + 1, dirs.size()));
    }
    return false;
}

std::optional<ExportProblem> checkFolder(ExportSettings& s) {
    // The slash is added first, and in the caller's settings, because the comparison with the
    // default folder below needs it and exportFileName puts nothing between folder and name.
    s.exportPath = withTrailingSlash(s.exportPath);
    if (s.exportPath.empty()) return problem(ExportField::ExportPath, "Choose the folder for the exported files.");
    std::error_code ec;
    // Only the default folder is made here; a typed folder that is missing stays a problem for the
    // user to settle. A failure to make it is not read from ec, since the next test reports it.
    if (s.exportPath == defaultExportFolder() && !isFolder(s.exportPath)) fs::create_directories(s.exportPath, ec);
    if (!isFolder(s.exportPath)) return problem(ExportField::ExportPath, "The export folder does not exist:\n" + s.exportPath);
    // Making a file in a folder takes both write and search permission, hence the two flags.
    if (::access(s.exportPath.c_str(), W_OK | X_OK) != 0)
        return problem(ExportField::ExportPath, "The export folder cannot be written:\n" + s.exportPath);
    return std::nullopt;
}

// A disabled log is not examined at all. A name without '/' is refused, and so is one ending in
// '/', which has a folder but no file name. The folder test on the whole path comes last, after
// the parent is known to exist.
std::optional<ExportProblem> checkLog(const ExportSettings& s) {
    if (!s.enableLog) return std::nullopt;
    const fs::path log(s.logName);
    if (s.logName.find('/') == std::string::npos || !log.has_filename())
        return problem(ExportField::LogName, "The log file needs a folder and a file name:\n" + s.logName);
    if (!isFolder(log.parent_path()))
        return problem(ExportField::LogName, "The folder of the log file does not exist:\n" + log.parent_path().string());
    if (isFolder(log)) return problem(ExportField::LogName, "The log file is a folder:\n" + s.logName);
    return std::nullopt;
}

std::optional<ExportProblem> checkSteps(const std::vector<const ElementList*>& models, const ExportSelection& sel) {
    bool anyModel = false;
    for (bool b : sel.models) anyModel = anyModel || b;
    if (!anyModel) return problem(ExportField::Models, "Choose at least one model.");
    const int total = selectedStepTotal(models, sel.models);
    // The scan stops at total, so flags left over beyond the steps of the chosen models do not
    // count as a selection.
    for (int n = 0; n < total && n < static_cast<int>(sel.steps.size()); ++n)
        if (sel.steps[static_cast<size_t>(n)]) return std::nullopt;
    // With no steps at all the loop above never runs, and the problem is put on the models, since
    // no range could mend it.
    if (total == 0) return problem(ExportField::Models, "The chosen models have no steps.");
    return problem(ExportField::Range, "The range selects none of the " + std::to_string(total) +
                                           " steps of the chosen models.");
}

std::optional<ExportProblem> checkPostProcessors(const ExportSettings& s) {
    for (size_t n = 0; n < s.post.size(); ++n) {
        // Once postEnabled is false for n it is false for every later n, so the loop can end here.
        if (!s.postEnabled(n)) break;
        const std::string label = "Post processor " + std::to_string(n + 1) + ": ";
        const int i = static_cast<int>(n);
        if (s.post[n].path.empty()) return problem(ExportField::PostPath, label + "no program given.", i);
        if (!isProgram(s.post[n].path))
            return problem(ExportField::PostPath, label + "there is no program that can be run at\n" + s.post[n].path, i);
    }
    return std::nullopt;
}

}  // namespace

// Returns the first problem found. The folder check has to come before the log check: the default
// log lies in the default folder, which checkFolder may just have made. exportPath can gain its
// slash even when a later check fails.
std::optional<ExportProblem> checkExport(ExportSettings& settings, const std::vector<const ElementList*>& models,
                                         const ExportSelection& selection) {
    if (auto p = checkFolder(settings)) return p;
    if (auto p = checkLog(settings)) return p;
    if (auto p = checkSteps(models, selection)) return p;
    return checkPostProcessors(settings);
}

// ---- writing one step

std::string exportBaseName(const std::string& title) { return title.substr(0, title.find('.')); }

// Numbers are padded to five digits and longer ones are kept whole: base "car" and step 7 give
// "car_00007.dat".
std::string exportFileName(const std::string& folder, const std::string& base, int globalStep) {
    char number[32];
    std::snprintf(number, sizeof number, "_%05d.dat", globalStep);
    return folder + base + number;
}

namespace {

// Removing a file that does not exist is no error, so all eight letters can be tried without
// knowing which were used.
void deleteBufferFiles(const ExportContext& ctx) {
    std::error_code ec;
    for (char letter = 'A'; letter <= 'H'; ++letter) fs::remove(ctx.bufferFilePath(letter), ec);
}

// The system's text for the last failure, "Input/output error" when nothing set errno.
std::string lastSystemError() { return std::strerror(errno != 0 ? errno : EIO); }

// Calls visit(element) for every element from the start to the end of step k (leading step
// boundaries, before any content, do not count); false as soon as a visit returns false.
template <class Visit>
bool forEachUpToStep(const ElementList& model, int k, Visit visit) {
    // The walk's callback returns false both at the end of step k and after a failed visit. This
    // flag tells the two apart: it stays true when the walk merely reached the end.
    bool visited = true;
    forEachStepPlace(model, [&](size_t, const ModelElement& e, StepPlace place) {
        if (place.boundary && place.boundaries >= k) return false;
        visited = visit(e);
        return visited;
    });
    return visited;
}

// Every element from the start to the end of step k; step statements write nothing.
bool writeSteps(const ElementList& model, int k, ExportContext& ctx, const Mat3& turn) {
    const bool written =
        forEachUpToStep(model, k, [&](const ModelElement& e) { return e.writeFlat(ctx, Vec3(), turn, 16); });
    // Text may still sit in the stream's buffer, so a full disk can show only at the flush. ferror
    // catches an earlier failed write that no call reported.
    return written && ctx.file && std::fflush(ctx.file) == 0 && !std::ferror(ctx.file);
}

// Counts the lines writing flat gives, each definition's count found once.
class ExportLineCounter {
public:
    explicit ExportLineCounter(int format) : format_(format) {}

    int64_t step(const ElementList& model, int k) {
        int64_t n = 0;
        forEachUpToStep(model, k, [&](const ModelElement& e) {
            n = saturatedSum(n, element(e, 0));
            return true;
        });
        return n;
    }

private:
    // Comparing with the room left avoids forming a sum that is too large. It holds for values
    // from 0 to kManyPrimitives, which is all it returns.
    static int64_t saturatedSum(int64_t a, int64_t b) { return b > kManyPrimitives - a ? kManyPrimitives : a + b; }
    static int64_t saturatedProduct(int64_t a, int64_t b) {
        return a != 0 && b > kManyPrimitives / a ? kManyPrimitives : a * b;
    }

    int64_t element(const ModelElement& e, int depth) {
        if (e.stepBreak) return 0;  // step statements write nothing
        if (e.type != TYPE_PART) return 1;
        if (static_cast<const PartElement&>(e).exportsAsOneLine(format_)) return 1;
        // The depth limit also ends a definition that contains itself, since known_ receives a
        // count only after all elements have been summed. A part without a definition counts 0.
        return e.definition && depth < kMaxBoxDepth ? definition(*e.definition, depth + 1) : 0;
    }

    // What writeFlat writes of a definition: ghosts, CLEAR and BUFEXCHG statements are left out.
    int64_t definition(const ElementList& d, int depth) {
        if (const auto known = known_.find(&d); known != known_.end()) return known->second;
        int64_t n = 0;
        for (const ElementPtr& e : d.elements())
            if (e && !e->ghost && e->type != TYPE_CLEAR && e->type != TYPE_BUFEXCHG) n = saturatedSum(n, element(*e, depth));
        known_.emplace(&d, n);
        return n;
    }

    int format_;
    // Keyed by address, so the definitions must stay alive and unchanged while the counter is in
    // use.
    std::unordered_map<const ElementList*, int64_t> known_;
};

}  // namespace

int64_t exportLineCount(const ElementList& model, int k, int format) { return ExportLineCounter(format).step(model, k); }

bool exportStep(const ElementList& model, int k, const std::string& path, int format, bool ignoreRotSteps,
                const std::string& bufferFolder, bool& created, std::string& error) {
    // The step is written into a temporary file that replaces an older export only when whole.
    FileReplacement out;
    // created separates a file that could not be begun from one that failed midway; the session
    // words its log line by it.
    created = out.start(path, error);
    if (!created) return false;
    ExportContext ctx;
    ctx.outputPath = out.temporaryPath().string();
    ctx.basePath = bufferFolder;
    ctx.mode = format;
    ctx.colours = &model.colors.table();
    // Buffers left by the step before must not be found by this one, so they are removed before
    // writing and again after it.
    deleteBufferFiles(ctx);
    // One matrix, taken at step k, turns every element, including those from earlier steps.
    const Mat3 turn = ignoreRotSteps ? Mat3() : rotStepViewMatrix(model, Mat3(), k);
    // Reset after the deletions above, so that lastSystemError does not report a failure left over
    // from an earlier call.
    errno = 0;
    bool ok = ctx.openForWriting() && writeSteps(model, k, ctx, turn);
    // fclose stands before ok in the condition so that the file is closed even when writing
    // failed. It can also report a write error of its own, which then makes ok false.
    ok = ctx.file && std::fclose(ctx.file) == 0 && ok;
    // Read before the buffer files are deleted, since those calls may change errno.
    if (!ok) error = path + ": cannot be written: " + lastSystemError();
    ctx.file = nullptr;
    deleteBufferFiles(ctx);
    return ok && out.commit(error);
}

// ---- the session

namespace {

// A folder of this session's own under the system's temporary folder, removed with the object.
class SessionFolder {
public:
    SessionFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "talvo-export-XXXXXX").string();
        if (ec) pattern = "/tmp/talvo-export-XXXXXX";
        // mkdtemp replaces the X's in place, hence the writable pattern. On failure path_ stays
        // empty, which run tests before exporting anything.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~SessionFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string quotedModel(size_t m, const ElementList& model) {
    return std::to_string(m + 1) + " '" + model.name() + "'";
}

// Serves one run: g_ and sum_ are not reset. The settings, job and progress are held by reference
// and must outlive the object. The buffer folder is made with the object, so run only has to test
// for it.
class Session {
public:
    Session(const ExportSettings& s, const ExportJob& job, Progress& progress) : s_(s), job_(job), progress_(progress) {
        sum_.folder = s.exportPath;
        sum_.logName = s.logName;
    }

    // A budget refusal has already set the failure in sum_, so it needs no branch here. All paths
    // meet at the closing log line and return the summary.
    ExportSummary run() {
        openLog();
        if (buffers_.path().empty()) {
            sum_.failed = true;
            log_.write("  Failed to make a folder for the buffer files ==> abort export session!\n");
        } else if (withinBudget()) {
            startProgress();
            for (size_t m = 0; m < job_.models.size() && !stopped(); ++m) exportModel(m);
        }
        log_.write(sum_.cancelled ? "Export session aborted!\n" : "Export session completed!\n");
        log_.close();
        return sum_;
    }

private:
    // A log that cannot be opened does not end the session; it is noted in the summary and shown
    // with the closing message.
    void openLog() {
        if (!s_.enableLog) return;
        std::string error;
        if (log_.open(s_.logName, error)) {
            log_.write("Start of export session.\n");
            return;
        }
        sum_.logMissing = true;
        sum_.logReason = errorReason(error, s_.logName);
    }

    void startProgress() {
        int selected = 0;
        for (bool b : job_.selection.steps) selected += b ? 1 : 0;
        progress_.setRange(0, selected);
        progress_.setStep(1);
        progress_.setPos(0);
        progress_.setText("Exporting ...");
    }

    // Cancel asked (checked before every model and step) or a file failed.
    bool stopped() {
        // Once set, cancelled stays set and progress is not asked again. A cancelled post
        // processor sets the same flag, so this is where it ends the loops.
        if (!sum_.cancelled && progress_.cancelled()) sum_.cancelled = true;
        return sum_.cancelled || sum_.failed;
    }

    // Refuses the session before anything is written when the largest chosen step of a model
    // (its file holds the steps before it) would hold more lines than the budget.
    bool withinBudget() {
        int g = 0;
        for (size_t m = 0; m < job_.models.size(); ++m) {
            if (m >= job_.selection.models.size() || !job_.selection.models[m]) continue;
            const ElementList& model = *job_.models[m];
            const int first = g;
            g += model.stepCount();
            // Searching from the end finds the largest chosen step, and no smaller one can have
            // more lines. With models of 4 and 3 steps, both chosen, and j = 5 the largest choice
            // in the second, first is 4: global step 6, step 2 of its model.
            for (int j = g - 1; j >= first; --j)
                if (stepChosen(j)) {
                    if (!stepWithinBudget(model, j + 1, j - first + 1)) return false;
                    break;
                }
        }
        return true;
    }

    bool stepWithinBudget(const ElementList& model, int global, int k) {
        const int64_t lines = exportLineCount(model, k, s_.format);
        if (lines <= job_.primitiveBudget) return true;
        const std::string path = exportFileName(s_.exportPath, job_.baseName, global);
        log_.write("  Failed to create the file '" + path + "' ==> abort export session!\n");
        sum_.failed = true;
        sum_.failedFile = path;
        // The count stops growing at kManyPrimitives, so at that value only a lower bound is known
        // and the text says so.
        sum_.failureReason = "it would hold " + std::string(lines >= kManyPrimitives ? "more than " : "") +
                             std::to_string(lines) + " lines, more than the budget of " +
                             std::to_string(job_.primitiveBudget) + " primitives";
        return false;
    }

    // j counts from 0; steps beyond the end of the flags are not chosen.
    bool stepChosen(int j) const {
        return j < static_cast<int>(job_.selection.steps.size()) && job_.selection.steps[static_cast<size_t>(j)];
    }

    void exportModel(size_t m) {
        const ElementList& model = *job_.models[m];
        if (m >= job_.selection.models.size() || !job_.selection.models[m]) {
            log_.write("Skipping unselected sub-model " + quotedModel(m, model) + ".\n");
            return;
        }
        const int g = g_, end = g_ + model.stepCount();
        // Moved on before the test for chosen steps, so a model skipped for having none still uses
        // up its numbers. An unselected model has returned above and uses none.
        g_ = end;
        bool any = false;
        for (int j = g; j < end; ++j) any = any || stepChosen(j);
        if (!any) {
            log_.write("No steps for sub-model " + quotedModel(m, model) + " selected ==> skipping.\n");
            return;
        }
        log_.write("Processing on sub-model " + quotedModel(m, model) + " ...\n");
        for (int j = g; j < end && !stopped(); ++j)
            if (stepChosen(j)) exportOne(model, j + 1, j - g + 1);
        log_.write("Exporting data for sub-model " + std::to_string(m + 1) + " completed.\n");
    }

    void exportOne(const ElementList& model, int global, int k) {
        progress_.setText("Exporting ...");
        log_.write("  Exporting data of step " + std::to_string(global) + " (sub-model step " + std::to_string(k) + ") ...\n");
        const std::string path = exportFileName(s_.exportPath, job_.baseName, global);
        bool created = false;
        std::string error;
        if (!exportStep(model, k, path, s_.format, s_.ignoreRotSteps, buffers_.path(), created, error)) {
            log_.write(std::string(created ? "  Failed to write the file '" : "  Failed to create the file '") + path +
                       "' ==> abort export session!\n");
            sum_.failed = true;
            sum_.failedFile = path;
            sum_.failureReason = errorReason(error, path);
            return;
        }
        ++sum_.filesWritten;
        log_.write("  Exporting data of step " + std::to_string(global) + " completed.\n");
        // Runs only after exportStep has put the whole file in place. The file is already counted,
        // so a failing post processor does not lower filesWritten.
        runPostProcessors(path);
        progress_.stepOnce();
    }

    void runPostProcessors(const std::string& path) {
        for (size_t n = 0; n < s_.post.size() && s_.postEnabled(n); ++n) {
            const std::string number = std::to_string(n + 1);
            progress_.setText("Exec. post proc. " + number + " ...");
            log_.write("Executing post processor " + number + " ...\n");
            const PostProcessorRun run =
                runPostProcessor(s_.post[n], placeholdersFor(path), log_, PostProcessorWait{&progress_, job_.timeLimitSeconds});
            ++sum_.postRuns;
            if (!run.exitedZero) ++sum_.postFailures;
            if (run.cancelled) sum_.cancelled = true;
            // A run that returned non-zero counts as a failure but lets the next post processor go
            // on. One that could not start or was cancelled ends the chain for this file. Neither
            // sets failed, so without a cancel the session continues with the next step.
            if (!run.started || run.cancelled) return;
        }
    }

    const ExportSettings& s_;
    const ExportJob& job_;
    Progress& progress_;
    ExportLog log_;
    SessionFolder buffers_;
    ExportSummary sum_;
    int g_ = 0;  // the first global step of the current model, from 0
};

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

ExportSummary runExportSession(const ExportSettings& settings, const ExportJob& job, Progress& progress) {
    return Session(settings, job, progress).run();
}

std::string ExportSummary::failureText() const {
    // An empty failedFile marks the missing buffer folder, the one failure that sets no file; a
    // refused budget and a failed export both name theirs.
    if (failed && !failedFile.empty()) return "Failed to create the file!\n" + failedFile + "\n" + failureReason + "\n";
    if (failed) return "The export could not begin: no folder for its buffer files.\n";
    return "";
}

std::string ExportSummary::logText() const {
    return logMissing ? "The log file could not be created:\n" + logName + "\n" + logReason + "\n" : "";
}

std::string ExportSummary::message() const {
    std::string text = failureText();
    if (!text.empty()) text += "\n";
    // cancelled is tested first because both flags can be set: stopped still asks for a cancel
    // after a failure. The failure text leads the message in either case.
    text += cancelled ? "Export session aborted!\n" : failed ? "Export session stopped.\n" : "Export session completed!\n";
    text += plural(filesWritten, "file", "files") + " written to " + folder + "\n";
    if (postRuns > 0)
        text += "Post processors: " + plural(postRuns, "run", "runs") + ", " + std::to_string(postFailures) +
                " failed or returned non-zero\n";
    return text + logText();
}

}  // namespace talvo
