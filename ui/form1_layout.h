#pragma once

#include "markup/color_code.h"

#include <array>
#include <stdexcept>
#include <string_view>

/*
 * The main window as both toolkits build it, and as their tests and scripts
 * check it: its caption, font and client area, and its controls with their
 * kinds, captions, places and tab order, all at 96 dots per inch.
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
    // The place in the tab order, or -1 for a control that takes no focus.
    int tabOrder;
};

inline constexpr std::string_view kCaption = "Warcraft III - Glintmark - b2";
// The client area, placed at its top-left corner on the screen.
inline constexpr Rect kClientArea {320, 120, 250, 240};
inline constexpr std::string_view kFontName = "MS Sans Serif";
inline constexpr int kFontPixelHeight = 11;
inline constexpr int kFontPoints = 8;

// In the order in which the controls are made.
inline constexpr std::array<Control, 10> kControls {{
    {"Label2", Kind::Label, {8, 8, 24, 13}, "Text:", -1},
    {"Memo1", Kind::Memo, {8, 24, 233, 89}, "", 0},
    {"Button10", Kind::Button, {8, 120, 233, 25}, "Farbe aus Palette", 1},
    {"Button1", Kind::Button, {8, 152, 75, 25}, markup::kPresets[0].caption, 2},
    {"Button2", Kind::Button, {88, 152, 75, 25}, markup::kPresets[1].caption, 3},
    {"Button3", Kind::Button, {168, 152, 75, 25}, markup::kPresets[2].caption, 4},
    {"Button4", Kind::Button, {8, 184, 75, 25}, markup::kPresets[3].caption, 5},
    {"Button5", Kind::Button, {88, 184, 75, 25}, markup::kPresets[4].caption, 6},
    {"Button6", Kind::Button, {168, 184, 75, 25}, markup::kPresets[5].caption, 7},
    {"Label1", Kind::Label, {72, 216, 106, 13}, "vom Glintmark-Team", -1},
}};

// The control with the given name; there is always one.
constexpr const Control &Named(std::string_view name)
{
    for (const Control &control : kControls) {
        if (control.name == name)
            return control;
    }
    throw std::invalid_argument("no such control");
}

} // namespace form1
