#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

// The text of a window or control.
std::wstring WindowText(HWND window);

// The room that `text` takes in the font that `control` draws with: its
// width, and the height of a line.
SIZE TextExtent(HWND control, std::wstring_view text);

// The average width of the letters of the font selected into `dc`, which
// dialog units are counted in, and so an edit control's tab stops (every 32
// dialog units, 8 such widths). gdi32 exports it on Windows and Wine alike,
// though the SDK's headers do not declare it.
extern "C" LONG WINAPI GdiGetCharDimensions(HDC dc, LPTEXTMETRICW metrics, LONG *height);

// An edit control's marking: where it was started, and the caret at its
// other end (the same place where nothing is marked).
struct EditMarking {
    std::size_t anchor;
    std::size_t caret;
};

// The control reports a marking by its ends in order, not by which of them
// the caret is at; the caret's place on the screen tells, where the control
// has the focus (without it, the caret is taken to be at the end).
EditMarking MarkingOf(HWND edit);
