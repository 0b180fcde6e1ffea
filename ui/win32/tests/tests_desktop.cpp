/*
 * Moves the calling thread onto a named desktop.
 */
#include "tests_desktop.h"

#include <windows.h>

bool EnterTestsDesktop()
{
    const HDESK desktop = CreateDesktopW(L"glintmark-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    // SetThreadDesktop fails once the thread has windows.
    return desktop != nullptr && SetThreadDesktop(desktop);
}
