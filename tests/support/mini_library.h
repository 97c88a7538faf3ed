// A small part library with mixed-case names, made in a folder of a test.
#pragma once

#include <filesystem>
#include <string>

#include "test_support.h"

namespace talvo::test {

// base/P/Stud.DAT, base/P/48/4-4Cyli.dat, base/parts/3001.dat, base/parts/S/3001s01.DAT,
// base/Models/Car.dat, base/bfc/Parts/3001.dat, plus files that exist in two library folders
// (both.dat in P and Parts, late.dat in Parts and Models) to show the search order.
inline void makeMiniLibrary(const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    for (const char* d : {"P/48", "parts/S", "Models", "bfc/Parts"}) fs::create_directories(base / d);
    writeFile(base / "P" / "Stud.DAT", "0 Stud\n");
    writeFile(base / "P" / "48" / "4-4Cyli.dat", "0 Cylinder 1.0\n");
    writeFile(base / "P" / "both.dat", "0 from p\n");
    writeFile(base / "parts" / "3001.dat", "0 Brick  2 x  4\n");
    writeFile(base / "parts" / "S" / "3001s01.DAT", "0 ~Brick 2 x 4 without Front Face\n");
    writeFile(base / "parts" / "both.dat", "0 from parts\n");
    writeFile(base / "parts" / "late.dat", "0 from parts\n");
    writeFile(base / "Models" / "Car.dat", "0 Car\n");
    writeFile(base / "Models" / "late.dat", "0 from models\n");
    writeFile(base / "bfc" / "Parts" / "3001.dat", "0 Brick 2 x 4 (certified)\n");
}

}  // namespace talvo::test
