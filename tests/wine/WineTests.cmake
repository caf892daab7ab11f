# Test programs of the Windows build. GoogleTest is built from Debian's sources (googletest) with
# the cross compiler. The 64-bit programs run under wine64 in one Wine prefix per ctest run, in
# the build folder, set up by a fixture that also starts one persistent wineserver for the run;
# each program is one test (a Wine start costs seconds, too many for a test per case). The 32-bit
# programs are built and linked, and reported as skipped.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

set(GLIMMERDECK_WINE /usr/lib/wine/wine64)
set(GLIMMERDECK_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(GLIMMERDECK_WINE_SKIP
    "a 32-bit Windows program, built and linked only: this kernel cannot run 32-bit code")
include(${CMAKE_CURRENT_LIST_DIR}/Differences.cmake)
set(glimmerdeck_prefix_script ${CMAKE_CURRENT_LIST_DIR}/prefix.sh)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME wine_prefix_up COMMAND sh ${glimmerdeck_prefix_script} up ${GLIMMERDECK_WINEPREFIX})
  add_test(NAME wine_prefix_down COMMAND sh ${glimmerdeck_prefix_script} down
                                         ${GLIMMERDECK_WINEPREFIX})
  set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine_prefix)
  set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine_prefix)
endif()

# A test that reports itself skipped, and why.
function(glimmerdeck_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c "echo \"skipped: $1\"; exit 77" sh "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# One test for the whole program `target`; the arguments after it are ignored here (they are
# gtest_discover_tests' on Linux). Its cases in glimmerdeck_gdi_differs_<target> are left out
# and named in a skipped test of their own, <target>_where_gdi_differs.
function(glimmerdeck_windows_test target)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    glimmerdeck_skipped_test(${target} "${GLIMMERDECK_WINE_SKIP}")
    return()
  endif()
  set(filter)
  set(differs ${glimmerdeck_gdi_differs_${target}})
  if(differs)
    list(JOIN differs ":" joined)
    set(filter "--gtest_filter=-${joined}")
    list(LENGTH differs count)
    list(JOIN differs ", " named)
    glimmerdeck_skipped_test(${target}_where_gdi_differs
      "${count} cases where Wine's GDI answers otherwise than the stand-in (tests/wine/Differences.cmake): ${named}")
  endif()
  add_test(NAME ${target} COMMAND ${GLIMMERDECK_WINE} $<TARGET_FILE:${target}> ${filter})
  set_tests_properties(${target} PROPERTIES
    FIXTURES_REQUIRED wine_prefix
    ENVIRONMENT "WINEPREFIX=${GLIMMERDECK_WINEPREFIX};WINEDEBUG=-all;DISPLAY=")
endfunction()
