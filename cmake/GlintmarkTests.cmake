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

# glintmark_path_for_tests(VARIABLE PATH): PATH as the test programs see it.
# Cross-built, they run under Wine, which has the root of the file system as
# drive Z:.
function(glintmark_path_for_tests variable path)
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        set(${variable} "Z:${path}" PARENT_SCOPE)
    else()
        set(${variable} "${path}" PARENT_SCOPE)
    endif()
endfunction()

# glintmark_read_the_readmes(TARGET): the users' read-mes, which TARGET's
# tests of their examples read at test time: README.md (GLINTMARK_README) and
# the Windows read-me as written (GLINTMARK_WINDOWS_README); in a Windows
# build also as the ZIP holds it (GLINTMARK_PACKAGED_README, made from it by
# the project's CMakeLists.txt), and the version that it holds
# (GLINTMARK_VERSION).
function(glintmark_read_the_readmes target)
    glintmark_path_for_tests(readme "${PROJECT_SOURCE_DIR}/README.md")
    glintmark_path_for_tests(windows_readme "${PROJECT_SOURCE_DIR}/ui/win32/README.txt.in")
    target_compile_definitions(${target} PRIVATE
        GLINTMARK_README="${readme}" GLINTMARK_WINDOWS_README="${windows_readme}")
    if(WIN32)
        glintmark_path_for_tests(packaged_readme "${PROJECT_BINARY_DIR}/README.txt")
        target_compile_definitions(${target} PRIVATE
            GLINTMARK_PACKAGED_README="${packaged_readme}" GLINTMARK_VERSION="${PROJECT_VERSION}")
    endif()
endfunction()
