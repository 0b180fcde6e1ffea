#include "form_driver.h"

#include "application.h"
#include "wide_text.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

LPARAM At(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

// The messages of a double click: the first click, then the second press as
// WM_LBUTTONDBLCLK, and its release, where the mouse has moved to `release`.
void DoubleClickAt(HWND window, POINT point, std::optional<POINT> release = std::nullopt)
{
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
    SendMessageW(window, WM_LBUTTONUP, 0, At(point));
    SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(point));
    if (release)
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(*release));
    SendMessageW(window, WM_LBUTTONUP, 0, At(release.value_or(point)));
}

// "\n" as the box has it, and back.
std::wstring WithCrLf(std::u16string_view text)
{
    std::wstring converted;
    converted.reserve(text.size() + text.size() / 16);
    for (const char16_t unit : text) {
        if (unit == u'\n')
            converted += L'\r';
        converted += static_cast<wchar_t>(unit);
    }
    return converted;
}

std::u16string WithoutCrLf(std::wstring_view text)
{
    std::u16string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            converted += static_cast<char16_t>(text[i]);
    }
    return converted;
}

bool IsDialog(HWND window)
{
    std::array<wchar_t, 16> windowClass {};
    GetClassNameW(window, windowClass.data(), static_cast<int>(windowClass.size()));
    return IsWindowVisible(window) && std::wstring_view(windowClass.data()) == L"#32770";
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    if (!IsDialog(window))
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

// The one dialog action waiting for its dialog, and the timer that looks.
std::function<void(HWND)> pendingAction;
UINT_PTR dialogTimer = 0;

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr)
        return;
    KillTimer(nullptr, dialogTimer);
    dialogTimer = 0;
    const auto action = std::exchange(pendingAction, nullptr);
    action(dialog);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the dialog was left open";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// The error boxes' messages, kept by the timer that closes the boxes.
std::vector<std::string> errorMessages;
HWND closingErrorBox = nullptr;

BOOL CALLBACK CloseErrorBox(HWND window, LPARAM)
{
    if (!IsDialog(window) || window == closingErrorBox || WindowText(window) != Widen(form1::kErrorCaption))
        return TRUE;
    // The message box's text (0xFFFF, as in Windows' own template).
    const std::wstring message = ItemText(window, 0xFFFF);
    const std::string utf8 = Narrow(message);
    // A box that the window does not own opens away from it.
    wchar_t ownerClass[64] = L"";
    GetClassNameW(GetWindow(window, GW_OWNER), ownerClass, 64);
    errorMessages.push_back(
        (std::wstring_view(ownerClass) == L"Glintmark.TForm1" ? "" : "not over the window: ") + utf8);
    closingErrorBox = window;
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK LookForErrorBox(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), CloseErrorBox, 0);
}

UINT_PTR errorBoxTimer = 0;

// Context menus open in a modal loop of their own; this ends it.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EndMenu();
}

} // namespace

FormDriver::FormDriver()
{
    errorBoxTimer = SetTimer(nullptr, 0, 10, LookForErrorBox);
}

FormDriver::~FormDriver()
{
    KillTimer(nullptr, errorBoxTimer);
}

void FormDriver::StartWindow(form1::Services services)
{
    form.reset();
    form = std::make_unique<TForm1>(std::move(services), [this](CHOOSECOLORW &settings) {
        start_ = settings.rgbResult;
        if (!answer_)
            return false;
        settings.rgbResult = RGB(answer_->red, answer_->green, answer_->blue);
        return true;
    });
    form->show();
    SetForegroundWindow(form->handle());
    // Beside the box's own subclass, which has the ID 0.
    SetWindowSubclass(memo(), WatchPaint, 1, reinterpret_cast<DWORD_PTR>(this));
    TApplication::ProcessMessages();
}

