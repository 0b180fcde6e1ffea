#include "application.h"
#include "tests_desktop.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

// The main of the window tests: the program's own application object, which
// sets up the common controls and shows errors in an error box, on the
// tests' own desktop.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!EnterTestsDesktop()) {
        std::fprintf(stderr, "no desktop of the tests' own: error %lu\n", GetLastError());
        return 1;
    }
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
