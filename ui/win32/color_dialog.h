#pragma once

#include <windows.h>

#include <commdlg.h>

#include <array>
#include <functional>

// The colour dialog component: a colour, and the desktop's modal colour
// dialog (ChooseColorW) that asks the user for another.
class TColorDialog {
public:
    // Shows the dialog that `settings` describes; true where the user
    // confirms a colour, which is then in settings.rgbResult.
    using Chooser = std::function<bool(CHOOSECOLORW &settings)>;

    // The desktop's own dialog.
    static bool ShowDesktopDialog(CHOOSECOLORW &settings);

    explicit TColorDialog(Chooser choose = ShowDesktopDialog);

    // The colour last confirmed, black at first; where the dialog starts.
    COLORREF Color = RGB(0, 0, 0);

    // Shows the dialog above `owner`; true, with the chosen colour in Color,
    // where the user confirms it.
    bool Execute(HWND owner);

private:
    Chooser choose_;
    // The dialog's custom colours, kept for this run only; white at first.
    std::array<COLORREF, 16> customColors_;
};
