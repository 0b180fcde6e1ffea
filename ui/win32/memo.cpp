#include "memo.h"

#include "application.h"
#include "wide_text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <new>
#include <system_error>
#include <utility>

namespace {

struct Marking {
    DWORD start = 0;
    DWORD end = 0;
};

Marking GetMarking(HWND edit)
{
    Marking marking;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&marking.start), reinterpret_cast<LPARAM>(&marking.end));
    return marking;
}

// The first `length` characters of the box's text.
std::wstring TextUpTo(HWND edit, std::size_t length)
{
    std::wstring text(length + 1, L'\0');
    const LRESULT copied = SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// The edit control reports a marking by its ordered ends, not by which of
// them the caret is at; the caret's place on the screen tells.
bool CaretAtStart(HWND edit, const Marking &marking)
{
    POINT caret {};
    if (marking.start == marking.end || GetFocus() != edit || !GetCaretPos(&caret))
        return false;
    const LRESULT start = SendMessageW(edit, EM_POSFROMCHAR, marking.start, 0);
    return start != -1 && GET_X_LPARAM(start) == caret.x && GET_Y_LPARAM(start) == caret.y;
}

} // namespace

void TMemo::Create(HWND parent, int id, MouseUpHandler onMouseUp)
{
    onMouseUp_ = std::move(onMouseUp);
    // No ES_AUTOHSCROLL: long lines wrap. ES_AUTOVSCROLL lets the text grow
    // past the visible lines, which a box without it refuses.
    handle_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    // Without it the box takes no more than 32,767 characters.
    SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(handle_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

std::wstring TMemo::Text() const
{
    return TextUpTo(handle_, static_cast<std::size_t>(GetWindowTextLengthW(handle_)));
}

std::wstring TMemo::SelectedText() const
{
    const Marking marking = GetMarking(handle_);
    if (marking.start == marking.end)
        return {};
    return TextUpTo(handle_, marking.end).substr(marking.start);
}

void TMemo::ReplaceAll(const std::wstring &before, const std::u16string &after, const PositionMap &moved)
{
    const Marking marking = GetMarking(handle_);
    const bool caretAtStart = CaretAtStart(handle_, marking);
    const auto firstLine = SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0);
    const auto firstVisible = static_cast<std::size_t>(SendMessageW(handle_, EM_LINEINDEX, firstLine, 0));

    // Replacing the marked whole text, rather than setting a new one, keeps
    // the edit on the box's undo buffer.
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, EM_SETSEL, 0, -1);
    SendMessageW(handle_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide(after).data()));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(handle_));
    const bool taken = length == after.size();
    // An edit control that cannot take a text tells only its parent
    // (EN_ERRSPACE). Wine's checks for the memory before it changes
    // anything; one that has taken out the old text first gets it back.
    if (!taken && length != before.size())
        SetWindowTextW(handle_, before.c_str());

    const auto anchor = moved(caretAtStart ? marking.end : marking.start);
    const auto caret = moved(caretAtStart ? marking.start : marking.end);
    if (taken)
        SendMessageW(handle_, EM_SETSEL, anchor, static_cast<LPARAM>(caret));
    else
        SendMessageW(handle_, EM_SETSEL, marking.start, marking.end);
    const auto lineNow = SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0);
    const auto lineWanted = taken ? SendMessageW(handle_, EM_LINEFROMCHAR, moved(firstVisible), 0) : firstLine;
    SendMessageW(handle_, EM_LINESCROLL, 0, lineWanted - lineNow);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
    if (!taken)
        throw std::bad_alloc();
}

LRESULT CALLBACK TMemo::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, SubclassProc, 0);
    try {
        return reinterpret_cast<TMemo *>(self)->HandleMessage(message, wParam, lParam);
    } catch (...) {
        TApplication::HandleException();
    }
    return 0;
}

LRESULT TMemo::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // A multi-line edit asks for every key (DLGC_WANTALLKEYS), so the
        // dialog keys would never see Tab; without WantTabs, Tab moves on.
        // Escape, which the edit answers by closing its parent as if it were
        // a dialog, goes to the dialog keys too, which do nothing with it.
        LRESULT code = DefSubclassProc(handle_, message, wParam, lParam);
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        return code;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // The right button's release opens the context menu; the release is
        // reported when the box is done with it, menu and all.
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        const TMouseButton button = message == WM_LBUTTONUP ? TMouseButton::mbLeft
            : message == WM_RBUTTONUP                       ? TMouseButton::mbRight
                                                            : TMouseButton::mbMiddle;
        onMouseUp_(button, wParam, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return result;
    }
    default:
        return DefSubclassProc(handle_, message, wParam, lParam);
    }
}