LRESULT CALLBACK FormDriver::WatchPaint(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, WatchPaint, 1);
    auto *driver = reinterpret_cast<FormDriver *>(self);
    if (message == WM_PAINT && driver->WaitCursorShown())
        driver->paintedUnderWaitCursor_ = true;
    return DefSubclassProc(window, message, wParam, lParam);
}

std::size_t FormDriver::ToBox(std::size_t position) const
{
    const std::wstring text = WindowText(memo());
    std::size_t at = 0;
    for (std::size_t counted = 0; at < text.size() && counted < position; ++at) {
        if (!(text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n'))
            ++counted;
    }
    return at;
}

std::size_t FormDriver::FromBox(std::size_t position) const
{
    const std::wstring text = WindowText(memo());
    std::size_t breaks = 0;
    for (std::size_t at = 0; at + 1 < std::min(position + 1, text.size()); ++at) {
        if (text[at] == L'\r' && text[at + 1] == L'\n')
            ++breaks;
    }
    return position - breaks;
}

std::u16string FormDriver::Text() const
{
    return WithoutCrLf(WindowText(memo()));
}

std::u16string FormDriver::Selection() const
{
    return WithoutCrLf(form->selection());
}

contract::BoxState FormDriver::State() const
{
    const HWND box = memo();
    const form1::Marking marking = MarkingOf(box);

    const auto firstLine = SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0);
    const auto topStart = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, firstLine, 0));
    const LRESULT next = SendMessageW(box, EM_LINEINDEX, firstLine + 1, 0);
    const std::size_t length = static_cast<std::size_t>(GetWindowTextLengthW(box));

    RECT format {};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    TEXTMETRICW metrics {};
    GetTextMetricsW(FontDc(box).get(), &metrics);
    const LRESULT lines = (format.bottom - format.top) / std::max(1L, metrics.tmHeight);
    const LRESULT caretLine = SendMessageW(box, EM_LINEFROMCHAR, marking.caret, 0) - firstLine;

    const LRESULT topPoint = SendMessageW(box, EM_POSFROMCHAR, topStart, 0);
    return {
        FromBox(marking.anchor),
        FromBox(marking.caret),
        FromBox(topStart),
        next == -1 ? FromBox(length) + 1 : FromBox(static_cast<std::size_t>(next)),
        topPoint == -1 ? 0 : static_cast<short>(HIWORD(topPoint)) - static_cast<int>(format.top),
        caretLine >= 0 && caretLine < lines,
        caretLine == lines - 1,
        GetFocus() == box,
    };
}

bool FormDriver::WaitCursorShown() const
{
    return GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
}

bool FormDriver::BoxPaintedUnderWaitCursor()
{
    return std::exchange(paintedUnderWaitCursor_, false);
}

std::size_t FormDriver::LongLineLength() const
{
    // Wine's edit control wraps a line in time that grows with the square of
    // its length: a 40,000-character line takes it seconds, a million hours.
    return UnderWine() ? 20'000 : 1'000'000;
}

