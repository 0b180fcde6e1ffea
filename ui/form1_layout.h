#pragma once

#include "markup/color_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

/*
 * The main window as both toolkits build it, and as their tests and scripts
 * check it: its caption, font and client area, and its controls with their
 * kinds, captions, places, tab order and colour presets, all at 96 dots per
 * inch.
 * layout_dump prints this table for the shell scripts.
 */

namespace form1 {

enum class Kind { Label, Memo, Button };

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

struct Control {
    std::string_view name;
    Kind kind;
    Rect bounds;
    // UTF-8; empty for the text box.
    std::string_view caption;
    // Whether Tab stops at the control. The tab order is the order of the
    // table.
    bool tabStop;
    // The colour preset (markup::kPresets) that the button applies, or -1.
    int preset;
};

inline constexpr std::string_view kCaption = "Warcraft III - Glintmark - b2";
// The client area, placed at its top-left corner on the screen.
inline constexpr Rect kClientArea {320, 120, 250, 240};
// The dots per inch that the layout is given in.
inline constexpr int kLayoutDpi = 96;
inline constexpr std::string_view kFontName = "MS Sans Serif";
inline constexpr int kFontPoints = 8;

// The font's height in pixels at `dpi` dots per inch, rounded as Windows'
// MulDiv rounds: 11 at the layout's 96.
constexpr int FontPixelHeight(int dpi = kLayoutDpi)
{
    return (kFontPoints * dpi + 36) / 72;
}

// A button that applies colour preset `preset`, with the preset's caption.
constexpr Control PresetButton(std::string_view name, Rect bounds, int preset)
{
    return {name, Kind::Button, bounds, markup::kPresets[static_cast<std::size_t>(preset)].caption, true, preset};
}

// In the order in which the controls are made, which is also the tab order.
inline constexpr std::array<Control, 10> kControls {{
    {"Label2", Kind::Label, {8, 8, 24, 13}, "Text:", false, -1},
    {"Memo1", Kind::Memo, {8, 24, 233, 89}, "", true, -1},
    {"Button10", Kind::Button, {8, 120, 233, 25}, "Farbe aus Palette", true, -1},
    PresetButton("Button1", {8, 152, 75, 25}, 0),
    PresetButton("Button2", {88, 152, 75, 25}, 1),
    PresetButton("Button3", {168, 152, 75, 25}, 2),
    PresetButton("Button4", {8, 184, 75, 25}, 3),
    PresetButton("Button5", {88, 184, 75, 25}, 4),
    PresetButton("Button6", {168, 184, 75, 25}, 5),
    {"Label1", Kind::Label, {72, 216, 106, 13}, "vom Glintmark-Team", false, -1},
}};

// The names of the controls that Tab stops at, in the tab order.
constexpr auto TabOrder()
{
    constexpr std::size_t count = static_cast<std::size_t>(
        std::count_if(kControls.begin(), kControls.end(), [](const Control &control) { return control.tabStop; }));
    std::array<std::string_view, count> names {};
    std::size_t next = 0;
    for (const Control &control : kControls) {
        if (control.tabStop)
            names[next++] = control.name;
    }
    return names;
}

// The control with the given name; there is always one.
constexpr const Control &Named(std::string_view name)
{
    for (const Control &control : kControls) {
        if (control.name == name)
            return control;
    }
    throw std::invalid_argument("no such control");
}

// The button that applies colour preset `preset`; there is always one.
constexpr const Control &ButtonOfPreset(std::size_t preset)
{
    for (const Control &control : kControls) {
        if (control.preset == static_cast<int>(preset))
            return control;
    }
    throw std::invalid_argument("no button for that preset");
}

// The colour code that the preset button with that name applies.
constexpr std::string_view PresetCode(std::string_view button)
{
    const int preset = Named(button).preset;
    if (preset < 0)
        throw std::invalid_argument("not a preset button");
    return markup::kPresets[static_cast<std::size_t>(preset)].code;
}

} // namespace form1
