// talvo-cli partlist, pictures, export and report on small models of the starter library, and
// on the shared X-wing and FLL models where they are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "cli_helpers.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// Runs the output commands on one small model and compares exit status, standard output, standard
// error and written files with expected text. CliOutputTest writes kCastle to a temporary folder
// for each test, and its cli() adds the starter library to the command. Two tests build the shell
// command themselves, because they need a limit, a background process or a signal around the
// program. The shared tests at the end use no fixture and check real models by comparing one
// command's figures with another's or with the file's own text.
std::string starter() { return "--library " + shellQuote(TALVO_STARTER_LIBRARY); }
std::string q(const fs::path& p) { return shellQuote(p.string()); }

// A main model of three steps (two red bricks, a blue brick, then the sub-model in yellow) and
// a sub-model of two plates in colour 16 and one unknown part.
const char* const kCastle =
    "0 FILE castle.ldr\n0 Castle\n0 WRITE built in three steps\n"
    "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 4 0 0 40 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n"
    "1 1 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n1 14 0 -48 0 1 0 0 0 1 0 0 0 1 tower.ldr\n"
    "0 FILE tower.ldr\n0 Tower\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n1 16 0 -8 0 1 0 0 0 1 0 0 0 1 3024.dat\n"
    "1 2 0 -16 0 1 0 0 0 1 0 0 0 1 nowhere.dat\n";

// Each test gets a fresh folder and its own castle.mpd, so files written by one test cannot affect
// the next.
class CliOutputTest : public ::testing::Test {
protected:
    CliOutputTest() { writeFile(model, kCastle); }
    // The library option goes last, so args must not end in an option that still waits for its
    // value.
    CliResult cli(const std::string& args) { return runCli(dir, args + " " + starter()); }
    TempDir dir;
    // Members are initialised in the order of their declaration, so dir has to stay above model,
    // whose path is built from it.
    fs::path model = dir / "castle.mpd";
};

