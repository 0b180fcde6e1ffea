#include "application.h"

#include "wide_text.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr const wchar_t *kOutOfMemory
    = L"F\u00FCr diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";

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
    const wchar_t *message = L"Unbekannter Fehler";
    std::string_view what;
    try {
        throw;
    } catch (const std::bad_alloc &) {
        message = kOutOfMemory;
    } catch (const std::exception &error) {
        // Still alive: the caller's catch block holds the same exception.
        what = error.what();
    } catch (...) { }

    std::wstring described;
    if (!what.empty()) {
        try {
            described = Widen(what, CP_ACP);
            message = described.c_str();
        } catch (const std::exception &) {
            message = kOutOfMemory;
        }
    }
    MessageBoxW(GetActiveWindow(), message, L"Glintmark", MB_OK | MB_ICONERROR);
}
