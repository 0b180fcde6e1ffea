#pragma once

#include "ui/text_box.h"

#include <usp10.h>
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The text of a window or control.
std::wstring WindowText(HWND window);

// A device context of `control` with the font that it draws with selected
// into it, for as long as it lives.
class FontDc {
public:
    explicit FontDc(HWND control);
    FontDc(const FontDc &) = delete;
    FontDc &operator=(const FontDc &) = delete;
    ~FontDc();

    HDC get() const { return dc_; }

private:
    HWND control_;
    HDC dc_;
    HGDIOBJ previous_;
};

// The room that `text` takes in the font that `control` draws with: its
// width, and the height of a line.
SIZE TextExtent(HWND control, std::wstring_view text);

// One line of an edit control laid out as the control lays it out and draws
// it, as Wine's edit control analyses each line: Uniscribe's ScriptString,
// in the control's font and the fonts that stand in for it where that has
// no glyph (an emoji, an Arabic letter in "MS Sans Serif"), with
// right-to-left runs in their visual order, and with the control's tab
// stops, every 32 dialog units. `line` is the line's text without its break
// and without the blanks where it wraps, which the control does not draw.
class LineLayout {
public:
    LineLayout(HWND edit, std::wstring_view line);
    LineLayout(const LineLayout &) = delete;
    LineLayout &operator=(const LineLayout &) = delete;
    ~LineLayout();

    // Whether Uniscribe could lay the line out.
    explicit operator bool() const { return analysis_ != nullptr; }
    // The x of the leading and the trailing edge of the character at
    // `index`, from the line's start; in a right-to-left run the leading
    // edge is on the right.
    std::pair<int, int> Edges(std::size_t index) const;
    // The height of a line in the control's font.
    int lineHeight() const { return lineHeight_; }

private:
    SCRIPT_STRING_ANALYSIS analysis_ = nullptr;
    int lineHeight_ = 0;
};

// The average width of the letters of the font selected into `dc`, which
// dialog units are counted in, and so an edit control's tab stops (every 32
// dialog units, 8 such widths). gdi32 exports it on Windows and Wine alike,
// though the SDK's headers do not declare it.
extern "C" LONG WINAPI GdiGetCharDimensions(HDC dc, LPTEXTMETRICW metrics, LONG *height);

// Opens the clipboard as `owner`'s, where another program that holds it
// gives it up within a few milliseconds; whether it is open.
bool OpenClipboardSoon(HWND owner);

// The marked characters of an edit control, [start, end), as it reports
// them: by their ends in order.
struct MarkedRange {
    std::size_t start;
    std::size_t end;
};
MarkedRange MarkedRangeOf(HWND edit);

// An edit control's marking: where it was started, and the caret at its
// other end. The control reports only the ends in order; the caret's place
// on the screen tells which is the caret, where the control has the focus
// (without it, the caret is taken to be at the end).
form1::Marking MarkingOf(HWND edit);
