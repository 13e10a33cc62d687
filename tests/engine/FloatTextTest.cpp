// Floats as text: the exact texts written, the inputs read and refused, and,
// where the C++ library has them, agreement with std::to_chars/from_chars
// (the texts recorded sessions were written with).
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/FloatText.h"

using namespace eng;

namespace {

// Copies the bytes instead of casting the pointer, which would break C++'s aliasing rules.
float fromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Lets the tests compare floats by their bits. With == the values 0 and -0 would count as equal,
// and a NaN would differ from itself.
std::uint32_t bitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Floats where shortest forms go wrong: both sides of every power of two (where
// the rounding range is lopsided), subnormals, the largest values, and
// design-area coordinates at the steps a mouse or touch screen gives.
template <class Check>
void forEachHardFloat(Check check) {
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (int k = -40; k <= 40; ++k) {
            // A negative k steps below the power of two through unsigned wrap-around. With
            // exponent 1 and k = -1 the result is 0x007fffff, the largest subnormal.
            const std::uint32_t bits = (exponent << 23) + std::uint32_t(std::int32_t(k));
            // Drops infinities, NaNs and wrapped patterns. With exponent 0 and k = -1 the bits are
            // 0xffffffff, whose upper part is 511.
            if ((bits >> 23) < 255) check(fromBits(bits));
        }
    }
    for (std::uint32_t bits = 1; bits < 20000; bits += 7) check(fromBits(bits));
    for (std::uint32_t bits = 0x7f7fffffu; bits > 0x7f7fff00u; --bits) check(fromBits(bits));
    // Steps of 1/16 from 0 to 800, then steps of 0.03 from 0 to 480. The first are exact in
    // binary, most of the second are not.
    for (int i = 0; i <= 800 * 16; ++i) check(float(i) / 16.f);
    for (int i = 0; i <= 48000; i += 3) check(float(i) / 100.f);
    // An even spread over every bit pattern.
    for (std::uint64_t bits = 11; bits < 0x7f800000u; bits += 40009) check(fromBits(std::uint32_t(bits)));
}

struct Written {
    float value;
    const char* text;
};

TEST(FloatText, WritesTheShortestTextThatReadsBack) {
    // The shorter of the plain and the exponent form is expected, with at least two exponent
    // digits. 0.001 and 1e-03 both take five characters, so plain is written; 0.0001 takes six
    // against five for 1e-04, so the exponent form is.
    const Written table[] = {
        {0.f, "0"},
        {-0.f, "-0"},
        {1.f, "1"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1.f / 3.f, "0.33333334"},
        {400.5f, "400.5"},
        {479.99f, "479.99"},
        {123456.75f, "123456.75"},
        {12345678.f, "12345678"},
        {16777216.f, "16777216"},
        {123456792.f, "123456792"},        // whole: the exact value, not "123456790"
        {123456789012.f, "123456790528"},  // still shorter than 1.2345679e+11
        {1e10f, "1e+10"},
        {1e15f, "1e+15"},
        {1e21f, "1e+21"},
        {0.001f, "0.001"},  // plain wins a tie of lengths
        {0.0001f, "1e-04"},
        {1e-5f, "1e-05"},
        {1.5e-7f, "1.5e-07"},
        {FLT_MAX, "3.4028235e+38"},
        {-FLT_MAX, "-3.4028235e+38"},
        {FLT_MIN, "1.1754944e-38"},
        {FLT_TRUE_MIN, "1e-45"},
        {fromBits(0x00000002u), "3e-45"},
        {fromBits(0x007fffffu), "1.1754942e-38"},  // largest subnormal
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
    };
    // The bits are printed on failure because they tell apart values whose texts look alike.
    for (const Written& w : table) EXPECT_EQ(floatToText(w.value), w.text) << "bits " << std::hex << bitsOf(w.value);
}

TEST(FloatText, EveryWrittenFloatReadsBackBitForBit) {
    long checked = 0;
    forEachHardFloat([&](float v) {
        // The walk yields values without a sign, so the negative twin is tested here. This
        // includes -0, which the comparison of bits below tells from 0.
        for (const float f : {v, -v}) {
            const std::string text = floatToText(f);
            float back = 42.f;
            // A failed ASSERT leaves this call of the lambda, not the whole test, and the walk
            // goes on with the next value.
            ASSERT_TRUE(floatFromText(text, back)) << text;
            ASSERT_EQ(bitsOf(back), bitsOf(f)) << text;
            ++checked;
        }
    });
    // Guards against a walk that quietly visits too little. It gives about 106,000 values, and
    // with both signs about 212,000 checks.
    EXPECT_GT(checked, 100000);
}

struct Read {
    const char* text;
    bool ok;
    float value;  // when ok
};

TEST(FloatText, ReadsPlainDecimalsAndRefusesAnythingElse) {
    // The limits are decided by rounding. The smallest subnormal is about 1.4e-45 and half of it
    // about 7.006e-46, so 8e-46 rounds up to it, while 7e-46 would become zero and is refused. At
    // the top, 3.4028235e38 is still the largest float and 3.4028236e38 is past it.
    const Read table[] = {
        {"1", true, 1.f},
        {"-1", true, -1.f},
        {"400.5", true, 400.5f},
        {".5", true, 0.5f},
        {"5.", true, 5.f},
        {"-.5", true, -0.5f},
        {"1e5", true, 1e5f},
        {"1E+5", true, 1e5f},
        {"1.e-3", true, 0.001f},
        {"00012", true, 12.f},
        {"-0", true, -0.f},
        {"0e999", true, 0.f},  // zero with any exponent is still zero
        {"1e0000000000000000000000005", true, 1e5f},
        {"3.4028235e38", true, FLT_MAX},
        {"1e-45", true, FLT_TRUE_MIN},
        {"8e-46", true, FLT_TRUE_MIN},  // rounds up to the smallest subnormal
        {"1e-40", true, 1e-40f},
        {"0.100000000000000000000000000000000000001", true, 0.1f},
        // Refused.
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"-.", false, 0},
        {".e5", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"--1", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1e5x", false, 0},
        {"1,5", false, 0},
        {"1_0", false, 0},
        {"0x10", false, 0},
        {"0x1p3", false, 0},
        {"inf", false, 0},
        {"-infinity", false, 0},
        {"nan", false, 0},
        {"nan(1)", false, 0},
        {"1e39", false, 0},          // too large
        {"3.4028236e38", false, 0},  // rounds past the largest float
        {"-1e999", false, 0},
        {"1e-46", false, 0},  // so small it would read as zero
        {"-7e-46", false, 0},
        {"1234567890123456789012345678901234567890", false, 0},
    };
    for (const Read& r : table) {
        // A start value that no accepted row of the table yields, so a refusal that still writes
        // to its output shows up.
        float v = 42.f;
        EXPECT_EQ(floatFromText(r.text, v), r.ok) << '"' << r.text << '"';
        if (r.ok) {
            // Compares bits, so that "-0" has to keep its sign.
            EXPECT_EQ(bitsOf(v), bitsOf(r.value)) << r.text;
        } else {
            EXPECT_EQ(v, 42.f) << "a refusal leaves the value: " << r.text;
        }
    }
    // Only the given characters are read, not up to a terminator.
    float v = 0;
    // The view ends after "2.5e1", so the value is 25. A reader that ran on to the terminator
    // would meet "junk" and refuse.
    EXPECT_TRUE(floatFromText(std::string_view("2.5e1junk", 5), v));
    EXPECT_EQ(v, 25.f);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The desktop library's shortest form is what recorded sessions hold.
TEST(FloatText, WritesWhatStdToCharsWrites) {
    forEachHardFloat([](float v) {
        for (const float f : {v, -v}) {
            char buf[64];
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
            ASSERT_EQ(ec, std::errc());
            // std::to_chars writes no terminator, so the text is taken from the start of the
            // buffer up to `end`.
            ASSERT_EQ(floatToText(f), std::string(buf, end)) << "bits " << std::hex << bitsOf(f);
        }
    });
}

TEST(FloatText, AcceptsWhatStdFromCharsAcceptsForFiniteValues) {
    const char* inputs[] = {"1",
                            "-0.5",
                            ".5",
                            "5.",
                            "1e5",
                            "1E-5",
                            "1e",
                            "1e+",
                            "+1",
                            " 1",
                            "1 ",
                            "0x10",
                            "inf",
                            "nan",
                            "1e39",
                            "1e-46",
                            "8e-46",
                            "1e-40",
                            "-",
                            ".",
                            "-.e1",
                            "0e999",
                            "1.e2",
                            "1,5",
                            "12a",
                            "007",
                            "-7e-46",
                            "3.4028236e38",
                            "3.40282346e38",
                            "1.17549435e-38",
                            "0.000000000000000000000000000000000000000000001"};
    for (const char* s : inputs) {
        const std::size_t n = std::strlen(s);
        float theirs = 42.f;
        const auto [end, ec] = std::from_chars(s, s + n, theirs);
        // std::from_chars is content with a valid beginning: for "12a" it reads 12 and stops at
        // the a. It also takes "inf" and "nan". Asking for the whole text and a finite value
        // brings its answer in line with the rules of floatFromText.
        const bool theyAccept = ec == std::errc() && end == s + n && std::isfinite(theirs);
        float ours = 42.f;
        EXPECT_EQ(floatFromText(s, ours), theyAccept) << '"' << s << '"';
        // The values are compared only where both should accept, since a refused text has no value
        // to compare.
        if (theyAccept) {
            EXPECT_EQ(bitsOf(ours), bitsOf(theirs)) << s;
        }
    }
}
#endif

}  // namespace
