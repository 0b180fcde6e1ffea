#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The text of a window or control.
std::wstring WindowText(HWND window);

// The room that `text` takes in the font that `control` draws with: its
// width, and the height of a line.
SIZE TextExtent(HWND control, std::wstring_view text);
