#include "memo.h"

#include "application.h"
#include "ui/form1_common.h"

#include <commctrl.h>
#include <windowsx.h>

#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// The marked characters, [start, end), as the edit control reports them.
struct MarkedRange {
    DWORD start = 0;
    DWORD end = 0;
};

MarkedRange GetMarkedRange(HWND edit)
{
    MarkedRange marking;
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
bool CaretAtStart(HWND edit, const MarkedRange &marking)
{
    POINT caret {};
    if (marking.start == marking.end || GetFocus() != edit || !GetCaretPos(&caret))
        return false;
    const LRESULT start = SendMessageW(edit, EM_POSFROMCHAR, marking.start, 0);
    return start != -1 && GET_X_LPARAM(start) == caret.x && GET_Y_LPARAM(start) == caret.y;
}

std::size_t Fingerprint(std::u16string_view text)
{
    return std::hash<std::u16string_view> {}(text) ^ text.size();
}

// Stops the box from painting while it changes, and paints it once after,
// at once, so that a wait cursor lasts until the box shows the change.
class FrozenView {
public:
    explicit FrozenView(HWND edit)
        : edit_(edit)
    {
        SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
    }
    FrozenView(const FrozenView &) = delete;
    FrozenView &operator=(const FrozenView &) = delete;
    ~FrozenView()
    {
        SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(edit_, nullptr, TRUE);
        UpdateWindow(edit_);
    }

private:
    HWND edit_;
};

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
    const MarkedRange marking = GetMarkedRange(handle_);
    if (marking.start == marking.end)
        return {};
    return TextUpTo(handle_, marking.end).substr(marking.start);
}

void TMemo::ApplyColorCommand(const markup::ColorCommand<char16_t> &command)
{
    if (command.empty())
        return;
    const std::wstring before = Text();
    const std::u16string after = command.Apply(form1::Utf16(before));
    // A text beyond the box's limit is refused before the box is touched,
    // so that its undo keeps what it held.
    if (after.size() > static_cast<std::size_t>(SendMessageW(handle_, EM_GETLIMITTEXT, 0, 0)))
        throw form1::WindowError(form1::kTextRefused);

    const Place place = CurrentPlace();
    const FrozenView frozen(handle_);
    // Replacing the marked whole text, rather than setting a new one, keeps
    // the edit on the box's undo buffer.
    SendMessageW(handle_, EM_SETSEL, 0, -1);
    SendMessageW(
        handle_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(form1::FromUtf16<std::wstring_view>(after).data()));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(handle_));
    if (length != after.size()) {
        // An edit control that cannot take a text tells only its parent
        // (EN_ERRSPACE). Wine's checks for the memory before it changes
        // anything; one that has taken out the old text first gets it back.
        if (length != before.size())
            SetWindowTextW(handle_, before.c_str());
        ShowPlace(place);
        throw form1::WindowError(form1::kOutOfMemory);
    }
    const auto moved = [&command](std::size_t position) { return command.ColoredPosition(position); };
    const Place coloredPlace {moved(place.anchor), moved(place.caret), moved(place.top)};
    lastCommand_ = LastCommand {place, coloredPlace, Fingerprint(form1::Utf16(before)), Fingerprint(after), false};
    ShowPlace(coloredPlace);
}

TMemo::Place TMemo::CurrentPlace() const
{
    const MarkedRange marking = GetMarkedRange(handle_);
    const bool caretAtStart = CaretAtStart(handle_, marking);
    const auto firstLine = SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0);
    return {caretAtStart ? marking.end : marking.start, caretAtStart ? marking.start : marking.end,
        static_cast<std::size_t>(SendMessageW(handle_, EM_LINEINDEX, firstLine, 0))};
}

