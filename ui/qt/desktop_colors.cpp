#include "desktop_colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct PaletteColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that plays the part of each system colour, by index.
constexpr std::array<PaletteColor, 31> kSystemColors {{
    {QPalette::Active, QPalette::Button}, // scroll bar
    {QPalette::Active, QPalette::Window}, // desktop background
    {QPalette::Active, QPalette::Highlight}, // active caption
    {QPalette::Inactive, QPalette::Highlight}, // inactive caption
    {QPalette::Active, QPalette::Window}, // menu
    {QPalette::Active, QPalette::Base}, // window
    {QPalette::Active, QPalette::Shadow}, // window frame
    {QPalette::Active, QPalette::WindowText}, // menu text
    {QPalette::Active, QPalette::Text}, // window text
    {QPalette::Active, QPalette::HighlightedText}, // caption text
    {QPalette::Active, QPalette::Window}, // active border
    {QPalette::Inactive, QPalette::Window}, // inactive border
    {QPalette::Active, QPalette::Dark}, // application workspace
    {QPalette::Active, QPalette::Highlight}, // highlight
    {QPalette::Active, QPalette::HighlightedText}, // highlight text
    {QPalette::Active, QPalette::Button}, // button face
    {QPalette::Active, QPalette::Dark}, // button shadow
    {QPalette::Disabled, QPalette::Text}, // grey text
    {QPalette::Active, QPalette::ButtonText}, // button text
    {QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    {QPalette::Active, QPalette::Light}, // button highlight
    {QPalette::Active, QPalette::Shadow}, // 3D dark shadow
    {QPalette::Active, QPalette::Midlight}, // 3D light
    {QPalette::Active, QPalette::ToolTipText}, // tooltip text
    {QPalette::Active, QPalette::ToolTipBase}, // tooltip background
    {QPalette::Active, QPalette::Mid}, // button alternate face
    {QPalette::Active, QPalette::Link}, // hot-tracked item
    {QPalette::Active, QPalette::Highlight}, // active caption gradient
    {QPalette::Inactive, QPalette::Highlight}, // inactive caption gradient
    {QPalette::Active, QPalette::Highlight}, // menu highlight
    {QPalette::Active, QPalette::Window}, // menu bar
}};

} // namespace

markup::TColor ToTColor(const QColor &color)
{
    return color.red() | color.green() << 8 | color.blue() << 16;
}

markup::TColor DesktopSystemColor(std::uint8_t index)
{
    if (index >= kSystemColors.size())
        return markup::DefaultSystemColor(index);
    const auto [group, role] = kSystemColors[index];
    return ToTColor(QGuiApplication::palette().color(group, role));
}
