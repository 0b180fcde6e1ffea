#include "tests_desktop.h"

#include <windows.h>

#include <cstdio>

// Holds Wine's server, the window tests' desktop and the default desktop for
// a run of tests under Wine (scripts/wine-desktop.sh). Wine closes a desktop a
// second after the last program on it has ended. A test that starts while the
// tests' desktop closes is left on a desktop without its desktop window, where
// CreateWindowExW fails without an error code. Every window test starts on the
// default desktop before it enters its own; where that one has closed, Wine
// starts its desktop window's explorer.exe from the test, with the test's
// standard error, which it keeps open until the desktop closes again: each
// test would last a second longer. A window on each desktop keeps both open,
// and the server running, until the holder is ended or an hour has passed.
namespace {

bool HoldThreadDesktop()
{
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
        != nullptr;
}

// The tests' desktop has a thread of its own: a thread with a window on one
// desktop cannot enter another.
DWORD WINAPI HoldTestsDesktop(void *held)
{
    if (!EnterTestsDesktop()) {
        std::fprintf(stderr, "no desktop of the tests' own: error %lu\n", GetLastError());
        ExitProcess(1);
    }
    if (!HoldThreadDesktop()) {
        std::fprintf(stderr, "no window on the tests' desktop: error %lu\n", GetLastError());
        ExitProcess(1);
    }
    SetEvent(held);
    Sleep(INFINITE);
    return 0;
}

} // namespace

int main()
{
    if (!HoldThreadDesktop()) {
        std::fprintf(stderr, "no window on the default desktop: error %lu\n", GetLastError());
        return 1;
    }
    const HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (held == nullptr || CreateThread(nullptr, 0, HoldTestsDesktop, held, 0, nullptr) == nullptr) {
        std::fprintf(stderr, "no thread for the tests' desktop: error %lu\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(held, INFINITE);
    std::puts("holding");
    std::fflush(stdout);
    Sleep(60 * 60 * 1000);
    return 0;
}
