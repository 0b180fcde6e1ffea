#include "application.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

// The main of the window tests: the program's own application object, which
// sets up the common controls and shows errors in an error box. The tests'
// windows live on a desktop of their own, where no other program's window
// can take the foreground, and the keyboard with it, from the window under
// test.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const HDESK desktop = CreateDesktopW(L"glintmark-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr || !SetThreadDesktop(desktop)) {
        std::fprintf(stderr, "no desktop of the tests' own: error %lu\n", GetLastError());
        return 1;
    }
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
