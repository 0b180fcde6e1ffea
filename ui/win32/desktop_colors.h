#pragma once

#include "markup/color_code.h"

#include <windows.h>

#include <cstdint>

// A colour of the desktop's (COLORREF, 0x00BBGGRR) as the colour value that
// colour codes are made of, which has the same bits.
inline markup::TColor ToTColor(COLORREF color)
{
    return static_cast<markup::TColor>(color & 0x00FFFFFF);
}

// The current colour of a system colour (COLOR_BTNFACE = 15, ...) on this
// desktop.
markup::TColor DesktopSystemColor(std::uint8_t index);
