// talvo-cli on packed files, which carry their parts inline as sections of their own: part
// lists of real parts only, the same lists as the unpacked twin, and exports of models alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "cli_helpers.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

std::string q(const fs::path& p) { return shellQuote(p.string()); }

// The twin of a packed file whose part sections are the ones named ".dat": those written as
// files of a library of their own (primitives into p/, the others into parts/, a folder before
// the name dropped), the model sections kept as they were in a file of the same name (a main
// model before the first FILE line is named after it).
struct UnpackedTwin {
    TempDir dir;
    fs::path library = dir / "lib", file, packed;

    explicit UnpackedTwin(const fs::path& source)
        : file(dir / "twin" / source.filename()), packed(dir / source.filename()) {
        fs::create_directories(file.parent_path());
        fs::create_directories(library / "p");
        fs::create_directories(library / "parts");
        fs::copy_file(sharedLibrary() / "LDConfig.ldr", library / "LDConfig.ldr");
        fs::copy_file(source, packed);
        std::string models, section, name;
        std::istringstream in(readFile(source));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("0 FILE ", 0) == 0) {
                put(name, section, models);
                name = line.substr(7);
                while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
                section.clear();
            }
            section += line + "\n";
        }
        put(name, section, models);
        writeFile(file, models);
        if (!fs::exists(library / "p" / "stud.dat"))  // what makes a folder a library
            fs::copy_file(sharedLibrary() / "p" / "stud.dat", library / "p" / "stud.dat");
    }

    void put(const std::string& name, const std::string& text, std::string& models) const {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".dat") {
            models += text;
            return;
        }
        std::string inLibrary = name;
        for (const char* folder : {"parts/", "p/"})
            if (inLibrary.rfind(folder, 0) == 0) inLibrary.erase(0, std::string(folder).size());
        const bool primitive = text.find("Primitive") != std::string::npos;
        const fs::path path = library / (primitive ? "p" : "parts") / inLibrary;
        fs::create_directories(path.parent_path());
        writeFile(path, text.substr(text.find('\n') + 1));  // without its FILE line
    }
};

struct PackedCase {
    const char* file;
    size_t pieces;  // every part of the main model, its sub-models taken apart
};

// The shared packed files list real parts only, and what their unpacked twins list.
TEST(PackedPartListTest, PackedFilesListWhatTheirTwinsList) {
    TALVO_REQUIRE_SHARED();
    const PackedCase cases[] = {{"fll_full.mpd", 197}, {"6965-1-TIEInterceptor-packed.mpd", 32}};
    std::set<std::string> primitives;
    for (const auto& e : fs::recursive_directory_iterator(sharedLibrary() / "p"))
        if (e.is_regular_file()) primitives.insert(e.path().stem().string());
    for (const PackedCase& c : cases) {
        UnpackedTwin twin(sharedModels() / c.file);
        const std::string lib = "--library " + q(twin.library);
        for (const char* format : {"csv", "text", "json"}) {
            const CliResult packed = runCli(twin.dir, "partlist --format " + std::string(format) + " " + lib + " " + q(twin.packed));
            const CliResult unpacked = runCli(twin.dir, "partlist --format " + std::string(format) + " " + lib + " " + q(twin.file));
            ASSERT_EQ(packed.status, 0) << c.file << ": " << packed.err;
            ASSERT_EQ(unpacked.status, 0) << c.file << ": " << unpacked.err;
            EXPECT_EQ(packed.out, unpacked.out) << c.file << " as " << format;
        }
        const CliResult csv = runCli(twin.dir, "partlist --format csv --library " + q(sharedLibrary()) + " " +
                                                   q(sharedModels() / c.file));
        ASSERT_EQ(csv.status, 0) << csv.err;
        const std::vector<std::string> rows = outputLines(csv.out);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), "Part,Color,Quantity,Color Name");
        size_t pieces = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            std::istringstream fields(rows[i]);
            std::string part, colour, count;
            std::getline(fields, part, ',');
            std::getline(fields, colour, ',');
            std::getline(fields, count, ',');
            EXPECT_EQ(primitives.count(part), 0u) << c.file << ": a primitive listed: " << rows[i];
            EXPECT_EQ(part.find('/'), std::string::npos) << rows[i];
            EXPECT_NE(colour, "16") << rows[i];
            pieces += std::stoul(count);
        }
        EXPECT_EQ(pieces, c.pieces) << c.file;
    }
}

