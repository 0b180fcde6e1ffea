#include "tests_desktop.h"

#include <windows.h>

#include <cstdio>

// Holds Wine's server and the window tests' desktop for a run of tests under
// Wine (scripts/wine-desktop.sh). Wine closes a desktop a second after the
// last program on it has ended; a test that starts while it closes is left
// on a desktop without its desktop window, where CreateWindowExW fails
// without an error code. A program with a window on it keeps the desktop
// open, and the server running, until it is ended or an hour has passed.
int main()
{
    if (!EnterTestsDesktop()) {
        std::fprintf(stderr, "no desktop of the tests' own: error %lu\n", GetLastError());
        return 1;
    }
    if (CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
        == nullptr) {
        std::fprintf(stderr, "no window on the tests' desktop: error %lu\n", GetLastError());
        return 1;
    }
    std::puts("holding");
    std::fflush(stdout);
    Sleep(60 * 60 * 1000);
    return 0;
}