void FormDriver::Paste(std::u16string_view text)
{
    SetFocus(memo());
    const std::wstring pasted = WithCrLf(text);
    SendMessageW(memo(), EM_SETSEL, 0, -1);
    SendMessageW(memo(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
}

void FormDriver::Type(std::u16string_view text)
{
    for (const char16_t character : text)
        PostMessageW(GetFocus(), WM_CHAR, character == u'\n' ? L'\r' : static_cast<wchar_t>(character), 1);
    TApplication::ProcessMessages();
}

void FormDriver::ScrollTo(std::size_t position)
{
    // From the end of the text, the box scrolls up just far enough to show
    // the caret: its line comes to the top.
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(memo()));
    SendMessageW(memo(), EM_SETSEL, length, static_cast<LPARAM>(length));
    SendMessageW(memo(), EM_SCROLLCARET, 0, 0);
    const std::size_t at = ToBox(position);
    SendMessageW(memo(), EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(memo(), EM_SCROLLCARET, 0, 0);
}

MarkedRange FormDriver::marking() const
{
    return MarkedRangeOf(memo());
}

void FormDriver::key(UINT virtualKey, bool shift, bool control, bool alt)
{
    // Posted to the control with the focus, as Windows posts a key stroke,
    // with the keyboard state that goes with it (the controls ask for it with
    // GetKeyState). Not through SendInput: that goes to whichever thread has
    // the foreground when the system gets to it, which after a window has
    // closed may, on a busy machine, still be another program's for a
    // moment; its strokes are then lost to the test.
    std::array<BYTE, 256> keys {};
    GetKeyboardState(keys.data());
    const auto hold = [&keys](std::initializer_list<UINT> held, bool down) {
        for (const UINT key : held)
            keys[key] = down ? 0x80 : 0;
    };
    hold({VK_SHIFT, VK_LSHIFT}, shift);
    hold({VK_CONTROL, VK_LCONTROL}, control);
    hold({VK_MENU, VK_LMENU}, alt);
    hold({virtualKey}, true);
    SetKeyboardState(keys.data());
    const HWND focus = GetFocus();
    // A key struck with Alt held comes as a system key, with the flag of Alt.
    const auto stroke = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) | (alt ? KF_ALTDOWN : 0));
    PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, MAKELPARAM(1, stroke));
    TApplication::ProcessMessages();
    hold({virtualKey}, false);
    SetKeyboardState(keys.data());
    PostMessageW(GetFocus(), alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, MAKELPARAM(1, stroke | KF_REPEAT | KF_UP));
    TApplication::ProcessMessages();
    hold({VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL, VK_MENU, VK_LMENU}, false);
    SetKeyboardState(keys.data());
}

