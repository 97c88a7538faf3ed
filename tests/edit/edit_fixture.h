// A document over the small editing library of the fixtures (a 2 x 4 brick 3001.dat with its
// box centre at (0, 12, 0) and a 1 x 1 plate 3024.dat), with scripted dialogs and a view that
// records every notification.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/document.h"
#include "geometry/part_element.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace talvo

namespace talvo::test {

class HintRecorder : public DocumentView {
public:
    void onUpdate(ViewHintSet hint) override { hints.push_back(hint); }
    bool saw(ViewHintSet hint) const {
        for (ViewHintSet h : hints)
            if (h == hint) return true;
        return false;
    }
    std::vector<ViewHintSet> hints;
};

// "1 colour x y z a..i file" with the identity matrix unless one is given.
inline std::string partLine(const std::string& file, double x, double y, double z, int colour = 4,
                            const std::string& matrix = "1 0 0 0 1 0 0 0 1") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g %g", x, y, z);
    return "1 " + std::to_string(colour) + " " + buf + " " + matrix + " " + file + "\n";
}
inline std::string brick(double x, double y, double z, int colour = 4, const std::string& matrix = "1 0 0 0 1 0 0 0 1") {
    return partLine("3001.dat", x, y, z, colour, matrix);
}

// The matrix of a quarter turn about the vertical axis.
inline constexpr const char* kTurnedY = "0 0 1 0 1 0 -1 0 0";

class EditTest : public ::testing::Test {
protected:
    EditTest() {
        lib.settings.editOnLoad = 1;
        doc.addView(&view);
    }
    ~EditTest() override { doc.removeView(&view); }

    // Reads the text as the document of the test, in Place mode with nothing selected.
    void load(const std::string& text) {
        ASSERT_TRUE(doc.readDocument(text, "model.ldr"));
        ASSERT_TRUE(doc.editMode());
        view.hints.clear();
    }
    ElementList& model() { return doc.activeModel(); }
    // The element at the position; throws (failing the test) when there is none.
    ModelElement& at(int position) {
        ModelElement* e = model().at(position);
        if (!e) throw std::out_of_range("no element at position " + std::to_string(position));
        return *e;
    }
    PartElement& part(int position) {
        ModelElement& e = at(position);
        if (e.type != TYPE_PART) throw std::logic_error("no part at position " + std::to_string(position));
        return static_cast<PartElement&>(e);
    }
    Vec3 positionOf(int position) { return at(position).position; }
    void select(std::initializer_list<int> positions) {
        doc.clearSelection();
        for (int p : positions) doc.addToSelection(p);
    }
    bool enabled(int id) { return doc.state(id).value_or(CommandState{}).enabled; }
    bool checked(int id) { return doc.state(id).value_or(CommandState{}).checked; }
    // Runs an enabled command; fails the test when it is disabled.
    void run(int id) {
        ASSERT_TRUE(enabled(id)) << "command " << id << " is disabled";
        doc.execute(id);
    }
    std::string written() {
        std::string out;
        EXPECT_TRUE(doc.models().writeFile(out));
        return out;
    }
    std::vector<int> types() {
        std::vector<int> t;
        for (const ElementPtr& e : model().elements()) t.push_back(e->type);
        return t;
    }

    LibraryContext lib{fixturesDir() / "editlib"};
    CVornCADDoc doc;
    HintRecorder view;
};

}  // namespace talvo::test