// Counted by hand from the file: the cockpit once, the wing section twice.
TEST(PackedPartListTest, TheTieInterceptorsParts) {
    TALVO_REQUIRE_SHARED();
    TempDir dir;
    const CliResult csv = runCli(dir, "partlist --format csv --library " + q(sharedLibrary()) + " " +
                                          q(sharedModels() / "6965-1-TIEInterceptor-packed.mpd"));
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> rows = outputLines(csv.out);
    const std::set<std::string> listed(rows.begin() + 1, rows.end());
    const std::set<std::string> expected = {
        "4733,0,1,Black",  "3070bps3,379,1,Sand_Blue", "4740,379,1,Sand_Blue", "4740,47,1,Trans_Clear",
        "4623,0,2,Black",  "4871,0,2,Black",           "4589,0,4,Black",       "2555,0,8,Black",
        "3069b,0,4,Black", "30374,72,4,Dark_Bluish_Grey", "41769,0,2,Black",   "41770,0,2,Black",
    };
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(rows.size(), expected.size() + 1);
}

// Exports write the steps of the models alone; a part section is no model to choose.
TEST(PackedPartListTest, ExportsLeavePartSectionsOut) {
    TempDir dir;
    writeFile(dir / "packed.mpd",
              "0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n1 1 0 -24 0 1 0 0 0 1 0 0 0 1 knob.dat\n"
              "0 FILE knob.dat\n0 Knob\n0 !LDRAW_ORG Unofficial_Part\n3 16 0 0 0 10 0 0 0 0 10\n");
    fs::create_directories(dir / "out");
    const std::string lib = "--library " + shellQuote(TALVO_STARTER_LIBRARY);
    CliResult r = runCli(dir, "export " + lib + " " + q(dir / "packed.mpd") + " --dir " + q(dir / "out"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(dir / "out")) written.insert(e.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"packed_00001.dat", "packed_00002.dat"}));
    r = runCli(dir, "export " + lib + " " + q(dir / "packed.mpd") + " --dir " + q(dir / "out") + " --models knob.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("knob.dat is a part, not a model to export"), std::string::npos) << r.err;
}

// A model name that matches no section is answered with the file's models: its part sections
// are no models to offer, however many the file carries.
TEST(PackedPartListTest, AnUnknownModelIsAnsweredWithTheModelsAlone) {
    TempDir dir;
    writeFile(dir / "packed.mpd",
              "0 FILE main.ldr\n1 1 0 0 0 1 0 0 0 1 0 0 0 1 wing.ldr\n1 1 0 -24 0 1 0 0 0 1 0 0 0 1 knob.dat\n"
              "0 FILE wing.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
              "0 FILE knob.dat\n0 Knob\n0 !LDRAW_ORG Unofficial_Part\n3 16 0 0 0 10 0 0 0 0 10\n");
    const std::string lib = " --library " + shellQuote(TALVO_STARTER_LIBRARY) + " ";
    const std::string file = q(dir / "packed.mpd");
    for (const std::string& command : {"mesh" + lib + file + " -o " + q(dir / "x.glb") + " --model nothing",
                                       "report pieces" + lib + file + " --model nothing"}) {
        const CliResult r = runCli(dir, command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("no model named 'nothing' (the file holds: main.ldr, wing.ldr)"), std::string::npos)
            << command << ": " << r.err;
    }
    const CliResult part = runCli(dir, "mesh" + lib + file + " -o " + q(dir / "knob.glb") + " --model knob.dat");
    EXPECT_EQ(part.status, 0) << part.err;  // a part section is still reached by its name
}

}  // namespace
}  // namespace talvo::test
