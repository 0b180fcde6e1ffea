#include "application.h"

#include "ui/form1_common.h"
#include "wide_text.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace {

// The error box's caption and the message for a lack of memory, made while
// there is memory.
std::wstring errorCaption;
std::wstring outOfMemory;

// Gives the keyboard interface of a dialog (Tab, Space, Enter, Escape) to the
// top-level window that the message is for.
void Dispatch(MSG &message)
{
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

TApplication::TApplication(int &, char **)
{
    const INITCOMMONCONTROLSEX controls {sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    errorCaption = Widen(form1::kErrorCaption);
    outOfMemory = Widen(form1::kOutOfMemory);
}

int TApplication::exec()
{
    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    return static_cast<int>(message.wParam);
}

void TApplication::ProcessMessages()
{
    MSG message {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

void TApplication::HandleException() noexcept
{
    const form1::ErrorMessage message = form1::CurrentErrorMessage();
    // Without the memory for the message, the box says that memory ran out.
    std::wstring wide;
    bool widened = false;
    try {
        wide = Widen(message.text, message.own ? CP_UTF8 : CP_ACP);
        widened = true;
    } catch (...) { }
    MessageBoxW(
        GetActiveWindow(), widened ? wide.c_str() : outOfMemory.c_str(), errorCaption.c_str(), MB_OK | MB_ICONERROR);
}
