#pragma once

#include "markup/color_code.h"

#include <QColor>

#include <cstdint>

// A Qt colour as the plain colour value (0x00BBGGRR) that colour codes are made of.
markup::TColor ToTColor(const QColor &color);

// The current colour of a Windows system colour (COLOR_BTNFACE = 15, …) on
// this desktop, taken from the application's palette.
markup::TColor DesktopSystemColor(std::uint8_t index);
