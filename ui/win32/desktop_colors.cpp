/*
 * Looks up a system colour and converts it to TColor.
 */
#include "desktop_colors.h"

markup::TColor DesktopSystemColor(std::uint8_t index)
{
    return ToTColor(GetSysColor(index));
}
