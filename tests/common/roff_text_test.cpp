/*
 * Checks roffText on pairs of input and output: dashes and backslashes are escaped wherever they
 * stand, a dot or a single quote only at the start.
 */
#include "common/roff_text.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(RoffText, EscapesBackslashesAndDashesAndGuardsALeadingRequestCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"--library DIR", "\\-\\-library DIR"},
        {"C:\\ldraw", "C:\\eldraw"},
        {".dat files", "\\&.dat files"},
        {"'quoted'", "\\&'quoted'"},
        {"a.b 'c'", "a.b 'c'"},
    };
    for (const auto& [text, roff] : cases) EXPECT_EQ(roffText(text), roff) << text;
}

}  // namespace
}  // namespace talvo