POINT FormDriver::pointAt(std::size_t position) const
{
    // The edit control places characters, not the end of the text: that is
    // at the far right of the last character's line.
    const std::size_t length = static_cast<std::size_t>(GetWindowTextLengthW(memo()));
    const bool end = position == length && length > 0;
    const LRESULT point = SendMessageW(memo(), EM_POSFROMCHAR, end ? length - 1 : position, 0);
    EXPECT_NE(point, -1) << "no place for position " << position;
    POINT at {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    if (end) {
        RECT box {};
        GetClientRect(memo(), &box);
        at.x = box.right - 1;
    }
    return at;
}

void FormDriver::MarkWithMouse(std::size_t from, std::size_t to)
{
    const POINT start = pointAt(ToBox(from));
    const POINT end = pointAt(ToBox(to));
    SendMessageW(memo(), WM_LBUTTONDOWN, MK_LBUTTON, At(start));
    SendMessageW(memo(), WM_MOUSEMOVE, MK_LBUTTON, At(end));
    SendMessageW(memo(), WM_LBUTTONUP, 0, At(end));
}

void FormDriver::MarkWithKeyboard(std::size_t anchor, std::size_t caret)
{
    SendMessageW(memo(), EM_SETSEL, ToBox(anchor), static_cast<LPARAM>(ToBox(caret)));
}

void FormDriver::clickWith(contract::MouseButton button, POINT where)
{
    UINT down = WM_LBUTTONDOWN;
    UINT up = WM_LBUTTONUP;
    WPARAM held = MK_LBUTTON;
    WPARAM which = 0;
    switch (button) {
    case contract::MouseButton::Left:
        break;
    case contract::MouseButton::Right:
        SetTimer(nullptr, 0, 10, CloseMenu);
        down = WM_RBUTTONDOWN;
        up = WM_RBUTTONUP;
        held = MK_RBUTTON;
        break;
    case contract::MouseButton::Middle:
        // Wine's edit control pastes the clipboard on a middle click, where
        // Windows' does nothing; the clipboard is left empty for it.
        if (OpenClipboardSoon(form->handle())) {
            EmptyClipboard();
            CloseClipboard();
        }
        down = WM_MBUTTONDOWN;
        up = WM_MBUTTONUP;
        held = MK_MBUTTON;
        break;
    case contract::MouseButton::Back:
    case contract::MouseButton::Forward:
        down = WM_XBUTTONDOWN;
        up = WM_XBUTTONUP;
        which = button == contract::MouseButton::Back ? XBUTTON1 : XBUTTON2;
        held = which == XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2;
        break;
    }
    SendMessageW(memo(), down, MAKEWPARAM(held, which), At(where));
    SendMessageW(memo(), up, MAKEWPARAM(0, which), At(where));
}

void FormDriver::ClickInBox(contract::MouseButton button)
{
    RECT box {};
    GetClientRect(memo(), &box);
    clickWith(button, {box.right / 2, box.bottom / 2});
}

std::optional<FormDriver::Glyph> FormDriver::glyphAt(std::size_t position) const
{
    // Where Uniscribe puts the character in its line, laid out as the edit
    // control lays out and draws each line (LineLayout), and checked against
    // where the control itself puts the caret.
    const HWND box = memo();
    const LRESULT line = SendMessageW(box, EM_LINEFROMCHAR, position, 0);
    const auto start = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    const auto length = static_cast<std::size_t>(SendMessageW(box, EM_LINELENGTH, start, 0));
    if (position < start || position >= start + length)
        return std::nullopt;
    const LRESULT origin = SendMessageW(box, EM_POSFROMCHAR, start, 0);
    const std::wstring text = WindowText(box);
    const LineLayout layout(box, std::wstring_view(text).substr(start, length));
    EXPECT_TRUE(layout) << "the layout of the line of character " << position;
    if (!layout)
        return std::nullopt;
    const auto [leading, trailing] = layout.Edges(position - start);
    const int x = static_cast<short>(LOWORD(origin));
    // Wine's edit control puts the caret before a character at the trailing
    // edge of the one before it: there the layout and the control agree.
    if (UnderWine() && position + 1 < start + length) {
        EXPECT_EQ(static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, position + 1, 0))), x + trailing)
            << "the trailing edge of character " << position << ", as the edit control has it";
    }
    return Glyph {x + std::min(leading, trailing), std::abs(trailing - leading),
        static_cast<short>(HIWORD(origin)) + layout.lineHeight() / 2, trailing < leading};
}

int FormDriver::GlyphWidth(std::size_t position) const
{
    const std::optional<Glyph> glyph = glyphAt(ToBox(position));
    return glyph ? glyph->width : 0;
}

void FormDriver::DoubleClickOnGlyph(std::size_t position, int column)
{
    const std::optional<Glyph> glyph = glyphAt(ToBox(position));
    ASSERT_TRUE(glyph && column >= 0 && column < glyph->width) << "no column " << column << " at " << position;
    DoubleClickAt(memo(), {glyph->left + column, glyph->middle});
}

POINT FormDriver::pointOn(std::size_t position, contract::Side side) const
{
    // Some characters take no room (joiners), and the mouse cannot be on
    // them: the character is then the one further on that side that takes
    // room. The half next to `position` is, for the character before it,
    // its trailing half: its right half, or its left in right-to-left text.
    const bool before = side == contract::Side::Before;
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(memo()));
    std::size_t character = before ? position - 1 : position;
    std::optional<Glyph> glyph = glyphAt(character);
    while ((!glyph || glyph->width == 0) && (before ? character > 0 : character + 1 < length)) {
        character = before ? character - 1 : character + 1;
        glyph = glyphAt(character);
    }
    EXPECT_TRUE(glyph && glyph->width > 0) << "no glyph for character " << character;
    if (!glyph)
        return {};
    const int quarter = std::max(1, glyph->width / 4);
    return {glyph->left + (before != glyph->rightToLeft ? glyph->width - quarter : glyph->width / 4), glyph->middle};
}

