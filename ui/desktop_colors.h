#pragma once

#include "markup/color_code.h"

#include <cstdint>

// The current colour of a Windows system colour (COLOR_BTNFACE = 15, …) on
// this desktop, taken from the application's palette.
markup::TColor DesktopSystemColor(std::uint8_t index);
