#include "markup/color_code.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace {

using markup::ColorToCode;
using markup::TColor;

constexpr TColor Rgb(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

// VCL names system colours as 0xFF000000 plus their index.
constexpr TColor SystemColor(int index)
{
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}
constexpr TColor clBtnFace = SystemColor(15);

struct CodeCase {
    TColor color;
    const char *code;
};

void PrintTo(const CodeCase &row, std::ostream *out)
{
    *out << row.code;
}

class ColorToCodeTest : public ::testing::TestWithParam<CodeCase> { };

TEST_P(ColorToCodeTest, WritesAlphaRedGreenBlueInUpperCase)
{
    EXPECT_EQ(ColorToCode(GetParam().color), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(PlainColors, ColorToCodeTest,
    ::testing::Values(CodeCase {Rgb(0, 0, 0), "FF000000"}, //
        CodeCase {Rgb(255, 255, 255), "FFFFFFFF"}, //
        CodeCase {Rgb(0xEF, 0xCD, 0xAB), "FFEFCDAB"}, //
        CodeCase {Rgb(255, 165, 0), "FFFFA500"}, //
        CodeCase {Rgb(255, 0, 0), "FFFF0000"}, //
        CodeCase {Rgb(0, 0, 1), "FF000001"}, //
        CodeCase {Rgb(1, 0, 0), "FF010000"}));

TEST(ColorToCode, ResolvesSystemColorsThroughTheGivenLookup)
{
    std::vector<int> asked;
    const auto desktop = [&asked](std::uint8_t index) {
        asked.push_back(index);
        return Rgb(0x12, 0x34, 0x56);
    };
    EXPECT_EQ(ColorToCode(clBtnFace, desktop), "FF123456");
    EXPECT_EQ(asked, std::vector<int> {15});

    // Plain colours never reach the lookup.
    EXPECT_EQ(ColorToCode(Rgb(1, 2, 3), desktop), "FF010203");
    EXPECT_EQ(asked.size(), 1u);
}

TEST(ColorToCode, FallsBackToTheStandardDesktopScheme)
{
    EXPECT_EQ(ColorToCode(clBtnFace), "FFD4D0C8");
    EXPECT_EQ(ColorToCode(SystemColor(5)), "FFFFFFFF"); // window background
    EXPECT_EQ(ColorToCode(SystemColor(8)), "FF000000"); // window text
    EXPECT_EQ(ColorToCode(SystemColor(13)), "FF0A246A"); // highlight
    // Like the desktop, an index that names no system colour reads as black.
    EXPECT_EQ(ColorToCode(SystemColor(200)), "FF000000");
}

TEST(ColorToCode, AlwaysGivesEightDigitsAfterAnOpaqueAlpha)
{
    for (const TColor color : {0, 1, 0xFFFFFF, 0x1000000, 0x1FFFFFFF, std::numeric_limits<TColor>::max(),
             std::numeric_limits<TColor>::min(), -1}) {
        const std::string code = ColorToCode(color);
        EXPECT_EQ(code.size(), 8u) << color;
        EXPECT_EQ(code.substr(0, 2), "FF") << color;
    }
}

TEST(Presets, AreTheButtonsCaptionsWithTheirLiteralCodes)
{
    const struct {
        const char *caption;
        const char *code;
        TColor color;
    } expected[] = {
        {"Rot", "FFFF0000", Rgb(255, 0, 0)},
        {"Blau", "FF0000FF", Rgb(0, 0, 255)},
        {"Teal", "FF00FFFF", Rgb(0, 255, 255)},
        {"Lila", "FFFF00FF", Rgb(255, 0, 255)},
        {"Gelb", "FFFFFF00", Rgb(255, 255, 0)},
        {"Orange", "FFFF8800", Rgb(255, 136, 0)},
    };
    ASSERT_EQ(markup::kPresets.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(markup::kPresets[i].caption, expected[i].caption) << i;
        EXPECT_EQ(markup::kPresets[i].code, expected[i].code) << i;
        // A preset reads as the code of its colour chosen in the dialog.
        EXPECT_EQ(markup::kPresets[i].code, ColorToCode(expected[i].color)) << i;
    }
}

} // namespace