void FormDriver::DoubleClickInBox(std::size_t position, contract::Side side)
{
    DoubleClickAt(memo(), pointOn(ToBox(position), side));
}

void FormDriver::DoubleClickAndDrag(std::size_t position, std::size_t to)
{
    DoubleClickAt(memo(), pointOn(ToBox(position), contract::Side::Before), pointOn(ToBox(to), contract::Side::Before));
}

// Wine's edit control marks the whole text on Ctrl+A as the box does, so
// under Wine this shows what happens, not whose doing it is.
void FormDriver::SelectAllWithKeys()
{
    SetFocus(memo());
    key('A', false, true);
}

void FormDriver::PutOnClipboard(std::u16string_view text)
{
    PutTextOnClipboard(form->handle(), WithCrLf(text));
}

void FormDriver::DoubleClick(std::string_view button)
{
    const HWND handle = form->control(button);
    ASSERT_NE(handle, nullptr) << "no button " << button;
    DoubleClickAt(handle, {10, 10});
    TApplication::ProcessMessages();
}

void FormDriver::Click(std::string_view button)
{
    const HWND handle = form->control(button);
    ASSERT_NE(handle, nullptr) << "no button " << button;
    SendMessageW(handle, BM_CLICK, 0, 0);
    TApplication::ProcessMessages();
}

contract::ControlView FormDriver::Control(std::string_view name) const
{
    const HWND control = form->control(name);
    const RECT bounds = BoundsIn(form->handle(), control);
    const LOGFONTW font = FontOf(control);
    const auto [face, captionWidth] = RenderedFont(control);
    // In the layout's pixels, whatever the monitor's dots per inch.
    const int dpi = static_cast<int>(GetDpiForWindow(form->handle()));
    const auto unscaled = [dpi](long pixels) { return MulDiv(static_cast<int>(pixels), form1::kLayoutDpi, dpi); };

    std::wstring accessibleName;
    IAccessible *accessible = nullptr;
    // MinGW-w64's IID_IAccessible comes from oleacc.dll's exports, which
    // oleacc.h does not declare as imported: the name links to something
    // else than the IID. __uuidof gives the IID itself.
    if (AccessibleObjectFromWindow(
            control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void **>(&accessible))
        == S_OK) {
        VARIANT self {};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (accessible->get_accName(self, &text) == S_OK && text != nullptr)
            accessibleName = text;
        SysFreeString(text);
        accessible->Release();
    }
    // The box's own text is no caption.
    const std::wstring caption = control == memo() ? std::wstring() : WindowText(control);
    return {{unscaled(bounds.left), unscaled(bounds.top), unscaled(bounds.right - bounds.left),
                unscaled(bounds.bottom - bounds.top)},
        Narrow(caption), unscaled(captionWidth), Narrow(font.lfFaceName), unscaled(-font.lfHeight),
        Narrow(accessibleName)};
}

std::string FormDriver::FocusedControl() const
{
    const HWND focus = GetFocus();
    for (const form1::Control &control : form1::kControls) {
        if (form->control(control.name) == focus)
            return std::string(control.name);
    }
    return {};
}

void FormDriver::PressTab(bool shift)
{
    key(VK_TAB, shift);
}

void FormDriver::Press(std::string_view button, contract::Key pressed)
{
    SetFocus(form->control(button));
    TApplication::ProcessMessages();
    key(pressed == contract::Key::Space ? VK_SPACE : VK_RETURN);
}

