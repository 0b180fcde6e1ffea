#include "form_driver.h"

#include "application.h"
#include "markup/colorize.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

LPARAM At(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

// The one dialog action waiting for its dialog, and the timer that looks.
std::function<void(HWND)> pendingAction;
UINT_PTR dialogTimer = 0;

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    std::array<wchar_t, 16> windowClass {};
    GetClassNameW(window, windowClass.data(), static_cast<int>(windowClass.size()));
    if (IsWindowVisible(window) && std::wstring_view(windowClass.data()) == L"#32770") {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Context menus open in a modal loop of their own; this ends it.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EndMenu();
}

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

} // namespace

FormDriver::FormDriver(std::unique_ptr<TForm1> window)
    : form(std::move(window))
{
    form->show();
    SetForegroundWindow(form->handle());
    TApplication::ProcessMessages();
}

std::wstring FormDriver::text() const
{
    return WindowText(memo());
}

std::pair<std::size_t, std::size_t> FormDriver::marking() const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(memo(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void FormDriver::type(std::wstring_view text)
{
    for (const wchar_t character : text)
        PostMessageW(GetFocus(), WM_CHAR, character, 1);
    TApplication::ProcessMessages();
}

void FormDriver::paste(std::wstring_view text)
{
    const std::wstring terminated(text);
    SendMessageW(memo(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(terminated.c_str()));
}

void FormDriver::key(UINT virtualKey, bool shift, bool control)
{
    // Real key strokes, so that the keyboard state that the controls ask for
    // (GetKeyState) is the one that goes with them.
    std::vector<INPUT> strokes;
    const auto stroke = [&strokes](UINT key, bool up) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(key);
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        strokes.push_back(input);
    };
    if (shift)
        stroke(VK_SHIFT, false);
    if (control)
        stroke(VK_CONTROL, false);
    stroke(virtualKey, false);
    stroke(virtualKey, true);
    if (control)
        stroke(VK_CONTROL, true);
    if (shift)
        stroke(VK_SHIFT, true);
    SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
    TApplication::ProcessMessages();
}

POINT FormDriver::pointAt(std::size_t position) const
{
    // The edit control places characters, not the end of the text: that is
    // at the far right of the last character's line.
    const std::size_t length = text().size();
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

void FormDriver::markWithMouse(std::size_t from, std::size_t to)
{
    const POINT start = pointAt(from);
    const POINT end = pointAt(to);
    SendMessageW(memo(), WM_LBUTTONDOWN, MK_LBUTTON, At(start));
    SendMessageW(memo(), WM_MOUSEMOVE, MK_LBUTTON, At(end));
    SendMessageW(memo(), WM_LBUTTONUP, 0, At(end));
}

void FormDriver::clickWith(TMouseButton button, POINT where)
{
    switch (button) {
    case TMouseButton::mbLeft:
        SendMessageW(memo(), WM_LBUTTONDOWN, MK_LBUTTON, At(where));
        SendMessageW(memo(), WM_LBUTTONUP, 0, At(where));
        break;
    case TMouseButton::mbRight:
        SetTimer(nullptr, 0, 10, CloseMenu);
        SendMessageW(memo(), WM_RBUTTONDOWN, MK_RBUTTON, At(where));
        SendMessageW(memo(), WM_RBUTTONUP, 0, At(where));
        break;
    case TMouseButton::mbMiddle:
        SendMessageW(memo(), WM_MBUTTONDOWN, MK_MBUTTON, At(where));
        SendMessageW(memo(), WM_MBUTTONUP, 0, At(where));
        break;
    }
}

void FormDriver::markAndTake(std::size_t from, std::size_t to)
{
    SendMessageW(memo(), EM_SETSEL, from, static_cast<LPARAM>(to));
    RECT box {};
    GetClientRect(memo(), &box);
    clickWith(TMouseButton::mbRight, {box.right / 2, box.bottom / 2});
}

void FormDriver::click(std::string_view button)
{
    const HWND handle = form->control(button);
    ASSERT_NE(handle, nullptr) << "no button " << button;
    SendMessageW(handle, BM_CLICK, 0, 0);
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

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring Colorized(std::wstring_view text, std::wstring_view selection, std::wstring_view code)
{
    return std::wstring(Wide(markup::ColorizeText(Utf16(text), Utf16(selection), Utf16(code))));
}
