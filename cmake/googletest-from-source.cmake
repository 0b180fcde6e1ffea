# GoogleTest built from source, for a build whose target the system's own
# GoogleTest libraries do not fit (the Windows cross-build): Debian's
# googletest package installs the sources in /usr/src/googletest. Read through
# CMAKE_PROJECT_TOP_LEVEL_INCLUDES; find_package(GTest) then builds and finds
# this copy.
include(FetchContent)

set(GLINTMARK_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "GoogleTest: build GoogleMock")
set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest: install GoogleTest")
FetchContent_Declare(GTest SOURCE_DIR ${GLINTMARK_GOOGLETEST_SOURCES} OVERRIDE_FIND_PACKAGE)