void TMemo::ShowPlace(const Place &place)
{
    SendMessageW(handle_, EM_SETSEL, place.anchor, static_cast<LPARAM>(place.caret));
    const auto topLine = SendMessageW(handle_, EM_LINEFROMCHAR, place.top, 0);
    SendMessageW(handle_, EM_LINESCROLL, 0, topLine - SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(handle_, EM_SCROLLCARET, 0, 0);
}

// The box's undo, which takes back its last edit, and a second time brings
// it again. Where that edit is a colour command, the marking and the view of
// the side it brings come back too; the box itself would mark the whole text
// and show its end.
LRESULT TMemo::UndoOrRedo(UINT message, WPARAM wParam, LPARAM lParam)
{
    const WaitCursor waiting;
    if (!lastCommand_)
        return DefSubclassProc(handle_, message, wParam, lParam);
    const FrozenView frozen(handle_);
    const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
    const bool undoing = !lastCommand_->undone;
    const std::wstring text = Text();
    if (Fingerprint(form1::Utf16(text)) == (undoing ? lastCommand_->textBefore : lastCommand_->textAfter)) {
        lastCommand_->undone = undoing;
        ShowPlace(undoing ? lastCommand_->before : lastCommand_->after);
    } else {
        // The box's undo holds an edit made since.
        lastCommand_.reset();
    }
    return result;
}

markup::Span TMemo::WordAt(std::size_t position) const
{
    return markup::WordAt(form1::Utf16(Text()), position);
}

void TMemo::Mark(const form1::Marking &marking)
{
    SendMessageW(handle_, EM_SETSEL, marking.anchor, static_cast<LPARAM>(marking.caret));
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
    case WM_KEYDOWN:
        // Older multi-line edit controls ignore Ctrl+A.
        if (wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
            SendMessageW(handle_, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_CHAR:
        // The character that Ctrl+A makes, which such a control takes for
        // text.
        if (wParam == 0x01)
            return 0;
        break;
    case WM_UNDO:
    case EM_UNDO:
        return UndoOrRedo(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        doubleClick_.reset();
        break;
    case WM_LBUTTONDBLCLK: {
        // The click before put the caret where the word is. The edit
        // control's own double click marks a run of anything but blanks,
        // with the blank behind it ("damage " and "|cffffcc00damage|r."
        // alike), and only its part on one line of a word that it wraps;
        // the box marks its own word in place of it. The control's word
        // breaks still decide where it wraps lines and where Ctrl+Left and
        // Ctrl+Right go, so that a line never breaks inside "don't" or a tag.
        const std::size_t clicked = GetMarkedRange(handle_).end;
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        const markup::Span word = WordAt(clicked);
        doubleClick_ = DoubleClick {word, word.start};
        Mark({word.start, word.end});
        return result;
    }
    case WM_MOUSEMOVE: {
        if (!doubleClick_ || (wParam & MK_LBUTTON) == 0)
            break;
        // The edit control, which holds the mouse since the double click,
        // moves the caret to the character under it, from the anchor that
        // the box gave it; the box makes whole words of that.
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        const MarkedRange moved = GetMarkedRange(handle_);
        const std::size_t pointed = moved.start == doubleClick_->anchor ? moved.end : moved.start;
        const form1::Marking marking = form1::WordwiseMarking(doubleClick_->word, WordAt(pointed));
        doubleClick_->anchor = marking.anchor;
        Mark(marking);
        return result;
    }
    case WM_CAPTURECHANGED:
        doubleClick_.reset();
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP: {
        // The right button's release opens the context menu; the release is
        // reported when the box is done with it, menu and all.
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        TMouseButton button = TMouseButton::mbMiddle;
        if (message == WM_LBUTTONUP)
            button = TMouseButton::mbLeft;
        else if (message == WM_RBUTTONUP)
            button = TMouseButton::mbRight;
        else if (message == WM_XBUTTONUP)
            button = GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? TMouseButton::mbExtra1 : TMouseButton::mbExtra2;
        onMouseUp_(button, GET_KEYSTATE_WPARAM(wParam), POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // An application that handles WM_XBUTTONUP returns TRUE.
        return message == WM_XBUTTONUP ? TRUE : result;
    }
    }
    return DefSubclassProc(handle_, message, wParam, lParam);
}
