/*
 * Checks a step export from its range text and settings to the files, the log and the summary it
 * leaves on disk. The fixture points the settings at a temporary folder; a test loads a document,
 * builds a job from its models and a range, runs the session and reads the results back as exact
 * text. The job borrows pointers to the document's models, so the document has to be loaded first
 * and stay in place until the session has run. Settings and folder are shared by the runs within
 * one test, so a later run sees what an earlier one changed or left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../edit/edit_fixture.h"
#include "app/registry.h"
#include "common/progress.h"
#include "common/user_folders.h"
#include "output/export_session.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

TEST(StepRangeTest, ItemsSelectStepsWithinTheCount) {
    struct Case {
        const char* text;
        const char* selected;  // one character per step of six
    };
    // An upper end past the count is clipped, so "3-999" on six steps selects 3 to 6. A reversed
    // or open-ended item, zero, a number above the count and stray text select nothing, without
    // spoiling the other items. The twenty-digit number does not fit in 64 bits and has to be
    // dropped, not wrapped round to some valid step. Naming a step twice selects it once.
    const Case cases[] = {
        {"1-6", "xxxxxx"},   {"2-3;5", ".xx.x."}, {";;;--5-;x", "......"}, {" 4", "...x.."},
        {"5-2", "......"},   {"4-", "......"},    {"0;7;99999999999999999999", "......"},
        {"3-999", "..xxxx"}, {" 2 - 3", ".xx..."}, {"", "......"}, {"1;1;6", "x....x"},
    };
    for (const Case& c : cases) {
        std::string got;
        // The result holds one flag per step with step 1 at index 0, so "2-3;5" gives .xx.x. for
        // six steps.
        for (bool b : parseStepRange(c.text, 6)) got += b ? 'x' : '.';
        EXPECT_EQ(got, c.selected) << "'" << c.text << "'";
    }
    EXPECT_EQ(allStepsRangeText(12), "1-12");
}

TEST(ExportSettingsTest, DefaultsLieInTheDocumentsFolderAndValuesComeBack) {
    TempDir home;
    fs::create_directories(home / "cfg");
    // The text is copied because a later setenv may invalidate the string that getenv returned.
    // The pointer oldConfig is used afterwards just for its null test, which decides between
    // restoring the variable and unsetting it.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    // The environment belongs to the whole process, so other tests would see these values until
    // they are put back. The checks in between are EXPECT, not ASSERT, so that a failing one still
    // reaches the restoring lines.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    // Without a user-dirs.dirs file the answer falls back to Documents under HOME. The folder is
    // not created here, so the result does not depend on its existence.
    EXPECT_EQ(documentsFolder(), home / "Documents");
    writeFile(home / "cfg" / "user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(documentsFolder(), home / "Dokumente");
    const ExportSettings d = ExportSettings::defaults();
    EXPECT_EQ(d.exportPath, (home / "Dokumente" / "TALVO Export").string() + "/");
    // The log name is the export path with a file name appended directly, which works because the
    // path ends in a slash.
    EXPECT_EQ(d.logName, d.exportPath + "TalvoExport.log");
    writeFile(home / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(documentsFolder(), home / "Documents") << "the home folder itself means no documents folder";
    setenv("HOME", oldHome.c_str(), 1);
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");

    MemoryRegistry store;
    // Loading from an empty store has to yield usable defaults: format 1 with the log switched on.
    ExportSettings s = ExportSettings::load(store);
    EXPECT_EQ(s.format, 1);
    EXPECT_TRUE(s.enableLog);
    s.format = 0;
    s.exportPath = "/tmp/out/";
    // Index 1 is the second post processor. Its stored key counts from one, hence PPPara2 below,
    // and the placeholders %0 and %3 are kept unexpanded.
    s.post[1] = {true, true, "/usr/bin/povray", "+I%0 +O%3.png"};
    s.save(store);
    EXPECT_EQ(store.getString(kExportSection, "PPPara2", ""), "+I%0 +O%3.png");
    const ExportSettings back = ExportSettings::load(store);
    EXPECT_EQ(back.format, 0);
    EXPECT_EQ(back.exportPath, "/tmp/out/");
    EXPECT_TRUE(back.post[1].isCommand);
    EXPECT_FALSE(back.postEnabled(1)) << "post processor 2 counts only while 1 is enabled";
}

// A document of two models, "main.ldr" of three steps and "sub.ldr" of two.
class ExportSessionTest : public EditTest {
protected:
    ExportSessionTest() {
        lib.index.loadText("3001.dat Brick 2 x 4\n3024.dat Plate 1 x 1\n");
        // Joining an empty path adds the trailing separator. The expected messages depend on it,
        // since they append file names straight to exportPath.
        settings.exportPath = (out.path() / "").string();
        settings.logName = (out / "export.log").string();
    }
    // Lines after the last STEP form a step of their own, so main.ldr has three steps and sub.ldr
    // two, five in all. Main's third step places the sub-model at y -48, which moves its second
    // plate from -8 to -56 when it is written as part of main.
    void loadTwoModels() {
        load("0 FILE main.ldr\n0 Main\n" + brick(0, 0, 0) + "0 STEP\n" + brick(0, -24, 0, 1) + "0 STEP\n" +
             partLine("sub.ldr", 0, -48, 0, 2) + "0 FILE sub.ldr\n0 Sub\n" + partLine("3024.dat", 0, 0, 0, 14) +
             "0 STEP\n" + partLine("3024.dat", 0, -8, 0, 15));
    }
    // Takes one flag per model in document order and a range counted across the chosen models. An
    // empty range stands for all their steps.
    ExportJob job(std::vector<bool> models, const std::string& range = "") {
        ExportJob j;
        // These are borrowed pointers; the document keeps ownership. A job must not be used after
        // another load has replaced the document.
        for (const auto& m : doc.models().models()) j.models.push_back(m.get());
        j.selection.models = std::move(models);
        // The model flags have to be set before this call, because the total covers the chosen
        // models alone: 5 for both models of loadTwoModels, 2 for sub.ldr by itself. That total is
        // also the length of the step flags.
        const int total = selectedStepTotal(j.models, j.selection.models);
        j.selection.steps = parseStepRange(range.empty() ? allStepsRangeText(total) : range, static_cast<size_t>(total));
        j.baseName = exportBaseName("castle.dat");
        return j;
    }
    ExportSummary run(const ExportJob& j) { return runExportSession(settings, j, progress); }
    std::string file(const std::string& name) { return readFile(out / name); }
    std::string log() { return file("export.log"); }

    TempDir out;
    ExportSettings settings;
    Progress progress;
};

TEST_F(ExportSessionTest, EveryStepOfTheChosenModelsIsAFileNumberedAcrossTheModels) {
    loadTwoModels();
    const ExportSummary s = run(job({true, true}));
    EXPECT_EQ(s.filesWritten, 5);
    EXPECT_FALSE(s.failed);
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(fs::exists(out / ("castle_0000" + std::to_string(n) + ".dat"))) << n;
    EXPECT_EQ(log(), "Start of export session.\n"
                     "Processing on sub-model 1 'main.ldr' ...\n"
                     "  Exporting data of step 1 (sub-model step 1) ...\n  Exporting data of step 1 completed.\n"
                     "  Exporting data of step 2 (sub-model step 2) ...\n  Exporting data of step 2 completed.\n"
                     "  Exporting data of step 3 (sub-model step 3) ...\n  Exporting data of step 3 completed.\n"
                     "Exporting data for sub-model 1 completed.\n"
                     "Processing on sub-model 2 'sub.ldr' ...\n"
                     "  Exporting data of step 4 (sub-model step 1) ...\n  Exporting data of step 4 completed.\n"
                     "  Exporting data of step 5 (sub-model step 2) ...\n  Exporting data of step 5 completed.\n"
                     "Exporting data for sub-model 2 completed.\n"
                     "Export session completed!\n");
    // The file of a step holds every step up to it; the sub-model is written out as its parts.
    EXPECT_EQ(file("castle_00002.dat"), "0 Main\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 1 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    // The STEP line inside sub.ldr does not split the placed sub-model: both of its plates arrive
    // with main's step 3. The STEP lines themselves are not written to the file.
    EXPECT_EQ(file("castle_00003.dat"), file("castle_00002.dat") + "0 Sub\n1 14 0 -48 0 1 0 0 0 1 0 0 0 1 3024.dat\n" +
                                            "1 15 0 -56 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
    EXPECT_EQ(s.message(), "Export session completed!\n5 files written to " + settings.exportPath + "\n");
}

TEST_F(ExportSessionTest, UnchosenModelsAndStepsAreSkipped) {
    loadTwoModels();
    run(job({false, true}));
    // With main.ldr left out, the numbering starts at sub.ldr's first step, and the plates keep
    // the sub-model's own coordinates 0 and -8 instead of -48 and -56.
    EXPECT_EQ(file("castle_00002.dat"), "0 Sub\n1 14 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n1 15 0 -8 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
    // A result of 0 from rfind with start position 0 means that the text begins with the given
    // string. The same prefix test is used throughout these tests.
    EXPECT_EQ(log().rfind("Start of export session.\nSkipping unselected sub-model 1 'main.ldr'.\n"
                          "Processing on sub-model 2 'sub.ldr' ...\n", 0), 0u);
    // The folder is emptied because the run before left castle_00001.dat there, which would defeat
    // the check that step 1 is not exported.
    fs::remove_all(out.path());
    fs::create_directories(out.path());
    const ExportSummary s = run(job({true, true}, "2-3;5"));
    EXPECT_EQ(s.filesWritten, 3);
    EXPECT_FALSE(fs::exists(out / "castle_00001.dat"));
    EXPECT_FALSE(fs::exists(out / "castle_00004.dat"));
    EXPECT_TRUE(fs::exists(out / "castle_00005.dat"));
    // Skipped steps still use up their numbers: the third file written is step 5, not step 3.
    EXPECT_NE(log().find("  Exporting data of step 5 (sub-model step 2) ...\n"), std::string::npos);
    // Step 2 belongs to main.ldr, which owns 1 to 3, while sub.ldr owns 4 and 5. A chosen model
    // without a selected step gets its own log line, different from the one for a model that was
    // not chosen.
    run(job({true, true}, "2"));
    EXPECT_NE(log().find("No steps for sub-model 2 'sub.ldr' selected ==> skipping.\n"), std::string::npos);
}

TEST_F(ExportSessionTest, PrimitivesRotationStepsAndBufferExchange) {
    // ROTSTEP ends step 1 just as STEP would, so the document has two steps, and the buffer stored
    // in the first is still there in the second. The turn maps (x, y, z) to (z, y, -x): the end
    // points 1 2 3 and 4 5 6 come out as 3 2 -1 and 6 5 -4.
    load(partLine("3024.dat", 0, 0, 0, 1) + "0 BUFEXCHG A STORE\n" + "0 ROTSTEP 0 90 0 ABS\n" +
         "2 24 10 0 0 20 0 0\n0 BUFEXCHG A RETRIEVE\n2 4 1 2 3 4 5 6\n");
    // Format 0 breaks library parts down into primitives; format 1, used at the end, keeps each as
    // one reference line.
    settings.format = 0;
    run(job({true}));
    const std::string turned = file("castle_00001.dat");
    EXPECT_EQ(turned.rfind("4 1 ", 0), 0u) << "the plate written as its primitives, in its colour: " << turned;
    // The rotation step turns the step it ends and those after it (a quarter turn about Y), and
    // the RETRIEVE drops the line written after the STORE.
    EXPECT_EQ(file("castle_00002.dat"), turned + "2 4 3 2 -1 6 5 -4\n");
    // This switches off the turning alone. The RETRIEVE still drops the line stored over, so the
    // file holds the plate and the last line with its coordinates as loaded.
    settings.ignoreRotSteps = true;
    run(job({true}));
    const std::string plate = file("castle_00001.dat");
    EXPECT_NE(plate, turned);
    EXPECT_EQ(file("castle_00002.dat"), plate + "2 4 1 2 3 4 5 6\n");
    settings.format = 1;
    run(job({true}));
    // The rotation steps are still ignored here, which is why the line carries the identity
    // matrix.
    EXPECT_EQ(file("castle_00001.dat"), "1 1 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
}

TEST_F(ExportSessionTest, AFileThatCannotBeCreatedEndsTheSession) {
    loadTwoModels();
    fs::create_directories(out / "castle_00002.dat");  // a folder where the file should go
    const ExportSummary s = run(job({true, true}));
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.filesWritten, 1);
    // After the abort neither step 3 nor sub-model 2 is mentioned, yet the closing lines for the
    // model and the session are written. The last line of the log is therefore no sign of success;
    // the failed flag of the summary is.
    EXPECT_EQ(log(), "Start of export session.\nProcessing on sub-model 1 'main.ldr' ...\n"
                     "  Exporting data of step 1 (sub-model step 1) ...\n  Exporting data of step 1 completed.\n"
                     "  Exporting data of step 2 (sub-model step 2) ...\n"
                     "  Failed to create the file '" + settings.exportPath + "castle_00002.dat' ==> abort export session!\n"
                     "Exporting data for sub-model 1 completed.\nExport session completed!\n");
    EXPECT_EQ(s.message().rfind("Failed to create the file!\n" + settings.exportPath + "castle_00002.dat\n", 0), 0u);
    EXPECT_NE(s.message().find("1 file written"), std::string::npos);
}

// A pipe where a step file or the log should go is refused at once: opening it would wait for a
// reader that never comes (the alarm ends a run that hangs).
TEST_F(ExportSessionTest, PipesInPlaceOfTheFilesAreRefusedWithoutWaiting) {
    loadTwoModels();
    const fs::path step = out / "castle_00001.dat";
    ASSERT_EQ(::mkfifo(step.c_str(), 0600), 0);
    ::alarm(30);
    ExportSummary s = run(job({true, true}));
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.filesWritten, 0);
    EXPECT_EQ(s.message().rfind("Failed to create the file!\n" + step.string() + "\nis not a regular file\n", 0), 0u)
        << s.message();
    // The refusal leaves the pipe in place instead of replacing it with a regular file.
    EXPECT_TRUE(fs::is_fifo(step));

    fs::remove(step);
    // The first run created a regular log file here, and mkfifo fails on a name that exists.
    fs::remove(settings.logName);
    ASSERT_EQ(::mkfifo(settings.logName.c_str(), 0600), 0);
    s = run(job({true, true}));
    ::alarm(0);
    // A log that cannot be opened does not stop the export: all five files are written and the
    // summary reports the missing log.
    EXPECT_EQ(s.filesWritten, 5);
    EXPECT_TRUE(s.logMissing);
    EXPECT_NE(s.message().find("The log file could not be created:\n" + settings.logName + "\nis not a regular file\n"),
              std::string::npos) << s.message();
    EXPECT_TRUE(fs::is_fifo(settings.logName));
}

// A file of sub-models that each place the next one twice: 2^depth lines in a few bytes.
std::string fanOut(int depth) {
    std::string text;
    // Level n places level n + 1 twice and the last level holds one brick. A depth of 2 gives m0,
    // two of m1 and four of m2, so four bricks from three models; a depth of 40 gives 2^40 bricks
    // from 41 models.
    for (int n = 0; n < depth; ++n) {
        const std::string next = "m" + std::to_string(n + 1) + ".ldr";
        text += "0 FILE m" + std::to_string(n) + ".ldr\n" + partLine(next, 0, 0, 0, 16) + partLine(next, 20, 0, 0, 16);
    }
    return text + "0 FILE m" + std::to_string(depth) + ".ldr\n" + partLine("3001.dat", 0, 0, 0, 4);
}

// The lines of a step's file: sub-models are taken apart in both formats, library parts only
// for primitives; each definition is counted once, so a count of 2^40 lines comes at once.
TEST_F(ExportSessionTest, TheLinesOfAStepFileAreCountedBeforeWriting) {
    load(fanOut(40));
    const ElementList& top = *doc.models().models().front();
    EXPECT_EQ(exportLineCount(top, 1, 1), int64_t{1} << 40);
    // In format 0 the brick becomes its primitives, whose number depends on the part, so this can
    // just be a lower bound.
    EXPECT_GE(exportLineCount(top, 1, 0), int64_t{1} << 40);
    loadTwoModels();
    // Fetched again because the second load replaced the document that the earlier reference came
    // from.
    const ElementList& main = *doc.models().models().front();
    EXPECT_EQ(exportLineCount(main, 1, 1), 2) << "the comment and the brick";
    // The title and two bricks of main make three lines, the title and two plates of sub.ldr the
    // other three.
    EXPECT_EQ(exportLineCount(main, 3, 1), 6) << "the sub-model taken apart into its comment and two plates";
}

// A session whose step would write more lines than the primitive budget is refused before any
// file is written, saying why.
TEST_F(ExportSessionTest, AStepBeyondTheBudgetIsRefusedBeforeWriting) {
    load(fanOut(40));
    ExportJob j = job(std::vector<bool>(41, false));
    j.selection.models[0] = true;
    // The one chosen model, m0, has a single step, so a single flag selects it.
    j.selection.steps = {true};
    const ExportSummary s = run(j);
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.filesWritten, 0);
    // The number is 2^40 written out, one line for each brick, set against the job's default
    // budget.
    EXPECT_EQ(s.failureReason, "it would hold 1099511627776 lines, more than the budget of 200000000 primitives");
    EXPECT_FALSE(fs::exists(out / "castle_00001.dat"));
    loadTwoModels();
    ExportJob small = job({true, true});
    // The budget applies to one file, not to the session. The five files hold 2, 3, 6, 2 and 3
    // lines, 16 together, and still pass with a budget of six. With five, step 3 is the one that
    // goes over.
    small.primitiveBudget = 6;
    EXPECT_FALSE(run(small).failed) << "six lines fit a budget of six";
    small.primitiveBudget = 5;
    const ExportSummary refused = run(small);
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.failedFile, (out / "castle_00003.dat").string()) << "the largest step of the first model";
}

// A RETRIEVE of a buffer that nothing was stored in retrieves nothing, as the drawing does: the
// file keeps what was written before it.
TEST_F(ExportSessionTest, RetrievingAnEmptyBufferKeepsTheFile) {
    load("0 BUFEXCHG A RETRIEVE\n" + brick(0, 0, 0) + "0 BUFEXCHG B RETRIEVE\n" + brick(0, -24, 0));
    const ExportSummary s = run(job({true}));
    EXPECT_FALSE(s.failed) << s.message();
    // The BUFEXCHG lines themselves leave no trace in the file.
    EXPECT_EQ(file("castle_00001.dat"), brick(0, 0, 0) + brick(0, -24, 0));
}

// A step that fails half way (here beyond the file size limit) keeps the file an earlier
// session wrote under its name, says why, and leaves no temporary file behind.
TEST_F(ExportSessionTest, AFailedWriteKeepsThePreviousFile) {
    std::string many;
    // A brick line takes at least 37 bytes, so 200 of them come to more than 7400 and pass the
    // limit of 4096 set below, while the short log stays under it.
    for (int n = 0; n < 200; ++n) many += brick(0, -24 * n, 0);
    load(many);
    writeFile(out / "castle_00001.dat", "the export of yesterday\n");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Just the soft limit is lowered. Keeping the hard limit lets the process raise the soft one
    // again afterwards without special rights.
    const rlimit small{4096, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const ExportSummary s = run(job({true}));
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(file("castle_00001.dat"), "the export of yesterday\n");
    // "File too large" is the system's text for EFBIG, the error of a write past the file size
    // limit.
    EXPECT_EQ(s.failureReason, "cannot be written: File too large");
    EXPECT_EQ(s.message().rfind("Failed to create the file!\n" + (out / "castle_00001.dat").string() +
                                    "\ncannot be written: File too large\n", 0), 0u) << s.message();
    EXPECT_NE(log().find("  Failed to write the file '" + (out / "castle_00001.dat").string()), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.path())) names.push_back(entry.path().filename().string());
    // The directory iterator returns names in no fixed order. Any further name in the list would
    // be a leftover temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"castle_00001.dat", "export.log"}));
}

TEST_F(ExportSessionTest, TheChainOfPostProcessorsAndItsCount) {
    // Two steps mean that each post processor can run at most twice, six runs for the chain of
    // three.
    load(brick(0, 0, 0) + "0 STEP\n" + brick(0, -24, 0));
    const fs::path echo = out / "echo.sh", fail = out / "fail.sh";
    writeFile(echo, "#!/bin/sh\necho \"got $1\"\n");
    writeFile(fail, "#!/bin/sh\nexit 2\n");
    fs::permissions(echo, fs::perms::owner_all);
    fs::permissions(fail, fs::perms::owner_all);
    // A program that cannot be started counts as a run and as a failure, once per step, which
    // gives 2 and 2. It also breaks the chain, so the two echo entries are not tried.
    settings.post[0] = {true, false, (out / "missing.sh").string(), "%0"};
    settings.post[1] = {true, false, echo.string(), "%2"};
    settings.post[2] = {true, false, echo.string(), "%2"};
    ExportSummary s = run(job({true}));
    EXPECT_EQ(s.postRuns, 2) << "post processors 2 and 3 follow only one that started";
    EXPECT_EQ(s.postFailures, 2);
    EXPECT_EQ(log().find("Executing post processor 2"), std::string::npos);

    // Now the first program starts and returns 2 at both steps. The chain goes on, giving 3 x 2 =
    // 6 runs, of which these two count as failures.
    settings.post[0] = {true, false, fail.string(), ""};
    s = run(job({true}));
    EXPECT_EQ(s.postRuns, 6) << "a program that returned non-zero still started";
    EXPECT_EQ(s.postFailures, 2);
    // The post processors run as soon as their step is completed, before the next step begins, and
    // their output goes into the log. The placeholder %2 becomes the file name without folder and
    // extension, as "got castle_00002" shows.
    EXPECT_NE(log().find("  Exporting data of step 2 completed.\nExecuting post processor 1 ...\nStart process: " +
                         fail.string() + "\nProcessor returned: 2\nExecuting post processor 2 ...\n"),
              std::string::npos);
    EXPECT_NE(log().find("got castle_00002\nProcessor returned: 0\n"), std::string::npos);
    EXPECT_EQ(s.message(), "Export session completed!\n2 files written to " + settings.exportPath +
                               "\nPost processors: 6 runs, 2 failed or returned non-zero\n");
}

TEST_F(ExportSessionTest, ChecksBeforeTheSessionTellWhatIsWrong) {
    loadTwoModels();
    ExportJob j = job({true, true});
    EXPECT_FALSE(checkExport(settings, j.models, j.selection));
    struct Case {
        const char* what;
        std::function<void(ExportSettings&, ExportSelection&)> change;
        ExportField field;
        std::string start;  // of the message
    };
    // Each case spoils one thing in otherwise valid input, so the reported field can come from
    // that change alone. In the first case the path is given without a final slash but the message
    // shows one, because the check completes the path before it looks for the folder.
    const Case cases[] = {
        {"missing folder", [&](ExportSettings& s, ExportSelection&) { s.exportPath = (out / "nowhere").string(); },
         ExportField::ExportPath, "The export folder does not exist:\n" + (out / "nowhere").string() + "/"},
        {"log without folder", [](ExportSettings& s, ExportSelection&) { s.logName = "export.log"; }, ExportField::LogName,
         "The log file needs a folder and a file name"},
        {"log in a missing folder",
         [&](ExportSettings& s, ExportSelection&) { s.logName = (out / "no" / "x.log").string(); }, ExportField::LogName,
         "The folder of the log file does not exist"},
        {"no model", [](ExportSettings&, ExportSelection& sel) { sel.models = {false, false}; }, ExportField::Models,
         "Choose at least one model."},
        {"no step", [](ExportSettings&, ExportSelection& sel) { sel.steps = parseStepRange(";;;--5-;x", 5); },
         ExportField::Range, "The range selects none of the 5 steps"},
        {"steps beyond the total", [](ExportSettings&, ExportSelection& sel) { sel.steps = parseStepRange("6-9", 5); },
         ExportField::Range, "The range selects none"},
        {"no program",
         [](ExportSettings& s, ExportSelection&) { s.post[0] = {true, false, "", ""}; }, ExportField::PostPath,
         "Post processor 1: no program given."},
        {"not a program",
         [&](ExportSettings& s, ExportSelection&) { s.post[0] = {true, false, settings.logName, ""}; },
         ExportField::PostPath, "Post processor 1: there is no program"},
    };
    // The case "not a program" points at this file: it exists but is empty and not executable, so
    // existence alone must not satisfy the check.
    writeFile(settings.logName, "");
    for (const Case& c : cases) {
        // Fresh copies keep one case from leaking into the next, which matters because checkExport
        // itself may change the settings it is given.
        ExportSettings s = settings;
        ExportSelection sel = j.selection;
        c.change(s, sel);
        const auto p = checkExport(s, j.models, sel);
        // ASSERT, because the following lines dereference the result, which is empty when nothing
        // is wrong.
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->field, c.field) << c.what;
        EXPECT_EQ(p->message.rfind(c.start, 0), 0u) << c.what << ": " << p->message;
    }
    ExportSettings s = settings;
    s.exportPath = out.path().string();
    s.post[0] = {true, false, "sh", "-c true"};  // found in PATH
    EXPECT_FALSE(checkExport(s, j.models, j.selection));
    // The check adds the missing slash to the caller's settings, so a path typed without one is
    // ready for file names to be appended.
    EXPECT_EQ(s.exportPath, out.path().string() + "/");
}

TEST_F(ExportSessionTest, ALogThatCannotBeCreatedIsTold) {
    load(brick(0, 0, 0));
    // The session is started without checkExport, which would have rejected this folder. It must
    // cope by itself: the step file is written and the missing log is named in the message.
    settings.logName = (out / "gone" / "x.log").string();
    const ExportSummary s = run(job({true}));
    EXPECT_EQ(s.filesWritten, 1);
    EXPECT_TRUE(s.logMissing);
    EXPECT_NE(s.message().find("The log file could not be created:\n" + settings.logName), std::string::npos);
}

}  // namespace
}  // namespace talvo::test
