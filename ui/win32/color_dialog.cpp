/*
 * Lends the stored colour and custom colours to an exchangeable dialog function, and takes the
 * colour back only on confirmation.
 */
#include "color_dialog.h"

#include <utility>

bool TColorDialog::ShowDesktopDialog(CHOOSECOLORW &settings)
{
    return ChooseColorW(&settings) != FALSE;
}

TColorDialog::TColorDialog(Chooser choose)
    : choose_(std::move(choose))
{
    customColors_.fill(RGB(255, 255, 255));
}

bool TColorDialog::Execute(HWND owner)
{
    CHOOSECOLORW settings {};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = owner;
    settings.rgbResult = Color;
    settings.lpCustColors = customColors_.data();
    // Without this flag the dialog ignores rgbResult and starts at black.
    settings.Flags = CC_RGBINIT;
    if (!choose_(settings))
        return false;
    Color = settings.rgbResult;
    return true;
}
