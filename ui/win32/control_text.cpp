/*
 * Asks a control for its text, its font's measurements and its marking, through window messages
 * and a borrowed device context.
 */
#include "control_text.h"

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

SIZE TextExtent(HWND control, std::wstring_view text)
{
    const HDC dc = GetDC(control);
    // A fresh device context has the system font, so the control's own goes in, and comes out
    // again before the release.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size {};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size;
}

EditMarking MarkingOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    POINT caret {};
    if (start != end && GetFocus() == edit && GetCaretPos(&caret)) {
        const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, start, 0);
        // Signed, since a character scrolled out of view has negative coordinates. With 3 to 8
        // marked and the caret drawn at 3, the result is {8, 3}.
        if (at != -1 && static_cast<short>(LOWORD(at)) == caret.x && static_cast<short>(HIWORD(at)) == caret.y)
            return {end, start};
    }
    return {start, end};
}
