#include "markup/color_code.h"

#include <cstdio>

namespace markup {

namespace {

constexpr TColor Rgb(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

// GetSysColor's values under the classic "Windows Standard" scheme, by index
// (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
constexpr std::array<TColor, 31> kStandardScheme {
    Rgb(212, 208, 200), // scroll bar
    Rgb(58, 110, 165), // desktop background
    Rgb(10, 36, 106), // active caption
    Rgb(128, 128, 128), // inactive caption
    Rgb(212, 208, 200), // menu
    Rgb(255, 255, 255), // window
    Rgb(0, 0, 0), // window frame
    Rgb(0, 0, 0), // menu text
    Rgb(0, 0, 0), // window text
    Rgb(255, 255, 255), // caption text
    Rgb(212, 208, 200), // active border
    Rgb(212, 208, 200), // inactive border
    Rgb(128, 128, 128), // application workspace
    Rgb(10, 36, 106), // highlight
    Rgb(255, 255, 255), // highlight text
    Rgb(212, 208, 200), // button face
    Rgb(128, 128, 128), // button shadow
    Rgb(128, 128, 128), // grey text
    Rgb(0, 0, 0), // button text
    Rgb(212, 208, 200), // inactive caption text
    Rgb(255, 255, 255), // button highlight
    Rgb(64, 64, 64), // 3D dark shadow
    Rgb(212, 208, 200), // 3D light
    Rgb(0, 0, 0), // tooltip text
    Rgb(255, 255, 225), // tooltip background
    Rgb(181, 181, 181), // button alternate face
    Rgb(0, 0, 128), // hot-tracked item
    Rgb(166, 202, 240), // active caption gradient
    Rgb(192, 192, 192), // inactive caption gradient
    Rgb(10, 36, 106), // menu highlight
    Rgb(212, 208, 200), // menu bar
};

} // namespace

TColor DefaultSystemColor(std::uint8_t index)
{
    return index < kStandardScheme.size() ? kStandardScheme[index] : 0;
}

std::string ColorToCode(TColor color)
{
    return ColorToCode(color, DefaultSystemColor);
}

std::string ColorToCode(TColor color, const SystemColorLookup &systemColor)
{
    const TColor plain = color < 0 ? systemColor(static_cast<std::uint8_t>(color & 0xFF)) : color;

    // The value's own digits come as BBGGRR; a code wants its pairs the other way round.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<std::uint32_t>(plain));
    const std::string_view bgr(digits);
    std::string code = "FF";
    code += bgr.substr(4, 2);
    code += bgr.substr(2, 2);
    code += bgr.substr(0, 2);
    return code;
}

} // namespace markup
