/*
 * Checks the colour file's byte layout and how its reader treats files of the wrong size or
 * content. The first test encodes a table and a colour bar, inspects chosen bytes by offset and
 * decodes them again. The second writes variants to disk and reads each into a marked table and
 * bar, so a refused file can be seen to leave both alone.
 */
#include "app/color_file.h"

#include <cstring>
#include <gtest/gtest.h>

#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Builds the number from the highest byte down, so the result does not depend on the byte order of
// the machine. The unsigned cast keeps a byte such as 0xFE from being sign-extended into the
// higher bits. The caller must leave four bytes from at onwards.
uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

TEST(ColorFile, BytesAreLaidOutRecordByRecordThenTheColorBar) {
    ColorTable table;
    ColorRecord& custom = table[64];
    std::memset(custom.name, 0, sizeof custom.name);
    std::strcpy(custom.name, "MyBlue");
    custom.edge = 0x01020304;
    custom.primary = {0, 0, 255, 255};
    custom.secondary = {1, 2, 3, 0};
    ColorBarSlots bar = defaultColorBar();
    bar[0] = -2;
    bar[15] = 0x2FF0000;

    const std::string bytes = encodeColorFile(table, bar);
    ASSERT_EQ(bytes.size(), 14400u);
    // 256 records of 56 bytes make 14336, and 16 slots of 4 bytes add the last 64.
    ASSERT_EQ(kColorTableBytes, 14336u);

    // Record 1 "Blue", edge 9, primary 0 51 178 255.
    EXPECT_EQ(std::string(bytes.data() + 56), "Blue");
    EXPECT_EQ(bytes[56 + 40], '\0');
    EXPECT_EQ(le32(bytes, 56 + 44), 9u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[56 + 49]), 51);
    EXPECT_EQ(static_cast<unsigned char>(bytes[56 + 50]), 178);
    // Record 64 as set, little-endian edge.
    const size_t r64 = 64 * 56;
    EXPECT_EQ(std::string(bytes.data() + r64), "MyBlue");
    EXPECT_EQ(bytes.substr(r64 + 44, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(r64 + 48, 8), std::string("\x00\x00\xff\xff\x01\x02\x03\x00", 8));
    // The colour bar.
    EXPECT_EQ(le32(bytes, 14336), 0xFFFFFFFEu);
    EXPECT_EQ(le32(bytes, 14336 + 4), 1u);
    EXPECT_EQ(le32(bytes, 14336 + 60), 0x2FF0000u);

    ColorTable back;
    // Makes the target differ beforehand, so the comparison shows that decoding overwrites it.
    back[3].edge = 77;
    ColorBarSlots barBack{};
    ASSERT_TRUE(decodeColorFile(bytes, back, barBack));
    EXPECT_EQ(std::memcmp(back.records().data(), table.records().data(), kColorTableBytes), 0);
    EXPECT_EQ(barBack, bar);
}

TEST(ColorFile, ShortMissingHugeAndBinaryFiles) {
    TempDir dir;
    const ColorTable builtIn;
    const std::string good = encodeColorFile(builtIn, defaultColorBar());

    struct Case {
        const char* what;
        std::string content;
        bool readable;
    };
    std::string binary(14400, '\0');
    // Byte 40 becomes 40 * 131 + 7 = 5247, which is 127 after the mask, so the first name reaches
    // the reader without its terminator at index 40.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    const Case cases[] = {
        {"empty", "", false},
        {"table only", good.substr(0, 14336), false},
        {"one byte short", good.substr(0, 14399), false},
        {"exact", good, true},
        {"with a megabyte after it", good + std::string(1 << 20, 'x'), true},
        {"binary noise", binary, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "TALVO.cfg";
        test::writeFile(file, c.content);
        ColorTable table;
        table[0].edge = 99;  // marks whether the table was touched
        ColorBarSlots bar{};
        bar[0] = 42;
        EXPECT_EQ(readColorFile(file, table, bar), c.readable);
        if (!c.readable) {
            EXPECT_EQ(table[0].edge, 99u);
            EXPECT_EQ(bar[0], 42);
            continue;
        }
        for (int i = 0; i < kColorCount; ++i) ASSERT_EQ(table[i].name[40], '\0') << i;
        if (c.content[0] != 'B') continue;  // noise: only the terminated names matter
        EXPECT_STREQ(table[0].name, "Black");
        EXPECT_EQ(bar, defaultColorBar());
    }
    ColorTable table;
    ColorBarSlots bar{};
    EXPECT_FALSE(readColorFile(dir / "absent.cfg", table, bar));
    EXPECT_FALSE(readColorFile(dir.path(), table, bar)) << "a folder is no file";
}

}  // namespace
}  // namespace talvo
