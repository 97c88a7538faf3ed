// Studs and receptors found from the parts' own geometry: the small stud library of the fixtures
// (a 2 x 4 brick with its studs in a sub-file, a plate, a round brick, a tile, a slope, a
// baseplate) and every part of the shared library.
#include <gtest/gtest.h>

#include <filesystem>

#include "geometry/connections.h"
#include "geometry/element_list.h"
#include "geometry/primitive_elements.h"
#include "ldraw/part_cache.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
// GoogleTest finds this overload through the namespace of its argument, so it has to sit in talvo
// beside Vec3 and outside the unnamed namespace. A failed comparison of points then prints
// coordinates.
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace talvo

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The name alone decides, and the table pins its edges. Letter case is ignored, and a "48\" or
// "8/" folder in front is accepted with either slash, while "s\" is not. The ending must be .dat,
// and a near miss such as studline.dat or stud20.dat gives None.
TEST(StudKind, TheStudAndTubePrimitivesByName) {
    struct Case {
        const char* name;
        StudKind kind;
    };
    const Case cases[] = {
        {"stud.dat", StudKind::Stud},      {"STUD2.DAT", StudKind::Stud},     {"48\\stud.dat", StudKind::Stud},
        {"8/stud2a.dat", StudKind::Stud},  {"stud-logo3.dat", StudKind::Stud}, {"stud2-logo.dat", StudKind::Stud},
        {"stud10.dat", StudKind::Stud},    {"studx.dat", StudKind::Stud},     {"stud4.dat", StudKind::Tube},
        {"Stud3.dat", StudKind::Tube},     {"stud4f2n.dat", StudKind::Tube},  {"stud12.dat", StudKind::Tube},
        {"stud23d.dat", StudKind::Tube},   {"studline.dat", StudKind::None},  {"stu2.dat", StudKind::None},
        {"stud20.dat", StudKind::None},    {"stud2s2e.dat", StudKind::None},  {"stud.ldr", StudKind::None},
        {"s\\stud.dat", StudKind::None},   {"3001.dat", StudKind::None},      {"", StudKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(studKindOf(c.name), c.kind) << c.name;
}

// GoogleTest builds a new fixture for each test, so definitions and connections kept by one test
// cannot reach the next.
class ConnectionsTest : public ::testing::Test {
protected:
    // The reference points at what the definition keeps, so it holds while lib lives and the list
    // is unchanged. A missing part throws because there is no object to refer to; GoogleTest
    // reports the exception as a failure of that test.
    const Connections& of(const char* name) {
        const ElementList* d = lib.cache.acquire(name);
        if (!d) throw std::runtime_error(std::string("no part ") + name);
        return connectionsOf(*d);
    }
    // Keeps the order of the points, so comparing the result with a list checks the order as well
    // as the places.
    static std::vector<Vec3> positions(const std::vector<ConnectionPoint>& points) {
        std::vector<Vec3> out;
        for (const ConnectionPoint& p : points) out.push_back(p.position);
        return out;
    }
    LibraryContext lib{fixturesDir() / "studlib"};
};

TEST_F(ConnectionsTest, ABrickHasItsStudsFromItsSubFileAndAReceptorUnderEach) {
    const Connections& c = of("3001.dat");
    // Y grows downwards, so the studs stand on the face at y 0 and point to -Y. The expected order
    // runs along x from -30 to 30 in steps of 20, first at z -10, then at z 10.
    const std::vector<Vec3> studs = {{-30, 0, -10}, {-10, 0, -10}, {10, 0, -10}, {30, 0, -10},
                                     {-30, 0, 10},  {-10, 0, 10},  {10, 0, 10},  {30, 0, 10}};
    EXPECT_EQ(positions(c.studs), studs);
    for (const ConnectionPoint& s : c.studs) EXPECT_EQ(s.up, Vec3(0, -1, 0));
    std::vector<Vec3> under;
    // A receptor shares x and z with its stud and lies at y 24, the bottom of the brick: the stud
    // at (-30, 0, -10) gives (-30, 24, -10).
    for (const Vec3& s : studs) under.push_back({s.x, 24, s.z});
    EXPECT_EQ(positions(c.receptors), under) << "in the order of the studs, on the bottom face";
    EXPECT_EQ(c.tubes.size(), 3u) << "the tubes are kept for parts that hold the brick";
    // Compares addresses, not contents: a second search that found equal points in a new object
    // would fail here.
    EXPECT_EQ(&of("3001.dat"), &c) << "found once and kept with the definition";
}

TEST_F(ConnectionsTest, PartsWithoutAStudOverEveryCellTakeTheirFootprintsGrid) {
    struct Case {
        const char* part;
        size_t studs;
        std::vector<Vec3> receptors;
    };
    const Case cases[] = {
        {"3070b.dat", 0, {{0, 8, 0}}},                                            // a tile
        {"3062b.dat", 1, {{0, 24, 0}}},                                           // a round brick, stud2.dat
        {"3039.dat", 2, {{-10, 24, -20}, {10, 24, -20}, {-10, 24, 0}, {10, 24, 0}}},  // a slope
        {"3020.dat", 8, {}},                                                      // the plate: 8 under its studs
    };
    for (const Case& c : cases) {
        const Connections& got = of(c.part);
        EXPECT_EQ(got.studs.size(), c.studs) << c.part;
        // An empty list in the table means that the receptors are not compared here, not that the
        // part has none; the plate's are looked at below the loop.
        if (!c.receptors.empty()) {
            EXPECT_EQ(positions(got.receptors), c.receptors) << c.part;
        }
    }
    EXPECT_EQ(of("3020.dat").receptors.front().position, Vec3(-30, 8, -10));
    EXPECT_EQ(of("3867.dat").studs.size(), 16u);
    EXPECT_EQ(of("3867.dat").receptors.size(), 16u);
}

TEST_F(ConnectionsTest, AChangedListFindsItsConnectionsAgain) {
    ElementList part;
    // Use this reference before the append only, since the list forgets its connections when it
    // changes.
    const Connections& empty = connectionsOf(part);
    EXPECT_TRUE(empty.studs.empty());
    EXPECT_TRUE(empty.receptors.empty()) << "nothing drawn, no footprint";
    auto line = std::make_unique<LineElement>();
    // The two ends span 20 by 20 units in x and z, which is one cell centred on 0, and reach down
    // to y 8. That gives the single receptor (0, 8, 0) expected below.
    line->points[0] = Vec3(-10, 0, -10);
    line->points[1] = Vec3(10, 8, 10);
    part.append(std::move(line));
    // Has to come before the next connectionsOf call, which finds the connections again.
    EXPECT_EQ(part.keptConnections(), nullptr) << "forgotten with the change";
    EXPECT_EQ(positions(connectionsOf(part).receptors), std::vector<Vec3>{Vec3(0, 8, 0)});
}

TEST(SharedLibraryConnections, EveryPartFindsItsConnectionsAndCommonBricksHaveTheirGrid) {
    TALVO_REQUIRE_SHARED();
    LibraryContext lib{sharedLibrary()};
    size_t parts = 0;
    for (const auto& entry : fs::directory_iterator(sharedLibrary() / "parts")) {
        if (entry.path().extension() != ".dat") continue;
        if (const ElementList* d = lib.cache.acquire(entry.path().filename().string())) {
            const Connections& c = connectionsOf(*d);
            // The direction must stay of unit length whatever matrices place the stud inside the
            // part.
            for (const ConnectionPoint& s : c.studs) EXPECT_NEAR(length(s.up), 1, 1e-6) << entry.path();
            ++parts;
        }
    }
    // Files that give no definition are passed over without a failure, so this count keeps the
    // loop from succeeding on an empty or unreadable folder.
    EXPECT_GT(parts, 1000u);
    struct Case {
        const char* part;
        size_t studs, receptors;
    };
    // Studs and receptors are counted apart because they can differ: the tile has 0 and 1, the
    // slope 2 and 4. The 1024 of 3811.dat is a grid of 32 by 32.
    const Case cases[] = {{"3001.dat", 8, 8}, {"3020.dat", 8, 8}, {"3062b.dat", 1, 1}, {"3070b.dat", 0, 1},
                          {"3039.dat", 2, 4}, {"3811.dat", 1024, 1024}, {"3005.dat", 1, 1}};
    for (const Case& c : cases) {
        const ElementList* d = lib.cache.acquire(c.part);
        ASSERT_NE(d, nullptr) << c.part;
        EXPECT_EQ(connectionsOf(*d).studs.size(), c.studs) << c.part;
        EXPECT_EQ(connectionsOf(*d).receptors.size(), c.receptors) << c.part;
    }
}

}  // namespace
}  // namespace talvo::test
