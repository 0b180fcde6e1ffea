/*
 * Asks a control for its text, font measures and marking through window messages and GDI, and
 * opens the clipboard. Both measuring paths borrow the control's font through a scoped FontDc; a
 * LineLayout keeps only its analysis and line height afterwards. MarkingOf adds a direction to
 * what MarkedRangeOf reports.
 */
#include "control_text.h"

std::wstring WindowText(HWND window)
{
    // One more for the terminating null, which WM_GETTEXT counts in its buffer size but not in its
    // result.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

FontDc::FontDc(HWND control)
    : control_(control)
    , dc_(GetDC(control))
    , previous_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))))
{ }

FontDc::~FontDc()
{
    // The control's font must be out of the context before that is released.
    SelectObject(dc_, previous_);
    ReleaseDC(control_, dc_);
}

SIZE TextExtent(HWND control, std::wstring_view text)
{
    const FontDc dc(control);
    SIZE size {};
    GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
    return size;
}

LineLayout::LineLayout(HWND edit, std::wstring_view line)
{
    const FontDc dc(edit);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc.get(), &metrics);
    lineHeight_ = metrics.tmHeight;
    // An empty line has a height but no analysis, so it tests false.
    if (line.empty())
        return;
    const auto length = static_cast<int>(line.size());
    SCRIPT_TABDEF tabStops {0, GdiGetCharDimensions(dc.get(), nullptr, nullptr), nullptr, 0};
    // Room for glyphs beyond one a character: 10 characters get 31.
    if (FAILED(ScriptStringAnalyse(dc.get(), line.data(), length, length * 3 / 2 + 16, -1,
            SSA_LINK | SSA_FALLBACK | SSA_GLYPHS | SSA_TAB, -1, nullptr, nullptr, nullptr, &tabStops, nullptr,
            &analysis_)))
        analysis_ = nullptr;
}

LineLayout::~LineLayout()
{
    if (analysis_ != nullptr)
        ScriptStringFree(&analysis_);
}

std::pair<int, int> LineLayout::Edges(std::size_t index) const
{
    int leading = 0;
    int trailing = 0;
    ScriptStringCPtoX(analysis_, static_cast<int>(index), FALSE, &leading);
    ScriptStringCPtoX(analysis_, static_cast<int>(index), TRUE, &trailing);
    return {leading, trailing};
}

MarkedRange MarkedRangeOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

form1::Marking MarkingOf(HWND edit)
{
    const MarkedRange marked = MarkedRangeOf(edit);
    POINT caret {};
    if (marked.start != marked.end && GetFocus() == edit && GetCaretPos(&caret)) {
        const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, marked.start, 0);
        // Signed, as a scrolled-out character has negative coordinates. With 3 to 8 marked and the
        // caret at 3, the anchor is 8.
        if (at != -1 && static_cast<short>(LOWORD(at)) == caret.x && static_cast<short>(HIWORD(at)) == caret.y)
            return {marked.end, marked.start};
    }
    return {marked.start, marked.end};
}

bool OpenClipboardSoon(HWND owner)
{
    constexpr int kTries = 10;
    for (int tried = 1; !OpenClipboard(owner); ++tried) {
        // Ten tries with nine waits between them; after true, the caller must close the clipboard.
        if (tried == kTries)
            return false;
        Sleep(5);
    }
    return true;
}
