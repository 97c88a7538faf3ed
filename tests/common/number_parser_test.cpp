/*
 * Checks the number reader and writer against the C library. scanFloat must match strtof in value
 * and in the length of text used, over chosen, random and swept inputs, and formatNumber must
 * match "%g". The file writer has a stricter task: the shortest text that reads back as the same
 * float, in the style of "%g". The random tests use constant seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "common/number_format.h"
#include "common/number_parser.h"

namespace talvo {
namespace {

// Comparing bits tells -0 from 0, which == would not; memcpy reads them without breaking the
// aliasing rules.
uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// scanFloat and strtof agree on the value (bit for bit) and on how much text they use.
void expectSameAsStrtof(const std::string& text) {
    char* stop = nullptr;
    // strtof needs a terminated string, whereas the Scanner works on a begin and an end pointer.
    // The distance to stop includes leading blanks, and 0 means that no number was found.
    const float want = std::strtof(text.c_str(), &stop);
    const size_t wantUsed = static_cast<size_t>(stop - text.c_str());
    Scanner s{text.data(), text.data() + text.size()};
    float got = 12345.0f;
    const bool ok = scanFloat(s, got);
    // An assertion in a helper leaves only the helper, so the callers with long loops ask
    // HasFailure themselves.
    ASSERT_EQ(ok, wantUsed > 0) << '"' << text << '"';
    if (!ok) return;
    EXPECT_EQ(static_cast<size_t>(s.p - text.data()), wantUsed) << '"' << text << '"';
    // NaN has many bit patterns, so only the kind of value is compared.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
    } else {
        EXPECT_EQ(bitsOf(got), bitsOf(want)) << '"' << text << "\" got " << got << " want " << want;
    }
}

TEST(NumberParserTest, HandPickedFormsMatchStrtof) {
    // Many forms test where reading stops: "1e+" uses just the "1", and "1.5.5" stops before the
    // second point. Others sit on rounding borders: 16777217 lies halfway between two floats and
    // goes to the even 16777216, 3.4028236e38 is just too large and becomes infinite, and 7e-46 is
    // just under half the smallest float and becomes 0.
    const char* const cases[] = {
        "0", "-0", "+0", "1", "+1", "-1", "24", "0.5", ".5", "-.5", "+.5", "5.", "-5.", "0.1234567",
        "0.9239", "-0.3827", "1e5", "1E5", "1e+5", "1e-5", "-1.5e-3", "2.5E+10", "1e", "1e+", "1e-x", "1.e3",
        "00012.500", "000.000", "1.5.5", "3-4", "16777216", "16777217", "16777219", "123456789012",
        "0.70710678118654752440", "3.4028235e38", "3.4028236e38", "1e39", "-1e39", "1e-38", "1.4e-45",
        "1e-46", "7e-46", "1e-10", "1e10", "1e11", "123e-12", "0x10", "0X1p-2", "0x", "0xg", "-0x1.8p1",
        "inf", "-inf", "INF", "infinity", "nan", "NaN", "nan(123)", "+", "-", ".", "-.", "e5", "x",
        "   7.25", "\t-3", "1e0000000000000000000005", "1e-99999999999999", "0e999999",
        "100000000000000000000000000000", "0.000000000000000000000000000000000001",
        "4294967296", "1,5",
    };
    for (const char* c : cases) expectSameAsStrtof(c);
}

TEST(NumberParserTest, RandomDecimalFormsMatchStrtof) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> digitCount(1, 12), digit(0, 9), coin(0, 3), expo(-45, 40);
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        switch (coin(rng)) {
            case 0: t += '-'; break;
            case 1: t += '+'; break;
            default: break;
        }
        const int n = digitCount(rng);
        // -1 means no point, 0 a leading one and n a trailing one, which is added after the loop.
        const int point = std::uniform_int_distribution<int>(-1, n)(rng);
        for (int k = 0; k < n; ++k) {
            if (k == point) t += '.';
            t += static_cast<char>('0' + digit(rng));
        }
        if (point == n) t += '.';
        // One text in four gets an exponent. The range reaches beyond what a float can hold at
        // both ends, so overflow and underflow occur as well.
        if (coin(rng) == 0) {
            t += coin(rng) ? 'e' : 'E';
            const int e = expo(rng);
            t += std::to_string(e);
        }
        expectSameAsStrtof(t);
        // Stops at the first text that differs instead of printing up to 200000 failures.
        if (HasFailure()) return;
    }
}

// The direct conversion covers mantissas up to 2^24 with up to ten decimals; a sweep over
// them with every decimal count.
TEST(NumberParserTest, ShortDecimalsMatchStrtof) {
    for (int decimals = 0; decimals <= 11; ++decimals) {
        // The step of 997 keeps the sweep short, with 16828 mantissas for each count of decimals,
        // and varies their last digits.
        for (uint32_t m = 1; m <= (1u << 24) + 3; m += 997) {
            std::string digits = std::to_string(m);
            // Pads with zeros so that a digit is left before the point: for m = 1 and three
            // decimals, three zeros give "0001", and the point then makes it "0.001".
            if (digits.size() <= static_cast<size_t>(decimals))
                digits.insert(0, static_cast<size_t>(decimals) - digits.size() + 1, '0');
            digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
            expectSameAsStrtof(digits);
            // The same digits with a positive exponent cover multiplying by a power of ten, where
            // the decimals cover dividing.
            expectSameAsStrtof(std::to_string(m) + "e" + std::to_string(decimals));
            if (HasFailure()) return;
        }
    }
}

TEST(NumberParserTest, PrintedFloatsReadBackLikeStrtof) {
    std::mt19937 rng(7);
    const char* const formats[] = {"%g", "%.7g", "%.9g", "%.3f", "%e"};
    // The longest text comes from "%.3f": a sign, 39 digits, the point and three decimals, 44
    // characters in all, so 64 are enough.
    char buf[64];
    for (int i = 0; i < 100000; ++i) {
        // Random bits rather than random values spread the floats over all exponents, including
        // the very small ones. Infinities and NaN also turn up and are skipped.
        const uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        for (const char* fmt : formats) {
            std::snprintf(buf, sizeof buf, fmt, static_cast<double>(f));
            expectSameAsStrtof(buf);
        }
        if (HasFailure()) return;
    }
}

TEST(NumberParserTest, FiniteScanRefusesInfinitiesAndNan) {
    // "1e39" and "-3.5e38" are well-formed but too large for a float, so they count as infinite. A
    // refusal must leave both the cursor, even past leading blanks, and the value as they were.
    for (const char* text : {"inf", "-inf", " nan", "1e39", "\t-3.5e38", "  ", " +"}) {
        Scanner s{text, text + std::strlen(text)};
        float v = 1;
        EXPECT_FALSE(scanFiniteFloat(s, v)) << text;
        EXPECT_EQ(s.p, text) << "cursor moved on " << text;
        EXPECT_EQ(v, 1);
    }
    const char* text = " 1e-50 2";
    Scanner s{text, text + std::strlen(text)};
    float v = 1;
    EXPECT_TRUE(scanFiniteFloat(s, v));  // underflow is an ordinary zero
    EXPECT_EQ(v, 0.0f);
}

TEST(NumberParserTest, ColourForms) {
    // hex is the flag handed to scanColour. Setting it does not make bare digits hexadecimal: "ff"
    // is refused without its 0x.
    struct Case {
        const char* text;
        bool hex;
        bool ok;
        int32_t value;
    };
    // Decimal input may use the signed or the unsigned 32-bit range: 4294967295 is 2^32 - 1 and
    // wraps to -1, and 2147483648 wraps to INT32_MIN. One step beyond either range is refused. The
    // number must end at a blank or at the end of the text, so "7 1" gives 7 but "12abc" gives
    // nothing.
    const Case cases[] = {
        {"24", false, true, 24},
        {"+7", false, true, 7},
        {"-1", false, true, -1},
        {"4294967295", false, true, -1},  // the way -1 is written back
        {"2147483648", false, true, INT32_MIN},
        {"-2147483648", false, true, INT32_MIN},
        {"4294967296", false, false, 0},
        {"-2147483649", false, false, 0},
        {"99999999999999999999999", false, false, 0},
        {"x", false, false, 0},
        {"  -", false, false, 0},
        {"0x2FF0000", true, true, 0x2FF0000},
        {"0X1a", true, true, 0x1a},
        {"0xFFFFFFFF", true, true, -1},
        {"0x100000000", true, false, 0},
        {"7 1", false, true, 7},
        {"0x1F\t2", true, true, 0x1F},
        // Whole numbers only, and hexadecimal only with its prefix.
        {"4.5", false, false, 0},
        {"4.5", true, false, 0},
        {"1e3", false, false, 0},
        {"1e3", true, false, 0},
        {"ff", true, false, 0},
        {"FFFFFFFF", true, false, 0},
        {"12abc", false, false, 0},
        {"0xg", true, false, 0},
        {"g", true, false, 0},
    };
    for (const Case& c : cases) {
        Scanner s{c.text, c.text + std::strlen(c.text)};
        int32_t v = 0;
        EXPECT_EQ(scanColour(s, c.hex, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            // The cursor must be back at the very start, also for "  -", where blanks were passed
            // before the failure.
            EXPECT_EQ(s.p, c.text) << c.text;
        }
    }
}

TEST(NumberFormatTest, MatchesPrintfG) {
    std::mt19937_64 rng(99);
    char buf[64];
    // Values around the places where "%g" changes its look: 100000 against 1e6, and 0.0001 against
    // 0.00001.
    std::vector<double> values = {0.0, -0.0, 1, -1, 10, 0.1234567, 100000, 999999.5, 1e6, 1234567, 0.0001,
                                  0.00001, 1e-5, 123456789.0, -2e200, 1e100, 0.5, 2.5, 3.4028234663852886e38};
    for (int i = 0; i < 100000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(static_cast<double>(f));
        // Thousandths from -1000 to 999.999, the size of ordinary coordinates, which random bits
        // seldom give. The cast to int comes before the subtraction, as the unsigned result would
        // otherwise wrap.
        values.push_back(static_cast<double>(static_cast<int>(rng() % 2000000) - 1000000) / 1000.0);
    }
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "%g", v);
        ASSERT_EQ(formatNumber(v), buf) << v;
    }
    std::string s;
    // Colours are written as unsigned 32-bit numbers, so -1 becomes 4294967295, the form that
    // scanColour reads back as -1.
    appendColour(s, -1);
    s += ' ';
    appendColour(s, 0x2000000);
    EXPECT_EQ(s, "4294967295 33554432");
}

std::string fileNumber(double v) {
    std::string s;
    appendFileNumber(s, v);
    return s;
}

TEST(FileNumberTest, ShortestSinglePrecisionInTheLookOfPrintfG) {
    // The value is taken as a float first: 0.70710678118654757 needs only 0.70710677 to name the
    // nearest float. For -1212.641 the "%g" text would be -1212.64, which is another float, so a
    // seventh digit is added.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        // What "%g" writes exactly stays as it is.
        {0.5, "0.5"}, {20, "20"}, {-1, "-1"}, {0, "0"}, {-0.0, "-0"}, {100000, "100000"},
        {1e6, "1e+06"}, {1e-5, "1e-05"}, {0.0001, "0.0001"}, {1.5e30, "1.5e+30"}, {-2.5, "-2.5"},
        // Six digits are not enough: as many as the float needs, still without an exponent.
        {-1212.641f, "-1212.641"}, {-328.5116f, "-328.5116"}, {123456.7f, "123456.7"},
        {0.70710678118654757, "0.70710677"}, {0.00012345678f, "0.00012345678"},
        // Exponents where "%g" uses them, with its two digits at least.
        {1234567, "1.234567e+06"}, {2.220446049250313e-16, "2.220446e-16"}, {-3.0517578e-05f, "-3.0517578e-05"},
        {1e-45f, "1e-45"}, {3.4028234663852886e38, "3.4028235e+38"},
        // A double no float holds is written as "%g" writes it.
        {1e39, "1e+39"}, {-1e300, "-1e+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileNumber(c.value), c.text) << c.value;
}

TEST(FileNumberTest, ReadsBackAsTheSameFloatAndKeepsWhatPrintfGWritesExactly) {
    std::mt19937_64 rng(7);
    char buf[64];
    for (int i = 0; i < 200000; ++i) {
        float f;
        // Even rounds take random bits for the full range of exponents; odd ones take
        // ten-thousandths between -1000 and 1000, as coordinates are.
        if (i % 2 == 0) {
            const uint32_t bits = static_cast<uint32_t>(rng());
            std::memcpy(&f, &bits, sizeof f);
            // Below the normal range a float holds fewer digits, and "%g" may use more than needed.
            if (!std::isnormal(f) && f != 0) continue;
        } else {
            f = static_cast<float>(static_cast<int>(rng() % 20000000) - 10000000) / 10000.0f;
        }
        const std::string text = fileNumber(f);
        Scanner sc{text.data(), text.data() + text.size()};
        float back = 0;
        ASSERT_TRUE(scanFloat(sc, back)) << text;
        // Having read a value is not enough: text left over would mean that the writer made
        // something the scanner only half understands.
        ASSERT_TRUE(sc.atEnd()) << text;
        ASSERT_EQ(bitsOf(back), bitsOf(f)) << text;
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
        // Where six digits already give back the float, the text must be exactly that of "%g";
        // otherwise only the way back counts.
        if (bitsOf(std::strtof(buf, nullptr)) == bitsOf(f)) {
            ASSERT_EQ(text, buf);
        }
    }
}

TEST(FileNumberTest, MatrixEntriesNearZeroInTheirRowAreWrittenAsZero) {
    // An entry is written as 0 when it is smaller than a millionth of the largest entry in its
    // row. Beside 1, 0.9e-6 goes and 1e-6 stays; beside 20 the bound is 2e-5, so 1.5e-5 goes;
    // beside 2e-7, the entry 1e-7 stays. In a row of zeros nothing lies below the bound, so -0
    // keeps its sign.
    const struct {
        double m[9];
        const char* text;
    } cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, " 1 0 0 0 1 0 0 0 1"},
        // The rounding of a quarter turn, and entries just below and at the bound.
        {{2.220446049250313e-16, 0, 1, 0, 1, 0, -1, 0, -6.123233995736766e-17}, " 0 0 1 0 1 0 -1 0 0"},
        {{0.9e-6, 1, 0, 1e-6, -1, 0, 0, 0, 1}, " 0 1 0 1e-06 -1 0 0 0 1"},
        // The bound follows the row's largest entry; a row of small entries keeps them.
        {{20, 1.5e-5, 0, 1e-7, 2e-7, 0, 0, 0, -0.0}, " 20 0 0 1e-07 2e-07 0 0 0 -0"},
        {{0.70710678118654757, 0, -0.70710678118654746, 0, 1, 0, 0.7071068, 0, 0.7071068},
         " 0.70710677 0 -0.70710677 0 1 0 0.7071068 0 0.7071068"},
    };
    for (const auto& c : cases) {
        std::string s;
        appendFileMatrix(s, c.m);
        // A space precedes each number, the first one too, so the matrix can be appended directly
        // to a line already begun.
        EXPECT_EQ(s, c.text);
    }
}

}  // namespace
}  // namespace talvo