void FormDriver::PressOn(std::string_view control, const contract::Chord &chord)
{
    const HWND handle = form->control(control);
    ASSERT_NE(handle, nullptr) << "no control " << control;
    if (GetFocus() != handle) {
        SetFocus(handle);
        TApplication::ProcessMessages();
    }
    const auto virtualKey = [&chord]() -> UINT {
        switch (chord.key) {
        case contract::NamedKey::Letter:
            return static_cast<UINT>(chord.letter);
        case contract::NamedKey::Insert:
            return VK_INSERT;
        case contract::NamedKey::Backspace:
            return VK_BACK;
        case contract::NamedKey::Delete:
            return VK_DELETE;
        case contract::NamedKey::Enter:
            return VK_RETURN;
        case contract::NamedKey::Space:
            return VK_SPACE;
        case contract::NamedKey::Tab:
            return VK_TAB;
        case contract::NamedKey::Left:
            return VK_LEFT;
        case contract::NamedKey::Right:
            return VK_RIGHT;
        }
        return 0;
    };
    key(virtualKey(), chord.shift, chord.control, chord.alt);
}

void FormDriver::Undo()
{
    key('Z', false, true);
}

void FormDriver::Redo()
{
    key('Y', false, true);
}

void FormDriver::PressInsert()
{
    key(VK_INSERT);
}

// What a window gets from an input method once the user has composed text
// in it: the start of the composition, the composed characters one at a
// time, and its end. (The tests' Wine has no input method of its own to
// compose with.)
void FormDriver::CommitThroughInputMethod(std::u16string_view text)
{
    SendMessageW(memo(), WM_IME_STARTCOMPOSITION, 0, 0);
    for (const char16_t character : text)
        SendMessageW(memo(), WM_IME_CHAR, character, 1);
    SendMessageW(memo(), WM_IME_ENDCOMPOSITION, 0, 0);
}

namespace {

contract::UndoEntries openMenuEntries {};

// Reads the open context menu's first two entries, undo and redo, and
// closes it.
void CALLBACK ReadUndoEntries(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (menuWindow == nullptr)
        return;
    KillTimer(nullptr, timer);
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    const auto offered = [menu](UINT position) {
        return (GetMenuState(menu, position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
    };
    openMenuEntries = {offered(0), offered(1)};
    EndMenu();
}

} // namespace

contract::UndoEntries FormDriver::ContextMenuUndoEntries()
{
    openMenuEntries = {false, false};
    SetTimer(nullptr, 0, 10, ReadUndoEntries);
    RECT box {};
    GetWindowRect(memo(), &box);
    SendMessageW(memo(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo()), MAKELPARAM(box.left + 5, box.top + 5));
    return openMenuEntries;
}

contract::Rgb FormDriver::UsePalette(std::optional<contract::Rgb> answer)
{
    answer_ = answer;
    Click("Button10");
    return {GetRValue(start_), GetGValue(start_), GetBValue(start_)};
}

std::vector<std::string> FormDriver::DrainErrors()
{
    return std::exchange(errorMessages, {});
}

void PutTextOnClipboard(HWND owner, std::wstring_view text)
{
    // Wine's clipboard is shared with the other programs of the desktop,
    // which may hold it for a moment.
    ASSERT_TRUE(OpenClipboardSoon(owner));
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory != nullptr) {
        auto *units = static_cast<wchar_t *>(GlobalLock(memory));
        std::memcpy(units, text.data(), text.size() * sizeof(wchar_t));
        units[text.size()] = L'\0';
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
    ASSERT_NE(memory, nullptr);
}

void WhenDialogOpens(std::function<void(HWND dialog)> action)
{
    pendingAction = std::move(action);
    dialogTimer = SetTimer(nullptr, 0, 10, LookForDialog);
}

std::wstring ItemText(HWND dialog, int item)
{
    return WindowText(GetDlgItem(dialog, item));
}

RECT BoundsIn(HWND parent, HWND child)
{
    RECT bounds {};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&bounds), 2);
    return bounds;
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

std::pair<std::wstring, int> RenderedFont(HWND control)
{
    std::wstring face(LF_FACESIZE, L'\0');
    face.resize(
        static_cast<std::size_t>(GetTextFaceW(FontDc(control).get(), static_cast<int>(face.size()), face.data())) - 1);
    return {face, TextExtent(control, WindowText(control)).cx};
}

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
