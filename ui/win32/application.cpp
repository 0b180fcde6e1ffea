#include "application.h"

#include "ui/german_texts.h"
#include "ui/window_error.h"
#include "wide_text.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The error box's caption and the window's own messages, made wide while
// there is memory: the error box that says memory ran out must not need any
// for its words.
std::wstring errorCaption;
std::array<std::wstring, std::size(form1::kOwnMessages)> ownMessages;

// One of the window's own messages as made wide at the start; nullptr for
// any other.
const std::wstring *OwnMessage(std::string_view message)
{
    for (std::size_t i = 0; i < std::size(form1::kOwnMessages); ++i) {
        if (form1::kOwnMessages[i] == message)
            return &ownMessages[i];
    }
    return nullptr;
}

// Memory held back for the error box where memory has run out: given up
// before the text box puts back what a step changed and repaints, and
// before the error box opens, and taken back once the error box is closed.
// Wine 8.0's MessageBoxW measures its text with DrawTextExW, whose word
// breaking (user32's TEXT_WordBreak) takes an array from the heap and reads
// it without checking: where the heap gets no memory, the program crashes in
// the error box. Wine's heap grows by a new piece of at least 4 MB of
// address space once it has grown that far. With all memory gone, the error
// box came up with 4 MB given back, not with 2 MB; with a message from
// elsewhere, which is made wide in the C run-time's heap first, with 8 MB,
// not with 6 MB. Address space of its own, committed, not a block of a heap,
// which would keep what is given back for itself.
constexpr SIZE_T kErrorBoxReserve = 8 << 20;
void *errorBoxReserve = nullptr;
// Error boxes open within each other's message loops; the outermost one
// takes the reserve back.
int errorBoxesOpen = 0;

void HoldReserve() noexcept
{
    if (errorBoxReserve == nullptr)
        errorBoxReserve = VirtualAlloc(nullptr, kErrorBoxReserve, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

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
    // A long step (a command, its undo or its redo on a large text, or a
    // large paste) keeps the program from its messages for seconds: after
    // five, Windows would put a ghost of the window in its place, whose
    // close button ends the program, and the text with it. The window stays
    // itself, with the wait cursor over it, until the step is done.
    DisableProcessWindowsGhosting();
    errorCaption = Widen(form1::kErrorCaption);
    for (std::size_t i = 0; i < std::size(form1::kOwnMessages); ++i)
        ownMessages[i] = Widen(form1::kOwnMessages[i]);
    HoldReserve();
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
    GiveUpReserve();
    ++errorBoxesOpen;
    const std::wstring *shown = message.own ? OwnMessage(message.text) : nullptr;
    std::wstring wide;
    if (shown == nullptr) {
        // Without the memory for the message, the box says that memory ran
        // out.
        try {
            wide = Widen(message.text, message.own ? CP_UTF8 : CP_ACP);
        } catch (...) {
            shown = OwnMessage(form1::kOutOfMemory);
        }
    }
    MessageBoxW(GetActiveWindow(), shown != nullptr ? shown->c_str() : wide.c_str(), errorCaption.c_str(),
        MB_OK | MB_ICONERROR);
    if (--errorBoxesOpen == 0)
        HoldReserve();
}

void TApplication::GiveUpReserve() noexcept
{
    if (errorBoxReserve != nullptr)
        VirtualFree(std::exchange(errorBoxReserve, nullptr), 0, MEM_RELEASE);
}
