#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace markup {

// A colour value as the desktop hands it over: red in bits 0-7, green in
// bits 8-15, blue in bits 16-23. A negative value names a system colour by
// the index in its low byte (clBtnFace is 0xFF00000F).
using TColor = std::int32_t;

// Returns the current plain colour (0x00BBGGRR) of the system colour with the
// given index.
using SystemColorLookup = std::function<TColor(std::uint8_t index)>;

// The classic "Windows Standard" desktop scheme; black for an index that
// names no system colour.
TColor DefaultSystemColor(std::uint8_t index);

// The colour code "FFRRGGBB" of a colour. System colours are resolved through
// the lookup, or through DefaultSystemColor when none is given. The colour
// dialog never hands one over, but a colour value may name one (the window's
// own face is clBtnFace), and a code of such a value is the colour that the
// desktop shows for it, never the digits of the index.
std::string ColorToCode(TColor color);
std::string ColorToCode(TColor color, const SystemColorLookup &systemColor);

struct Preset {
    std::string_view caption;
    std::string_view code;
};

// The six preset colours, in the order of the window's buttons.
inline constexpr std::array<Preset, 6> kPresets {{
    {"Rot", "FFFF0000"},
    {"Blau", "FF0000FF"},
    {"Teal", "FF00FFFF"},
    {"Lila", "FFFF00FF"},
    {"Gelb", "FFFFFF00"},
    {"Orange", "FFFF8800"},
}};

} // namespace markup
