#include <gtest/gtest.h>

#include "geometry/export_context.h"
#include "geometry/meta_elements.h"
#include "geometry/primitive_elements.h"
#include "test_support.h"

namespace talvo {
namespace {

using test::readFile;
using test::TempDir;

TEST(FlatExportTest, PrimitivesCommentsAndClear) {
    TempDir dir;
    ExportContext ctx;
    ctx.outputPath = (dir / "out.ldr").string();
    ASSERT_TRUE(ctx.openForWriting());

    const Mat3 quarterTurn(0, 0, 1, 0, 1, 0, -1, 0, 0);  // about Y
    const Vec3 t(10, 0, 0);
    LineElement edge;
    edge.colour = 24;  // the edge colour of the part it belongs to
    edge.ghost = 1;    // exports never carry the ghost prefix
    edge.points[1] = {1, 2, 3};
    TriangleElement tri;
    tri.set({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 16);
    CommentElement note("a note");

    EXPECT_TRUE(note.writeFlat(ctx, t, quarterTurn, 4));  // mode 0: comments are left out
    EXPECT_TRUE(edge.writeFlat(ctx, t, quarterTurn, 4));
    EXPECT_TRUE(tri.writeFlat(ctx, t, quarterTurn, 4));
    ctx.mode = 1;
    EXPECT_TRUE(note.writeFlat(ctx, t, quarterTurn, 4));
    ctx.close();
    EXPECT_EQ(readFile(ctx.outputPath), "2 12 10 0 0 13 2 -1\n3 4 10 0 -1 11 0 0 10 1 0\n0 WRITE a note\n");

    // CLEAR drops what was exported before it.
    ASSERT_TRUE(ctx.openForAppending());
    ClearElement clear;
    EXPECT_TRUE(clear.writeFlat(ctx, t, quarterTurn, 4));
    EXPECT_TRUE(edge.writeFlat(ctx, Vec3(), Mat3(), 4));
    // At the top of the file (inherited 16) the reader of the file resolves 16 and 24 itself.
    EXPECT_TRUE(edge.writeFlat(ctx, Vec3(), Mat3(), 16));
    EXPECT_TRUE(tri.writeFlat(ctx, Vec3(), Mat3(), 16));
    ctx.close();
    EXPECT_EQ(readFile(ctx.outputPath), "2 12 0 0 0 1 2 3\n2 24 0 0 0 1 2 3\n3 16 1 0 0 0 0 1 0 1 0\n");

    // A closed output fails the export instead of passing for success.
    EXPECT_FALSE(edge.writeFlat(ctx, t, quarterTurn, 4));
}

}  // namespace
}  // namespace talvo
