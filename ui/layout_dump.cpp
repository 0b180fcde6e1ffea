#include "ui/form1_layout.h"

#include <cstdio>
#include <string_view>

namespace {

void Print(std::string_view name, std::string_view kind, const form1::Rect &r, int tab, std::string_view caption)
{
    std::printf("%.*s %.*s %d %d %d %d %d %.*s\n", static_cast<int>(name.size()), name.data(),
        static_cast<int>(kind.size()), kind.data(), r.left, r.top, r.width, r.height, tab,
        static_cast<int>(caption.size()), caption.data());
}

} // namespace

// Prints the window's layout for the shell scripts that drive the program:
//   window window LEFT TOP WIDTH HEIGHT -1 CAPTION
//   NAME KIND LEFT TOP WIDTH HEIGHT TAB CAPTION
int main()
{
    Print("window", "window", form1::kClientArea, -1, form1::kCaption);
    constexpr std::string_view kinds[] = {"label", "memo", "button"};
    int tabPlace = 0;
    for (const form1::Control &control : form1::kControls)
        Print(control.name, kinds[static_cast<int>(control.kind)], control.bounds, control.tabStop ? tabPlace++ : -1,
            control.caption);
    return 0;
}
