# glintmark_discover_tests(TARGET [DISCOVERY_TIMEOUT SECONDS] [PROPERTIES ...])
#
# gtest_discover_tests for the project's GoogleTest programs. Cross-built,
# they run under Wine, each test in a program of its own, while one program
# holds Wine's server and its desktops (the wine_desktop fixture of
# ui/win32/tests): Wine shuts its server down, and closes a desktop, shortly
# after the last program has ended, and a program that starts just then can
# fail to start, or to make a window. The list of a
# program's tests is read under Wine too, before the tests run, where the
# first program may wait for Wine's server and services to start: 60 seconds
# unless DISCOVERY_TIMEOUT says otherwise, rather than GoogleTest's 5.
include(GoogleTest)

function(glintmark_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "PROPERTIES")
    set(properties ${arg_PROPERTIES})
    if(CMAKE_CROSSCOMPILING)
        list(APPEND properties FIXTURES_REQUIRED wine_desktop)
    endif()
    if(NOT arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 60)
    endif()
    set(options DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
    if(properties)
        list(APPEND options PROPERTIES ${properties})
    endif()
    gtest_discover_tests(${target} ${options})
endfunction()