TEST_F(CliOutputTest, PartListAsTextCsvAndJson) {
    const std::string rule(79, '-');
    const std::string head = " Step Numb. Color            Part                 Description\n" + rule + "\n";
    CliResult r = cli("partlist " + q(model));
    ASSERT_EQ(r.status, 0) << r.err;
    // The text list goes model by model and step by step: tower.ldr counts as one yellow piece of
    // the castle, and its own plates keep colour 16 as Main-Color. The unknown part is still
    // listed and the status stays 0.
    EXPECT_EQ(r.out, "Parts of sub-model: Castle (castle.ldr)\n" + head +
                         "    1     2 Red              3001.dat             Brick  2 x  4\n"
                         "    2     1 Blue             3001.dat             Brick  2 x  4\n"
                         "    3     1 Yellow           tower.ldr            Tower\n"
                         "\nParts of sub-model: Tower (tower.ldr)\n" + head +
                         "    1     2 Main-Color       3024.dat             Plate  1 x  1\n"
                         "    1     1 Green            nowhere.dat          Unknown part\n");
    EXPECT_NE(r.err.find("nowhere.dat"), std::string::npos) << "the missing file is told";

    r = cli("partlist " + q(model) + " --format csv -o " + q(dir / "parts.csv"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The CSV takes sub-models apart and joins the steps. The tower is placed in colour 14, so its
    // two plates of colour 16 become 3024,14,2, while the unknown part keeps its own colour 2. The
    // quantities add up to 1 + 2 + 2 + 1 = 6.
    EXPECT_EQ(readFile(dir / "parts.csv"), "Part,Color,Quantity,Color Name\n3001,1,1,Blue\n3001,4,2,Red\n3024,14,2,Yellow\nnowhere,2,1,Green\n");

    r = cli("partlist " + q(model) + " --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "{\"model\": \"castle.ldr\", \"step\": 1, \"part\": \"3001.dat\", \"color\": 4, \"color_name\": "
                     "\"Red\", \"count\": 2, \"description\": \"Brick  2 x  4\"}");
    // One line for each row of the text list: three of the castle and two of the tower. JSON keeps
    // the models and steps apart, unlike the CSV.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);

    r = cli("partlist " + q(model) + " --format xml");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--format takes text, csv or json"), std::string::npos) << r.err;
}

TEST_F(CliOutputTest, PicturesListTheFilesTheyWrite) {
    CliResult r = cli("pictures " + q(model) + " --size 160x120 -o " + q(dir / "pics.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    // APVT 1: the main model's three steps and its whole, then the sub-model's one step and its whole.
    std::string expected;
    // Numbering runs on across the models: 3 steps + 1 whole + 1 step + 1 whole gives pics1.png to
    // pics6.png.
    for (int k = 1; k <= 6; ++k) expected += (dir / ("pics" + std::to_string(k) + ".png")).string() + "\n";
    EXPECT_EQ(r.out, expected);
    // A PNG file opens with one non-text byte and then the letters PNG, so the comparison starts
    // at offset 1. A BMP file has BM at offset 0.
    EXPECT_EQ(readFile(dir / "pics6.png").substr(1, 3), "PNG");
    // A single snapshot keeps the given name without a number.
    r = cli("pictures " + q(model) + " --snapshot --active-only -o " + q(dir / "whole.bmp"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "whole.bmp").string() + "\n");
    EXPECT_EQ(readFile(dir / "whole.bmp").substr(0, 2), "BM");
    // With --apvt 0 the picture of the whole is gone and --active-only drops the tower, which
    // leaves the castle's three steps.
    r = cli("pictures " + q(model) + " --apvt 0 --active-only -o " + q(dir / "s.bmp"));
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    EXPECT_EQ(cli("pictures " + q(model) + " -o " + q(dir / "x.gif")).status, 2);
}

TEST_F(CliOutputTest, TheReports) {
    CliResult r = cli("report pieces " + q(model));
    ASSERT_EQ(r.status, 0) << r.err;
    // The total counts the sub-model as one piece: 1 blue + 1 yellow + 2 red = 4. Expanded, the
    // tower gives its three parts instead, so 3 + 3 = 6.
    EXPECT_EQ(r.out, "Num\tColor\tPart-Nr\tDescription\n1\tBlue\t3001.dat\tBrick  2 x  4\n1\tYellow\ttower.ldr\tTower\n"
                     "2\tRed\t3001.dat\tBrick  2 x  4\nTotal number of pieces: 4\nParts with sub-models expanded: 6\n");
    r = cli("report pieces " + q(model) + " --per-step --json");
    // Only the beginning is compared: the total is the same 4, and the rows now start with step 1
    // and its two red bricks.
    EXPECT_EQ(r.out.rfind("{\"model\": \"castle.ldr\", \"total\": 4, \"rows\": [{\"step\": 1, \"count\": 2, \"color\": 4, "
                          "\"color_name\": \"Red\", \"part\": \"3001.dat\"",
                          0),
              0u)
        << r.out;
    r = cli("report dimensions " + q(model) + " --model tower.ldr");
    ASSERT_EQ(r.status, 0) << r.err;
    // Just the heading row is fixed here; the measured values are not compared.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Units\tWidth\tDepth\tHeight");
    r = cli("report comments " + q(model));
    // By default the report holds the WRITE text without its keyword. With --old-style and
    // --parts, as asked next, the plain comment line Castle comes first and further entries
    // follow.
    EXPECT_EQ(r.out, "built in three steps\n");
    r = cli("report comments " + q(model) + " --old-style --parts --json");
    EXPECT_EQ(r.out.rfind("{\"model\": \"castle.ldr\", \"comments\": [\"Castle\", \"built in three steps\", ", 0), 0u)
        << r.out;
    EXPECT_EQ(cli("report sizes " + q(model)).status, 2);
}

TEST_F(CliOutputTest, ExportHandsEachFileToThePostProcessorsAsOneArgument) {
    // A model named with blanks, quotes and ';' in a folder with a blank.
    const fs::path awkward = dir / "a b;rm -rf ~'q\".mpd";
    fs::copy_file(model, awkward);
    const fs::path out = dir / "out dir";
    fs::create_directories(out);
    const fs::path args = dir / "args.sh";
    // The script prints each argument on a line of its own in brackets, so a path that was split
    // would show up as several bracketed lines.
    writeFile(args, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    fs::permissions(args, fs::perms::owner_all);
    // Steps are numbered through all models: the castle has 1 to 3, so 4 is the tower's first.
    // Each --params belongs to the --post before it. In the log %0 appears as the full path of the
    // file, %1 as its folder with a closing slash and %2 as its name without folder and ending.
    const CliResult r = cli("export " + q(awkward) + " --dir " + q(out) + " --range '2;4' --log " + q(dir / "x.log") +
                            " --post " + q(args) + " --params '%0 %2' --post " + q(args) +
                            " --params '[%1]' --shell");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string base = out.string() + "/a b;rm -rf ~'q\"";
    // Two files times two post processors make the 4 runs.
    EXPECT_EQ(r.out, "Export session completed!\n2 files written to " + out.string() +
                         "/\nPost processors: 4 runs, 0 failed or returned non-zero\n");
    EXPECT_TRUE(fs::exists(base + "_00002.dat"));
    EXPECT_TRUE(fs::exists(base + "_00004.dat"));
    const std::string log = readFile(dir / "x.log");
    EXPECT_NE(log.find("Processing on sub-model 2 'tower.ldr' ...\n  Exporting data of step 4 (sub-model step 1) ...\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[" + base + "_00004.dat]\n[a b;rm -rf ~'q\"_00004]\nProcessor returned: 0\n"), std::string::npos)
        << log;
    // The outer brackets come from the script and the inner ones from the parameter '[%1]', so the
    // folder with a blank in its name arrived as one argument.
    EXPECT_NE(log.find("Output:\n[[" + out.string() + "/]]\nProcessor returned: 0\n"), std::string::npos) << log;
    // The file of step 2 holds steps 1 and 2, library parts as type 1 lines.
    EXPECT_EQ(readFile(base + "_00002.dat"),
              "0 Castle\n0 WRITE built in three steps\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
              "1 4 0 0 40 1 0 0 0 1 0 0 0 1 3001.dat\n1 1 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
}

TEST_F(CliOutputTest, ExportRefusesWhatCannotWork) {
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const fs::path hang = dir / "hang.sh", fail = dir / "fail.sh";
    // The sleep is far longer than the one second of --timeout, so this case ends quickly only if
    // the program stops the script itself.
    writeFile(hang, "#!/bin/sh\nsleep 60\n");
    writeFile(fail, "#!/bin/sh\nexit 7\n");
    fs::permissions(hang, fs::perms::owner_all);
    fs::permissions(fail, fs::perms::owner_all);
    struct Case {
        std::string args;
        int status;
        std::string message;  // in standard error, or in standard output for a session that ran
    };
    // Status 2 stands for a faulty command line, such as --params without a --post or no folder.
    // Status 1 covers a request that cannot be carried out and also a session that ran but had a
    // failed post processor. A range that is all noise and one beyond the 4 steps get the same
    // answer.
    const Case cases[] = {
        {"--dir " + q(dir / "nowhere"), 1, "The export folder does not exist"},
        {"--dir " + q(out) + " --range ';;;--5-;x'", 1, "The range selects none of the 4 steps"},
        {"--dir " + q(out) + " --range 9-12", 1, "The range selects none of the 4 steps"},
        {"--dir " + q(out) + " --models nothing.ldr", 1, "no model named 'nothing.ldr'"},
        {"--dir " + q(out) + " --log " + q(dir / "no" / "x.log"), 1, "The folder of the log file does not exist"},
        {"--dir " + q(out) + " --post " + q(dir / "missing.sh"), 1, "Post processor 1: there is no program"},
        {"--dir " + q(out) + " --params x", 2, "--params belongs to a --post before it"},
        {"--dir " + q(out) + " --range 1 --post " + q(fail), 1, "1 failed or returned non-zero"},
        {"--dir " + q(out) + " --range 1 --timeout 1 --post " + q(hang), 1, "1 failed or returned non-zero"},
        {"--range 1", 2, "no export folder given"},
    };
    for (const Case& c : cases) {
        const CliResult r = cli("export " + q(model) + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // Both streams are searched together, since refusals go to standard error while the count
        // of failed runs belongs to the session's summary on standard output.
        EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << c.args << "\n" << r.err << r.out;
    }
}

// Files that cannot be written are named on standard error with the system's reason: a name
// taken by a folder or a pipe, a folder that does not exist, the file size limit.
TEST_F(CliOutputTest, WriteFailuresSayWhyOnStandardError) {
    const fs::path out = dir / "out", taken = dir / "taken.png";
    // A folder takes the name that the export needs for step 1. The log file case below therefore
    // exports step 2, whose name is free.
    fs::create_directories(out / "castle_00001.dat");
    fs::create_directories(taken);
    const fs::path gone = dir / "no" / "x";
    struct Case {
        std::string limit;  // a shell prefix: the file size limit in blocks of 512 bytes
        std::string args;
        std::string message;
    };
    // A limit of 2 blocks is 1024 bytes, which the bitmap exceeds. The system then sends SIGXFSZ,
    // which ends a process by default, so getting status 1 and the reason File too large requires
    // the program to outlive that signal.
    const Case cases[] = {
        {"", "export " + q(model) + " --dir " + q(out), (out / "castle_00001.dat").string() + ": Failed"},
        {"", "export " + q(model) + " --dir " + q(out), "Failed to create the file: is a folder, not a file"},
        {"", "export " + q(model) + " --range 2 --dir " + q(out) + " --log /dev/null",
         "/dev/null: The log file could not be created: is not a regular file"},
        {"", "render " + q(model) + " -o " + q(taken), "the picture could not be written: is a folder, not a file"},
        {"ulimit -f 2; ", "render " + q(model) + " -o " + q(dir / "big.bmp"),
         "big.bmp: the picture could not be written: cannot be written: File too large"},
        {"", "thumbnail 3001.dat -o " + q(gone.string() + ".png"),
         "x.png: the picture could not be written: cannot be written: No such file or directory"},
        {"", "pictures " + q(model) + " -o " + q(gone.string() + ".bmp"),
         "the picture could not be written: cannot be written: No such file or directory"},
        {"", "partlist " + q(model) + " -o " + q(taken), "the part list could not be written: is a folder, not a file"},
    };
    for (const Case& c : cases) {
        CliResult r;
        const std::string errFile = (dir / "stderr.txt").string();
        // The command is put together here because the limit has to come before the program in the
        // same shell. Standard error goes to a file so that it can be read apart from standard
        // output.
        r.status = runCommand(c.limit + "XDG_CONFIG_HOME=" + q(dir / "config") + " " + shellQuote(cliPath().string()) + " " +
                                  c.args + " " + starter() + " 2>" + shellQuote(errFile),
                              &r.out);
        r.err = readFile(errFile);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
}

// A session ended by SIGINT, SIGTERM or SIGHUP stops its post processor, ends as cancelled and
// removes its private folder of buffer files.
TEST_F(CliOutputTest, ExportEndedBySignalsLeavesNoBufferFolder) {
    const fs::path out = dir / "out", tmp = dir / "tmp", started = dir / "started";
    fs::create_directories(out);
    fs::create_directories(tmp);
    const fs::path slow = dir / "slow.sh";
    // The marker file tells the waiting shell that the post processor is running. With exec the
    // sleep replaces the script's shell, so no child of the script is left over when that process
    // is stopped.
    writeFile(slow, "#!/bin/sh\ntouch " + q(started) + "\nexec sleep 30\n");
    fs::permissions(slow, fs::perms::owner_all);
    for (const char* signal : {"INT", "TERM", "HUP"}) {
        // A marker left from the previous round would end the wait at once, and the signal could
        // arrive before the post processor has started.
        fs::remove(started);
        std::string status;
        // The shell starts the export in the background, waits for the marker for up to 400 turns
        // of 0.05 s, about 20 s, then sends the signal and prints the exit status. The export's
        // own output is thrown away, so status holds that number alone. TMPDIR points to an empty
        // folder, where leftovers are easy to see.
        runCommand("TMPDIR=" + q(tmp) + " XDG_CONFIG_HOME=" + q(dir / "config") + " " + shellQuote(cliPath().string()) +
                       " export " + q(model) + " --dir " + q(out) + " --range 1 --post " + q(slow) + " " + starter() +
                       " >/dev/null 2>&1 & pid=$!; n=0; while [ ! -e " + q(started) +
                       " ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done; kill -" + signal +
                       " $pid; wait $pid; echo $?",
                   &status);
        // The same 130 is expected for all three signals, so it has to be the program's own exit
        // status: a shell reports a process killed by TERM as 143 and by HUP as 129.
        EXPECT_EQ(status, "130\n") << signal;
        EXPECT_TRUE(fs::is_empty(tmp)) << signal << ": the buffer folder is left behind";
    }
}

std::string sharedLibraryOption() { return "--library " + shellQuote(sharedLibrary().string()); }

// The X-wing's part list counts every reference the file holds, and its CSV has one line per
// part and colour.
TEST(CliOutputSharedTest, XwingPartList) {
    TALVO_REQUIRE_SHARED();
    TempDir dir;
    const std::string lib = sharedLibraryOption();
    const fs::path xwing = sharedModels() / "7140-1-X-wingFighter.mpd";
    // The info report gives a PART count in several places, and the loop adds them up. The offset
    // 8 skips the key with its quotes, colon and blank.
    CliResult info = runCli(dir, "info --json " + lib + " " + q(xwing));
    ASSERT_EQ(info.status, 0) << info.err;
    long references = 0;
    for (size_t at = info.out.find("\"PART\": "); at != std::string::npos; at = info.out.find("\"PART\": ", at + 1))
        references += std::stol(info.out.substr(at + 8));
    const std::string text = readFile(xwing);
    // Ghosted type 1 lines are among the references that info counts but not in the part list, so
    // they are taken off before the totals are compared.
    long ghosts = 0;
    for (size_t at = text.find("0 GHOST 1 "); at != std::string::npos; at = text.find("0 GHOST 1 ", at + 1)) ++ghosts;
    CliResult list = runCli(dir, "partlist --format json " + lib + " " + q(xwing));
    ASSERT_EQ(list.status, 0) << list.err;
    long total = 0;
    for (size_t at = list.out.find("\"count\": "); at != std::string::npos; at = list.out.find("\"count\": ", at + 1))
        total += std::stol(list.out.substr(at + 9));
    // Without a lower bound, two commands that both found nothing would agree at 0.
    EXPECT_GT(total, 100);
    EXPECT_EQ(total, references - ghosts);
    CliResult csv = runCli(dir, "partlist --format csv " + lib + " " + q(xwing));
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::istringstream rows(csv.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "Part,Color,Quantity,Color Name");
    std::set<std::string> seen;
    while (std::getline(rows, row)) {
        // The key ends before the second comma: 3001,4,2,Red gives 3001,4. A second row with the
        // same key makes insert() report false.
        const std::string key = row.substr(0, row.find(',', row.find(',') + 1));  // part and colour
        EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    }
    EXPECT_GT(seen.size(), 20u);
}

// Every file an export of the FLL model writes reads back without an unreadable line.
TEST(CliOutputSharedTest, FllExportReadsBack) {
    TALVO_REQUIRE_SHARED();
    TempDir dir;
    const std::string lib = sharedLibraryOption();
    const fs::path out = dir / "fll";
    fs::create_directories(out);
    const CliResult ex = runCli(dir, "export " + lib + " " + q(sharedModels() / "fll_full.mpd") + " --dir " + q(out));
    ASSERT_EQ(ex.status, 0) << ex.err << ex.out;
    int files = 0;
    std::string paths;
    for (const auto& e : fs::directory_iterator(out)) {
        ++files;
        // Each path brings its own leading blank, so the list can follow the library option
        // directly.
        paths += " " + q(e.path());
    }
    const CliResult back = runCli(dir, "info " + lib + paths);
    EXPECT_EQ(back.status, 0) << back.err;
    int readable = 0;
    // One such line is expected for each file, so a file with an unreadable line leaves the count
    // short of the number of files.
    for (size_t at = back.out.find("\nunreadable: none\n"); at != std::string::npos;
         at = back.out.find("\nunreadable: none\n", at + 1))
        ++readable;
    EXPECT_EQ(readable, files) << back.out;
    // Guards the comparison above, which an empty folder would pass as 0 equal to 0.
    EXPECT_GT(files, 1);
    EXPECT_NE(ex.out.find(std::to_string(files) + " files written"), std::string::npos) << ex.out;
}

}  // namespace
}  // namespace talvo::test
