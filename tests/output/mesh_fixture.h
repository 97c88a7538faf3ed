// A small certified library for the 3D export tests: a box primitive wound every way the BFC
// statements allow, parts that place it plainly, mirrored, inverted and clockwise, and a model
// that places those parts side by side, 100 units apart on x, each centred on its position.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace talvo::test {

// The six faces of the box from -1 to 1, each counter-clockwise seen from outside.
inline std::string boxFaces(bool inward) {
    static const char* kFaces[] = {
        "1 1 1 1 1 -1 -1 1 -1 -1 1 1",     "-1 -1 1 -1 -1 -1 1 -1 -1 1 -1 1", "1 1 1 1 -1 1 1 -1 -1 1 1 -1",
        "-1 1 -1 -1 -1 -1 -1 -1 1 -1 1 1", "-1 1 1 -1 -1 1 1 -1 1 1 1 1",     "1 1 -1 1 -1 -1 -1 -1 -1 -1 1 -1"};
    std::string out;
    for (const char* face : kFaces) {
        std::string corners = face;
        if (inward) {
            // The same four corners in the other order.
            std::vector<std::string> words;
            for (size_t start = 0; start < corners.size();) {
                const size_t end = std::min(corners.find(' ', start), corners.size());
                words.push_back(corners.substr(start, end - start));
                start = end + 1;
            }
            corners.clear();
            for (int k = 3; k >= 0; --k) corners += words[3 * k] + " " + words[3 * k + 1] + " " + words[3 * k + 2] + (k ? " " : "");
        }
        out += "4 16 " + corners + "\n";
    }
    return out;
}

// The part files, by name: a certified part placing the box (or the box itself) as the name says.
inline void writeMeshLibrary(const std::filesystem::path& base) {
    std::filesystem::create_directories(base / "parts");
    std::filesystem::create_directories(base / "p");
    writeFile(base / "p" / "tbox.dat", "0 BFC CERTIFY CCW\n" + boxFaces(false));
    writeFile(base / "p" / "tboxin.dat", "0 BFC CERTIFY CCW\n" + boxFaces(true));
    writeFile(base / "p" / "tboxcw.dat", "0 BFC CERTIFY CW\n" + boxFaces(true));
    writeFile(base / "p" / "stud.dat", "0 BFC CERTIFY CCW\n3 16 0 0 0 1 0 0 0 0 1\n");
    const std::string scale = " 0 0 0 10 0 0 0 10 0 0 0 10 ";
    writeFile(base / "parts" / "plain.dat", "0 BFC CERTIFY CCW\n1 16" + scale + "tbox.dat\n2 24 0 0 0 1 1 1\n");
    writeFile(base / "parts" / "mirror.dat", "0 BFC CERTIFY CCW\n1 16 0 0 0 -10 0 0 0 10 0 0 0 10 tbox.dat\n");
    writeFile(base / "parts" / "invert.dat", "0 BFC CERTIFY CCW\n0 BFC INVERTNEXT\n1 16" + scale + "tboxin.dat\n");
    writeFile(base / "parts" / "clockwise.dat", "0 BFC CERTIFY CCW\n1 16" + scale + "tboxcw.dat\n");
    writeFile(base / "parts" / "inside.dat", "0 BFC CERTIFY CCW\n1 16" + scale + "tboxin.dat\n");
    writeFile(base / "parts" / "loose.dat", "1 16" + scale + "tbox.dat\n");
    writeFile(base / "parts" / "studded.dat",
              "0 BFC CERTIFY CCW\n1 16" + scale + "tbox.dat\n1 16 0 -10 0 1 0 0 0 1 0 0 0 1 stud.dat\n");
}

// "1 colour x 0 0 matrix part".
inline std::string placed(const char* part, int x, int colour, const char* matrix = "1 0 0 0 1 0 0 0 1") {
    return "1 " + std::to_string(colour) + " " + std::to_string(x) + " 0 0 " + matrix + " " + part + "\n";
}

// Every way of facing, the plain part also mirrored by the model and ghosted; an uncertified
// part last (x = 600).
inline std::string facingModel() {
    return placed("plain.dat", 0, 4) + placed("mirror.dat", 100, 1) + placed("invert.dat", 200, 2) +
           placed("clockwise.dat", 300, 14) + placed("plain.dat", 400, 4, "-1 0 0 0 1 0 0 0 1") +
           "0 BFC INVERTNEXT\n" + placed("inside.dat", 500, 4) + "0 GHOST " + placed("plain.dat", 700, 4) +
           placed("loose.dat", 600, 4);
}

}  // namespace talvo::test
