#include "application.h"

#include <gtest/gtest.h>

// The main of the window tests: the program's own application object, which
// sets up the common controls and shows errors in an error box.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
