# Run at build time by glintmark_add_test_per_row (ui/qt/tests/CMakeLists.txt):
# asks a Qt Test program for its test functions' data rows (-datatags) and
# writes a CTest file with one test per row, named PREFIX/ROW, so that a
# single row runs as `ctest -R ROW`.
#   cmake -D EXECUTABLE=... -D PREFIX=... -D TIMEOUT=... -D OUTPUT=... -P QtTestCases.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
# A sanitizer build's leak check would fail the listing at exit.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND "${EXECUTABLE}" -datatags
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} -datatags failed (${result}):\n${errors}")
endif()

set(tests "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # "TestClass function row"
    if(line MATCHES "^[A-Za-z0-9_]+ ([A-Za-z0-9_]+) ([A-Za-z0-9_]+)$")
        set(name "${PREFIX}/${CMAKE_MATCH_2}")
        string(APPEND tests
            "add_test([=[${name}]=] [=[${EXECUTABLE}]=] [=[${CMAKE_MATCH_1}:${CMAKE_MATCH_2}]=])\n"
            "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
    endif()
endforeach()
if(tests STREQUAL "")
    message(FATAL_ERROR "${EXECUTABLE} -datatags listed no rows")
endif()
file(WRITE "${OUTPUT}" "${tests}")
