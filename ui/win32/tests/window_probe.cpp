#include "ui/form1_layout.h"
#include "ui/german_texts.h"
#include "wide_text.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

/*
 * What the running program's window shows, read from another process, for
 * scripts/oom-windows.sh, which drives the program from outside while it is
 * short of memory:
 *   window_probe pid     the Windows process id of the program's window;
 *   window_probe state   the box's length, marking ("marking START END") and
 *                        the first character of its top line ("top N"), and
 *                        the error box's message, if one is open ("error
 *                        NAME", NAME the form1 constant of the message, or
 *                        its text where it is none of them).
 * Fails where there is no such window, or where the program does not answer
 * within a few seconds.
 */

namespace {

constexpr UINT kAnswerTimeoutMs = 5000;

std::wstring Widened(std::string_view text)
{
    std::wstring wide(static_cast<std::size_t>(
                          MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
        L'\0');
    MultiByteToWideChar(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// A message sent to another process's window, which may be busy or gone.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR &answer)
{
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) != 0;
}

struct ErrorBoxSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindErrorBox(HWND window, LPARAM search)
{
    auto &wanted = *reinterpret_cast<ErrorBoxSearch *>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t windowClass[16] {};
    GetClassNameW(window, windowClass, 16);
    if (process != wanted.process || !IsWindowVisible(window) || std::wcscmp(windowClass, L"#32770") != 0)
        return TRUE;
    wanted.found = window;
    return FALSE;
}

// The name of one of the window's own messages, or the text itself.
std::string MessageName(const std::string &text)
{
    const std::pair<std::string_view, const char *> messages[] = {
        {form1::kColorRefused, "kColorRefused"},
        {form1::kPasteRefused, "kPasteRefused"},
        {form1::kCutRefused, "kCutRefused"},
        {form1::kDeleteRefused, "kDeleteRefused"},
        {form1::kTypingRefused, "kTypingRefused"},
        {form1::kOutOfMemory, "kOutOfMemory"},
        {form1::kTextRefused, "kTextRefused"},
        {form1::kClipboardBusy, "kClipboardBusy"},
        {form1::kUndoRefused, "kUndoRefused"},
        {form1::kRedoRefused, "kRedoRefused"},
        {form1::kColoredWithoutHistory, "kColoredWithoutHistory"},
        {form1::kStepPartlyDone, "kStepPartlyDone"},
        {form1::kUnknownError, "kUnknownError"},
    };
    for (const auto &[message, name] : messages) {
        if (text == message)
            return name;
    }
    return text;
}

int PrintState(HWND window, DWORD process)
{
    const HWND box = FindWindowExW(window, nullptr, L"EDIT", nullptr);
    DWORD_PTR length = 0;
    DWORD start = 0;
    DWORD end = 0;
    DWORD_PTR ignored = 0;
    DWORD_PTR firstLine = 0;
    DWORD_PTR top = 0;
    if (box == nullptr || !Ask(box, WM_GETTEXTLENGTH, 0, 0, length)
        || !Ask(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end), ignored)
        || !Ask(box, EM_GETFIRSTVISIBLELINE, 0, 0, firstLine) || !Ask(box, EM_LINEINDEX, firstLine, 0, top)) {
        std::fprintf(stderr, "window_probe: the box does not answer\n");
        return 1;
    }
    std::printf("length %llu\nmarking %lu %lu\ntop %llu\n", static_cast<unsigned long long>(length), start, end,
        static_cast<unsigned long long>(top));

    ErrorBoxSearch search {process, nullptr};
    EnumWindows(FindErrorBox, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr)
        return 0;
    // The message box's text (0xFFFF, as in Windows' own template); the
    // text's length first, as another process's control is asked.
    const HWND text = GetDlgItem(search.found, 0xFFFF);
    DWORD_PTR textLength = 0;
    if (text == nullptr || !Ask(text, WM_GETTEXTLENGTH, 0, 0, textLength)) {
        std::printf("error (unreadable)\n");
        return 0;
    }
    std::wstring message(textLength + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!Ask(text, WM_GETTEXT, message.size(), reinterpret_cast<LPARAM>(message.data()), copied)) {
        std::printf("error (unreadable)\n");
        return 0;
    }
    message.resize(copied);
    std::printf("error %s\n", MessageName(Narrow(message)).c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "pid") != 0 && std::strcmp(argv[1], "state") != 0)) {
        std::fprintf(stderr, "usage: window_probe pid|state\n");
        return 2;
    }
    const HWND window = FindWindowW(nullptr, Widened(form1::kCaption).c_str());
    if (window == nullptr) {
        std::fprintf(stderr, "window_probe: no window \"%s\"\n", std::string(form1::kCaption).c_str());
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::strcmp(argv[1], "pid") == 0) {
        std::printf("%lu\n", process);
        return 0;
    }
    return PrintState(window, process);
}
